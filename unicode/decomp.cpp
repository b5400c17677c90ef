#include "decomp.h"

#include "ids.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include <mutex>

namespace mh {
namespace {

bool readFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

// Calls fn(fields) for every line that is not a comment, fields split at tabs.
template <class Fn>
void eachRecord(std::string_view text, Fn fn) {
  size_t pos = 0;
  std::vector<std::string_view> fields;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    fields.clear();
    size_t f = 0;
    while (true) {
      const size_t t = line.find('\t', f);
      fields.push_back(line.substr(f, t == std::string_view::npos ? std::string_view::npos : t - f));
      if (t == std::string_view::npos) break;
      f = t + 1;
    }
    fn(fields);
  }
}

}  // namespace

bool DecompTable::load(const std::string& path, std::string* error) {
  std::string text;
  if (!readFile(path, text)) {
    if (error) *error = "无法读取分解表 " + path;
    return false;
  }
  parse(text);
  return true;
}

void DecompTable::parse(std::string_view text) {
  pool_.clear();
  index_.clear();
  comps_.clear();
  compOf_.clear();
  // About one record in 17 bytes, a description of 4 characters: room for them up front, and
  // every description decoded straight into the pool.
  index_.reserve(text.size() / 16);
  pool_.reserve(text.size() / 3);
  std::u32string key;
  eachRecord(text, [&](const std::vector<std::string_view>& f) {
    if (f.size() < 2) return;
    key.clear();
    appendUtf32(f[0], key);
    if (key == U"@") {
      const std::u32string val = utf32(f[1]);
      comps_.assign(val.begin(), val.end());
      return;
    }
    if (key.size() != 1 || f[1].empty()) return;
    const size_t at = pool_.size();
    appendUtf32(f[1], pool_);
    if (pool_.size() - at > 0xFFFF) {
      pool_.resize(at);
      return;
    }
    index_.push_back({key[0], static_cast<std::uint32_t>(at), static_cast<std::uint16_t>(pool_.size() - at)});
  });
  // The file is written sorted: sort only a table that is not.
  const auto byChar = [](const Entry& a, const Entry& b) { return a.c < b.c; };
  if (!std::is_sorted(index_.begin(), index_.end(), byChar)) std::stable_sort(index_.begin(), index_.end(), byChar);
  for (size_t n = 0; n < comps_.size(); ++n) compOf_.emplace(comps_[n], static_cast<int>(n));
}

std::u32string_view DecompTable::ids(char32_t c) const {
  auto it = std::lower_bound(index_.begin(), index_.end(), c, [](const Entry& e, char32_t v) { return e.c < v; });
  if (it == index_.end() || it->c != c) return {};
  return std::u32string_view(pool_).substr(it->at, it->len);
}

int DecompTable::component(char32_t c) const {
  auto it = compOf_.find(c);
  return it == compOf_.end() ? -1 : it->second;
}

char32_t DecompTable::componentChar(int n) const {
  return n >= 0 && n < static_cast<int>(comps_.size()) ? comps_[static_cast<size_t>(n)] : 0;
}

std::vector<char32_t> DecompTable::characters() const {
  std::vector<char32_t> out;
  out.reserve(index_.size());
  for (const Entry& e : index_) out.push_back(e.c);
  return out;
}

bool Shares::load(const std::string& path, std::string* error) {
  std::string text;
  if (!readFile(path, text)) {
    if (error) *error = "无法读取部件比例表 " + path;
    return false;
  }
  parse(text);
  return true;
}

void Shares::parse(std::string_view text) {
  shares_.clear();
  eachRecord(text, [&](const std::vector<std::string_view>& f) {
    // H2 <pos> <part or *> <share> [<start> <end>]
    if (f.size() < 4 || f[0].size() != 2 || (f[0][0] != 'H' && f[0][0] != 'V')) return;
    const bool vertical = f[0][0] == 'V';
    const int n = f[0][1] - '0';
    const int pos = std::atoi(std::string(f[1]).c_str());
    const std::u32string part = utf32(f[2]);
    PartShape shape;
    shape.share = std::atof(std::string(f[3]).c_str());
    if (f.size() >= 6) {
      shape.start = std::atof(std::string(f[4]).c_str());
      shape.end = std::atof(std::string(f[5]).c_str());
    }
    if (part.size() != 1 || !(shape.share > 0 && shape.share < 1)) return;
    if (!(shape.start >= 0 && shape.end <= 1 && shape.end > shape.start)) shape.start = 0, shape.end = 1;
    shares_[{vertical, n, pos, part == U"*" ? 0 : part[0]}] = shape;
  });
}

std::optional<PartShape> Shares::shape(bool vertical, int n, int pos, char32_t part) const {
  auto it = shares_.find({vertical, n, pos, part});
  if (it == shares_.end()) return std::nullopt;
  return it->second;
}

const UnicodeData& unicodeData(const std::string& basedir) {
  // Asked from the application's thread and from the background index of installed glyphs.
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  static std::map<std::string, std::unique_ptr<UnicodeData>> loaded;
  auto& slot = loaded[basedir];
  if (!slot) {
    slot = std::make_unique<UnicodeData>();
    std::string dir = basedir;
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    slot->table.load(dir + "decomp.txt", &slot->error);
    std::string ignored;  // without shares the conversion keeps the parts' own weights
    slot->shares.load(dir + "shares.txt", &ignored);
  }
  return *slot;
}

}  // namespace mh
