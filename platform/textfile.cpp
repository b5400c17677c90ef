#include "textfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace mh {

bool readFileBytes(const std::string& path, std::string& bytes, std::string* error) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString().toStdString();
    return false;
  }
  QByteArray all = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = f.errorString().toStdString();
    return false;
  }
  bytes.assign(all.constData(), static_cast<size_t>(all.size()));
  return true;
}

bool writeFileBytes(const std::string& path, const std::string& bytes, std::string* error) {
  QSaveFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString().toStdString();
    return false;
  }
  if (f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
    if (error) *error = f.errorString().toStdString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    if (error) *error = f.errorString().toStdString();
    return false;
  }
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
  lines_.clear();
  next_ = 0;
  if (!readFileBytes(path, bytes, error)) return false;
  lines_ = splitLines(bytesToText(bytes));
  return true;
}

bool TextReader::readLine(GText& line) {
  if (eof()) return false;
  line = lines_[next_++];
  return true;
}

std::string programFolder() {
  return QCoreApplication::applicationDirPath().toStdString();
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace mh
