// Recovery copies: while a document is modified, a copy of its exact bytes and of the name of
// the file it belongs to is kept in a folder of the user's own, so that a crash, a kill or a
// power cut loses at most the last few seconds of work.
//
// Each run of the editor owns one copy, "<id>.copy", and holds a lock on "<id>.lock" for as long
// as it lives. The system drops the lock when the process ends, however it ends; a copy whose
// lock is free therefore belongs to a run that did not end normally, and is offered on the next
// start.
#pragma once

#include <future>
#include <string>
#include <vector>

namespace mh {

// A copy left by a run that did not end normally.
struct RecoveryCopy {
  std::string copyPath;  // the copy itself
  std::string docpath;   // the file the document belonged to; empty for a document never saved
  std::string bytes;     // the document's exact bytes
  long long written = 0; // when the copy was written, seconds since the epoch
};

// Reads a copy file; false when it is not one (wrong header, unreadable).
bool readRecoveryCopy(const std::string& copyPath, RecoveryCopy& copy);

class RecoveryStore {
 public:
  // folder: where the copies live; it is made, readable by its owner only, when missing.
  explicit RecoveryStore(std::string folder);
  ~RecoveryStore();
  RecoveryStore(const RecoveryStore&) = delete;
  RecoveryStore& operator=(const RecoveryStore&) = delete;

  // The folder exists and this run holds its lock.
  bool ready() const { return lockFd_ >= 0; }
  const std::string& folder() const { return folder_; }
  const std::string& copyPath() const { return copyPath_; }

  // Copies of other runs that ended without removing them, oldest first.
  std::vector<RecoveryCopy> orphans() const;
  // Removes another run's copy and its lock file.
  static void discard(const RecoveryCopy& copy);

  // Writes this run's copy atomically, readable and writable by its owner only. Returns false
  // with the reason in error.
  bool write(const std::string& docpath, const std::string& bytes, std::string* error = nullptr);
  // The same on a background thread, so that a large document does not stall typing; a write
  // still running is waited for first.
  void writeInBackground(std::string docpath, std::string bytes);
  // Waits for a background write.
  void finish();
  // Removes this run's copy (after a save, 关闭 or 退出).
  void remove();
  // This run's copy exists.
  bool hasCopy() const;

 private:
  // Removes the lock files of runs that are gone and left no copy (a run that ended without
  // unwinding, or one killed before it wrote any).
  void removeStaleLocks() const;
  std::string folder_;
  std::string id_;
  std::string copyPath_;
  std::string lockPath_;
  int lockFd_ = -1;
  std::future<bool> pending_;
};

}  // namespace mh
