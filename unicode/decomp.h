// The decomposition table (data/decomp.txt) and the learned part shares (data/shares.txt):
// read once, on first use, so that start-up does not pay for them.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace mh {

class DecompTable {
 public:
  // Reads decomp.txt. On failure the table stays empty and error says why.
  bool load(const std::string& path, std::string* error = nullptr);
  // Builds a table from text in the file's format (tests).
  void parse(std::string_view utf8);

  // The description of c (its parts may be other listed characters), or empty.
  std::u32string_view ids(char32_t c) const;
  // The atlas component that draws c, or -1.
  int component(char32_t c) const;
  // The character atlas component n depicts, or 0.
  char32_t componentChar(int n) const;
  size_t size() const { return index_.size(); }
  // Every listed character, in code-point order.
  std::vector<char32_t> characters() const;

 private:
  struct Entry {
    char32_t c;
    std::uint32_t at;
    std::uint16_t len;
  };
  std::u32string pool_;
  std::vector<Entry> index_;  // sorted by c
  std::vector<char32_t> comps_;
  std::unordered_map<char32_t, int> compOf_;
};

// What a part looks like in a row of a real glyph: its share of the row's length, and where its
// ink starts and ends across the row (fractions of the character's ink box).
struct PartShape {
  double share = 0;
  double start = 0, end = 1;
};

// How much of the width (⿰ ⿲) or height (⿱ ⿳) a part takes, learned from a font's glyphs.
class Shares {
 public:
  bool load(const std::string& path, std::string* error = nullptr);
  void parse(std::string_view utf8);
  // The shape of part (a character, or 0 for the default of the position) at position pos of
  // a structure of n parts running across (vertical false) or down (true).
  std::optional<PartShape> shape(bool vertical, int n, int pos, char32_t part) const;
  std::optional<double> share(bool vertical, int n, int pos, char32_t part) const {
    auto s = shape(vertical, n, pos, part);
    return s ? std::optional<double>(s->share) : std::nullopt;
  }
  bool empty() const { return shares_.empty(); }

 private:
  std::map<std::tuple<bool, int, int, char32_t>, PartShape> shares_;
};

// What the conversion reads: the table and the shares.
struct UnicodeData {
  DecompTable table;
  Shares shares;
  std::string error;  // why the table could not be read, when it could not
};

// The data of the folder basedir, read on the first call for that folder and kept.
const UnicodeData& unicodeData(const std::string& basedir);

}  // namespace mh
