#include "commands/recovery.h"
#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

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

TEST(RecoveryCopies, StartUpRemovesLockFilesOfRunsThatAreGoneAndLeftNoCopy) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  namespace fs = std::filesystem;
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  auto lockFile = [&](const std::string& name) {
    const std::string path = folder + "/" + name + ".lock";
    EXPECT_TRUE(writeFileBytes(path, ""));
    fs::last_write_time(path, old);
    return path;
  };
  // A run that ended without unwinding (or was killed before it wrote a copy): nothing to guard.
  const std::string gone = lockFile("111-aaaaaaaa");
  // A run that was killed with its copy: the lock stays beside the copy until it is offered.
  const std::string withCopy = lockFile("222-bbbbbbbb");
  ASSERT_TRUE(writeFileBytes(folder + "/222-bbbbbbbb.copy", "x"));
  // A run that is alive holds its lock, however old the file.
  auto alive = std::make_unique<RecoveryStore>(folder);
  const std::string aliveLock = alive->copyPath().substr(0, alive->copyPath().size() - 5) + ".lock";
  fs::last_write_time(aliveLock, old);
  // A lock file made a moment ago belongs to a run that is starting.
  const std::string fresh = folder + "/333-cccccccc.lock";
  ASSERT_TRUE(writeFileBytes(fresh, ""));

  {
    RecoveryStore next(folder);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(withCopy));
    EXPECT_TRUE(fs::exists(aliveLock));
    EXPECT_TRUE(fs::exists(fresh));
  }
  // A run that ends normally leaves no lock file of its own.
  alive.reset();
  EXPECT_FALSE(fs::exists(aliveLock));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"222-bbbbbbbb.copy", "222-bbbbbbbb.lock", "333-cccccccc.lock"}));
}
