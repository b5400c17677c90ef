#include "commands/recovery.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

using namespace mh;

namespace {

unsigned modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

}  // namespace

TEST(RecoveryCopies, HoldTheExactBytesAndTheNameAndAreTheOwnersAlone) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/moheng/recovery";
  RecoveryStore store(folder);
  ASSERT_TRUE(store.ready());
  // Bytes no text file would hold, and a name with what could break its line.
  const std::string bytes = std::string("\xff\xa8\xfd+\xff\r\n\0\x81", 9) + "\nend";
  const std::string name = "/home/u/诗 %41\nx.txt";
  ASSERT_TRUE(store.write(name, bytes));
  EXPECT_EQ(modeOf(folder), 0700u);
  EXPECT_EQ(modeOf(store.copyPath()), 0600u);
  RecoveryCopy copy;
  ASSERT_TRUE(readRecoveryCopy(store.copyPath(), copy));
  EXPECT_EQ(copy.bytes, bytes);
  EXPECT_EQ(copy.docpath, name);
  store.writeInBackground("", "second");
  store.finish();
  ASSERT_TRUE(readRecoveryCopy(store.copyPath(), copy));
  EXPECT_EQ(copy.bytes, "second");
  EXPECT_EQ(copy.docpath, "");
  store.remove();
  EXPECT_FALSE(store.hasCopy());
}

TEST(RecoveryCopies, OnlyRunsThatEndedWithoutRemovingTheirCopyAreOffered) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  auto crashed = std::make_unique<RecoveryStore>(folder);
  auto alive = std::make_unique<RecoveryStore>(folder);
  auto ended = std::make_unique<RecoveryStore>(folder);
  ASSERT_TRUE(crashed->write("/a.txt", "lost\r\n"));
  ASSERT_TRUE(alive->write("/b.txt", "still typing\r\n"));
  ASSERT_TRUE(ended->write("/c.txt", "saved\r\n"));
  ended->remove();  // a normal save, 关闭 or 退出
  ended.reset();
  const std::string crashedCopy = crashed->copyPath();
  crashed.reset();  // its lock is dropped and its copy stays, as when the process dies

  RecoveryStore next(folder);
  std::vector<RecoveryCopy> offered = next.orphans();
  ASSERT_EQ(offered.size(), 1u);  // not the live run's, not the one that ended normally
  EXPECT_EQ(offered[0].copyPath, crashedCopy);
  EXPECT_EQ(offered[0].docpath, "/a.txt");
  EXPECT_EQ(offered[0].bytes, "lost\r\n");
  RecoveryStore::discard(offered[0]);
  EXPECT_TRUE(next.orphans().empty());

  // A file that is not a copy is left alone.
  ASSERT_TRUE(writeFileBytes(folder + "/junk.copy", "not a copy"));
  EXPECT_TRUE(next.orphans().empty());
}
