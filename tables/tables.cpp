#include "tables.h"

#include "platform/textfile.h"

#include <filesystem>
#include <cmath>
#include <memory>

namespace mh {

std::string LoadError::message() const {
  std::string s = "无法载入数据文件 " + file;
  if (line > 0) s += " 第 " + std::to_string(line) + " 行";
  return s + "：" + problem;
}

GText mid(const GText& s, int start, int len) {
  if (start < 1 || len <= 0 || static_cast<size_t>(start) > s.size()) return {};
  return s.substr(static_cast<size_t>(start - 1), static_cast<size_t>(len));
}

double leadingNumber(const GText& field) {
  std::string t;
  for (Code c : field)
    if (c != u' ' && c != u'\t') t.push_back(c < 0x80 ? static_cast<char>(c) : '\x7f');
  size_t i = 0;
  auto digitIn = [&](int base) {
    if (i >= t.size()) return -1;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : 99;
    return v < base ? v : -1;
  };
  if (t.size() >= 2 && t[0] == '&') {
    char k = static_cast<char>(std::toupper(static_cast<unsigned char>(t[1])));
    int base = k == 'H' ? 16 : k == 'O' ? 8 : 0;
    if (base == 0) return 0;
    i = 2;
    double v = 0;
    for (int d; (d = digitIn(base)) >= 0; ++i) v = v * base + d;
    return v;
  }
  double sign = 1;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) sign = t[i++] == '-' ? -1 : 1;
  std::string num;
  while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) num.push_back(t[i++]);
  if (i < t.size() && t[i] == '.') {
    num.push_back(t[i++]);
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) num.push_back(t[i++]);
  }
  if (num.empty() || num == ".") return 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    size_t j = i + 1;
    std::string ex = "e";
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ex.push_back(t[j++]);
    size_t digitsAt = j;
    while (j < t.size() && std::isdigit(static_cast<unsigned char>(t[j]))) ex.push_back(t[j++]);
    if (j > digitsAt) num += ex;
  }
  return sign * std::strtod(num.c_str(), nullptr);
}

std::optional<std::int16_t> toInt16(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  double r = std::nearbyint(value);
  if (r < -32768.0 || r > 32767.0) return std::nullopt;
  return static_cast<std::int16_t>(r);
}

namespace {

// One data file read line by line, with the line number kept for error reports.
struct DataFile {
  std::string name;
  TextReader reader;
  int line = 0;

  std::optional<LoadError> open(const std::string& basedir) {
    std::string why;
    if (!reader.open((std::filesystem::path(basedir) / name).string(), &why)) return LoadError{name, 0, "文件无法打开（" + why + "）"};
    return std::nullopt;
  }
  std::optional<LoadError> next(GText& text) {
    ++line;
    if (!reader.readLine(text)) return LoadError{name, line, "文件提前结束，缺少这一行"};
    return std::nullopt;
  }
  std::optional<LoadError> number(const GText& text, int start, int len, std::int16_t& out) const {
    auto v = toInt16(leadingNumber(mid(text, start, len)));
    if (!v) return LoadError{name, line, "第 " + std::to_string(start) + " 个字符起的数值超出 -32768..32767"};
    out = *v;
    return std::nullopt;
  }
};

}  // namespace

std::optional<LoadError> loadTables(const std::string& basedir, Tables& tables) {
  auto t = std::make_unique<Tables>();
  GText text;

  DataFile zgin{"zgin.txt", {}, 0};
  if (auto e = zgin.open(basedir)) return e;
  if (auto e = zgin.next(text)) return e;
  for (int row = 0; row <= 254; ++row) {
    if (auto e = zgin.next(text)) return e;
    for (int field = 0; field <= 9; ++field) {
      std::int16_t v = 0;
      if (auto e = zgin.number(text, 6 + 5 * field, 5, v)) return e;
      t->zgin[row][field] = v == 0 ? -1 : v;
    }
  }

  DataFile zgdata{"zgdata.txt", {}, 0};
  if (auto e = zgdata.open(basedir)) return e;
  for (int i = 0; i < 2; ++i)
    if (auto e = zgdata.next(text)) return e;
  for (int rec = 0; rec <= 935; ++rec) {
    if (auto e = zgdata.next(text)) return e;
    zgrec& z = t->zgdata[rec];
    if (auto e = zgdata.number(text, 15, 21, z.zgw)) return e;
    if (auto e = zgdata.number(text, 36, 21, z.zgh)) return e;
    if (auto e = zgdata.number(text, 57, 21, z.bhs)) return e;
    if (auto e = zgdata.number(text, 78, 21, z.jg)) return e;
  }

  DataFile bhdata{"bhdata.txt", {}, 0};
  if (auto e = bhdata.open(basedir)) return e;
  if (auto e = bhdata.next(text)) return e;
  for (int rec = 0; rec <= 51; ++rec) {
    if (auto e = bhdata.next(text)) return e;
    if (auto e = bhdata.number(text, 2, 1, t->bhdata[rec].bhw)) return e;
    if (auto e = bhdata.number(text, 3, 1, t->bhdata[rec].bhh)) return e;
  }

  tables = *t;
  return std::nullopt;
}

}  // namespace mh
