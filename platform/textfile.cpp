#include "textfile.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mh {

namespace {

// Closes a descriptor on every way out of a scope unless released.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    int f = fd;
    fd = -1;
    return f;
  }
};

void setError(std::string* error, int errorNumber, bool writing) {
  if (!error) return;
  *error = fileErrorReason(errorNumber);
  // Permission and a missing part of the path read differently when writing.
  if (writing && (errorNumber == EACCES || errorNumber == EPERM)) *error = "没有写入权限";
  if (writing && errorNumber == ENOENT) *error = "文件夹不存在";
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A symbolic link is followed to the file it names, so that the link stays a link.
std::string resolveLinks(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
  return ec ? path : real.string();
}

}  // namespace

std::string fileErrorReason(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC: return "磁盘已满";
    case EDQUOT: return "磁盘配额已用完";
    case EACCES:
    case EPERM: return "没有访问权限";
    case ENOENT: return "文件不存在";
    case EROFS: return "文件系统是只读的";
    case EISDIR: return "这是一个文件夹";
    case ENOTDIR: return "路径中有一部分不是文件夹";
    case EFBIG: return "文件超过了允许的大小";
    case EIO: return "磁盘读写出错";
    case ENAMETOOLONG: return "文件名太长";
    case ELOOP: return "符号链接的层数太多";
    case EMFILE:
    case ENFILE: return "打开的文件太多";
    case ENOMEM: return "内存不足";
    case ETXTBSY:
    case EBUSY: return "文件正被占用";
    default: return "系统错误 " + std::to_string(errorNumber) + "（" + std::strerror(errorNumber) + "）";
  }
}

bool readFileBytes(const std::string& path, std::string& bytes, std::string* error) {
  Fd f;
  do f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  while (f.fd < 0 && errno == EINTR);
  if (f.fd < 0) {
    setError(error, errno, false);
    return false;
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) {
    setError(error, errno, false);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    setError(error, EISDIR, false);
    return false;
  }
  std::string all;
  if (S_ISREG(st.st_mode) && st.st_size > 0) all.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      setError(error, errno, false);
      return false;
    }
    if (n == 0) break;
    all.append(buf, static_cast<size_t>(n));
  }
  bytes = std::move(all);
  return true;
}

bool writeFileBytes(const std::string& path, const std::string& bytes, std::string* error, unsigned newMode) {
  if (path.empty()) {
    setError(error, ENOENT, true);
    return false;
  }
  const std::string target = resolveLinks(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) {
    setError(error, EISDIR, true);
    return false;
  }

  // A new file in the same folder, under a hidden name no other file has.
  std::random_device seed;
  std::string temp;
  Fd f;
  for (int attempt = 0; attempt < 100 && f.fd < 0; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(seed()));
    const std::string name = target.substr(target.rfind('/') + 1);
    temp = folderOf(target) + "/." + name + "." + suffix + ".tmp";
    f.fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : newMode);
    if (f.fd < 0 && errno != EEXIST && errno != EINTR) break;
  }
  if (f.fd < 0) {
    setError(error, errno, true);
    return false;
  }
  auto fail = [&](int errorNumber) {
    ::close(f.release());
    ::unlink(temp.c_str());
    setError(error, errorNumber, true);
    return false;
  };
  if (exists) {
    // The new file keeps the old one's permissions and, where we may, its owner.
    if (::fchmod(f.fd, old.st_mode & 07777) != 0) return fail(errno);
    if (::fchown(f.fd, old.st_uid, old.st_gid) != 0) { /* only the superuser may give files away */ }
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(errno);
    }
    if (n == 0) return fail(EIO);
    done += static_cast<size_t>(n);
  }
  // The bytes must be on the disk before the name points at them: after a power loss the
  // folder then holds the old file or the new one, never a short one.
  if (::fsync(f.fd) != 0) return fail(errno);
  if (::close(f.release()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    setError(error, e, true);
    return false;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    setError(error, e, true);
    return false;
  }
  // The rename itself is made durable by syncing the folder; the file is already replaced, so
  // a folder that cannot be synced is no failure of the save.
  Fd dir;
  dir.fd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.fd >= 0) ::fsync(dir.fd);
  return true;
}

std::vector<GText> splitLines(const GText& text) {
  std::vector<GText> lines;
  GText cur;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == CR) {
      lines.push_back(std::move(cur));
      cur.clear();
      if (i + 1 < text.size() && text[i + 1] == LF) ++i;
    } else {
      cur.push_back(text[i]);
    }
  }
  if (!cur.empty()) lines.push_back(std::move(cur));
  return lines;
}

bool TextReader::open(const std::string& path, std::string* error) {
  std::string bytes;
  openLines({});
  if (!readFileBytes(path, bytes, error)) return false;
  lines_ = splitLines(bytesToText(bytes));
  return true;
}

void TextReader::openBytes(const std::string& bytes) { openLines(splitLines(bytesToText(bytes))); }

void TextReader::openLines(std::vector<GText> lines) {
  lines_ = std::move(lines);
  next_ = 0;
  whole_ = false;
  GText().swap(text_);
  at_ = wholeLeft_ = 0;
}

void TextReader::openDocumentText(GText text, size_t count) {
  openLines({});
  whole_ = true;
  text_ = std::move(text);
  wholeLeft_ = count;
}

GText TextReader::takeDocumentText() {
  GText out = std::move(text_);
  GText().swap(text_);
  at_ = wholeLeft_ = 0;
  return out;
}

bool TextReader::readLine(GText& line) {
  if (eof()) return false;
  if (whole_) {
    // Every paragraph ends with CR LF, and CR is never inside one.
    size_t cr = text_.find(CR, at_);
    if (cr == GText::npos) cr = text_.size();
    line.assign(text_, at_, cr - at_);
    at_ = std::min(text_.size(), cr + 2);
    if (wholeLeft_ > 0) --wholeLeft_;
    return true;
  }
  line = std::move(lines_[next_]);
  lines_[next_++] = GText();
  return true;
}

size_t TextReader::charactersLeft() const {
  if (whole_) return text_.size() - at_ - 2 * wholeLeft_;
  size_t n = 0;
  for (size_t i = next_; i < lines_.size(); ++i) n += lines_[i].size();
  return n;
}

std::string homeFolder() {
  const std::string home = QDir::cleanPath(QDir::homePath()).toStdString();
  return home.empty() || home[0] != '/' ? "/" : home;
}

std::string programFolder() {
  return QCoreApplication::applicationDirPath().toStdString();
}

}  // namespace mh
