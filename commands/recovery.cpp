#include "commands/recovery.h"

#include "platform/textfile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mh {

namespace fs = std::filesystem;

namespace {

const std::string kHeader = "MOHENG RECOVERY 1\n";

// The file name goes on one line: the bytes that could break the line, and the escape itself,
// are written as %XX.
std::string escapeName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    if (c == '%' || c == '\n' || c == '\r') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string unescapeName(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '%' && i + 2 < line.size()) {
      out += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += line[i];
    }
  }
  return out;
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool readRecoveryCopy(const std::string& copyPath, RecoveryCopy& copy) {
  std::string all;
  if (!readFileBytes(copyPath, all) || all.compare(0, kHeader.size(), kHeader) != 0) return false;
  const size_t end = all.find('\n', kHeader.size());
  if (end == std::string::npos) return false;
  copy.copyPath = copyPath;
  try {
    copy.docpath = unescapeName(all.substr(kHeader.size(), end - kHeader.size()));
  } catch (const std::exception&) {
    return false;
  }
  copy.bytes = all.substr(end + 1);
  struct stat st {};
  copy.written = ::stat(copyPath.c_str(), &st) == 0 ? static_cast<long long>(st.st_mtime) : 0;
  return true;
}

RecoveryStore::RecoveryStore(std::string folder) : folder_(std::move(folder)) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // The copies hold the user's text: the folder is the owner's alone.
  ::chmod(folder_.c_str(), 0700);
  std::random_device seed;
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(seed()));
  id_ = std::to_string(::getpid()) + "-" + suffix;
  copyPath_ = (fs::path(folder_) / (id_ + ".copy")).string();
  lockPath_ = (fs::path(folder_) / (id_ + ".lock")).string();
  lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(lockFd_);
    lockFd_ = -1;
  }
  if (lockFd_ >= 0) removeStaleLocks();
}

void RecoveryStore::removeStaleLocks() const {
  std::error_code ec;
  const auto now = fs::file_time_type::clock::now();
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string lock = it->path().string();
    if (!endsWith(lock, ".lock") || lock == lockPath_) continue;
    // A lock with a copy beside it waits for the copy to be offered.
    std::error_code e2;
    if (fs::exists(lock.substr(0, lock.size() - 5) + ".copy", e2)) continue;
    // A run that is starting right now makes its lock file a moment before it holds it.
    const auto written = fs::last_write_time(it->path(), e2);
    if (e2 || now - written < std::chrono::seconds(10)) continue;
    const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    // Held: its run is alive. Free: its run is gone and left nothing to guard.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(lock.c_str());
    ::close(fd);
  }
}

RecoveryStore::~RecoveryStore() {
  finish();
  if (lockFd_ >= 0) {
    // Without a copy the lock file has nothing to guard.
    if (!hasCopy()) ::unlink(lockPath_.c_str());
    ::close(lockFd_);
  }
}

std::vector<RecoveryCopy> RecoveryStore::orphans() const {
  std::vector<RecoveryCopy> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string path = it->path().string();
    if (!endsWith(path, ".copy") || path == copyPath_) continue;
    const std::string lock = path.substr(0, path.size() - 5) + ".lock";
    // A lock still held belongs to a run that is alive: its copy is not ours to offer.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
      ::close(fd);
      if (held) continue;
    }
    RecoveryCopy copy;
    if (readRecoveryCopy(path, copy)) found.push_back(std::move(copy));
  }
  std::sort(found.begin(), found.end(), [](const RecoveryCopy& a, const RecoveryCopy& b) {
    return a.written != b.written ? a.written < b.written : a.copyPath < b.copyPath;
  });
  return found;
}

void RecoveryStore::discard(const RecoveryCopy& copy) {
  ::unlink(copy.copyPath.c_str());
  if (endsWith(copy.copyPath, ".copy"))
    ::unlink((copy.copyPath.substr(0, copy.copyPath.size() - 5) + ".lock").c_str());
}

bool RecoveryStore::write(const std::string& docpath, const std::string& bytes, std::string* error) {
  if (!ready()) {
    if (error) *error = "恢复副本的文件夹无法使用：" + folder_;
    return false;
  }
  return writeFileBytes(copyPath_, kHeader + escapeName(docpath) + "\n" + bytes, error, 0600);
}

void RecoveryStore::writeInBackground(std::string docpath, std::string bytes) {
  finish();
  pending_ = std::async(std::launch::async, [this, docpath = std::move(docpath), bytes = std::move(bytes)] {
    return write(docpath, bytes);
  });
}

void RecoveryStore::finish() {
  if (pending_.valid()) pending_.get();
}

void RecoveryStore::remove() {
  finish();
  ::unlink(copyPath_.c_str());
}

bool RecoveryStore::hasCopy() const {
  struct stat st {};
  return ::stat(copyPath_.c_str(), &st) == 0;
}

}  // namespace mh
