#include "platform/textfile.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace mh;

TEST(TextFiles, LinesEndAtCrOrCrLfAndALoneLfStaysInside) {
  struct Case { GText text; std::vector<GText> lines; } cases[] = {
      {u"ab\r\ncd\r\n", {u"ab", u"cd"}},
      {u"ab\r\ncd", {u"ab", u"cd"}},
      {u"a\rb\r\n\r\n", {u"a", u"b", u""}},
      {u"a\nb\r\n", {u"a\nb"}},
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitLines(c.text), c.lines);
}

TEST(TextFiles, WritingReplacesWholeOrReportsWhy) {
  QTemporaryDir dir;
  const std::string path = (std::filesystem::path(dir.path().toStdString()) / "a.txt").string();
  ASSERT_TRUE(writeFileBytes(path, "old\r\n"));
  ASSERT_TRUE(writeFileBytes(path, "\xba\xba\xff\r\n"));
  std::string bytes;
  ASSERT_TRUE(readFileBytes(path, bytes));
  EXPECT_EQ(bytes, "\xba\xba\xff\r\n");

  std::string why;
  EXPECT_FALSE(writeFileBytes((std::filesystem::path(dir.path().toStdString()) / "no/such/folder/b.txt").string(), "x", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(readFileBytes((std::filesystem::path(dir.path().toStdString()) / "missing.txt").string(), bytes, &why));
  EXPECT_FALSE(why.empty());
}

TEST(TextFiles, ASaveKeepsTheFilesPermissionsAndFollowsALink) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const std::string real = folder + "/real.txt", link = folder + "/link.txt";
  ASSERT_TRUE(writeFileBytes(real, "old\r\n"));
  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(::symlink("real.txt", link.c_str()), 0);
  ASSERT_TRUE(writeFileBytes(link, "new\r\n"));
  struct stat st {};
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));  // still a link
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  std::string bytes;
  ASSERT_TRUE(readFileBytes(real, bytes));
  EXPECT_EQ(bytes, "new\r\n");
  // A new file gets the mode asked for, less the umask.
  ASSERT_TRUE(writeFileBytes(folder + "/private", "x", nullptr, 0600));
  ASSERT_EQ(::stat((folder + "/private").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(TextFiles, FailuresAreToldInChinese) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  struct Case { const char* what; bool write; std::string path; std::string reason; } cases[] = {
      {"a missing file", false, folder + "/missing.txt", "文件不存在"},
      {"a folder read", false, folder, "这是一个文件夹"},
      {"a folder written over", true, folder, "这是一个文件夹"},
      {"a missing folder", true, folder + "/no/such/a.txt", "文件夹不存在"},
      {"a read-only file system", true, "/proc/moheng-test.txt", ""},
  };
  for (const auto& c : cases) {
    std::string why, bytes;
    const bool ok = c.write ? writeFileBytes(c.path, "x", &why) : readFileBytes(c.path, bytes, &why);
    EXPECT_FALSE(ok) << c.what;
    if (!c.reason.empty()) EXPECT_EQ(why, c.reason) << c.what;
    EXPECT_EQ(why.find("No such"), std::string::npos) << c.what << ": " << why;
  }
  EXPECT_EQ(fileErrorReason(ENOSPC), "磁盘已满");
  EXPECT_EQ(fileErrorReason(EROFS), "文件系统是只读的");
}
