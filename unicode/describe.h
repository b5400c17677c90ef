// From a composed character back to Unicode: its description as an IDS, read from its placed
// grid, and the character the decomposition table composes to exactly this expression.
#pragma once
#include "compose/grid.h"
#include "platform/gbk.h"
#include "tables/tables.h"
#include "unicode/decomp.h"

#include <map>
#include <string>
#include <vector>

namespace mh {

// Describes the composed character of an element list: side by side ⿰ ⿲, stacked ⿱ ⿳,
// enclosures by relation class (2 ⿸, 3 ⿹, 4 ⿵, 5 ⿷, 6 ⿶, 7 ⿺, 9 ⿴, 900 ⿻). Parts are the
// components' characters and the character cells' characters; blanks are left out; a shape or
// a stroke formula, or a component without a character, is written 〓.
std::u32string describeElements(const std::vector<Element>& elements, const DecompTable& table, const Tables& tables);

// A description in one spelling of each arrangement: runs across (⿰ ⿲) and down (⿱ ⿳) nested in
// the same direction are one run, written ⿰ for two parts, ⿲ or ⿳ for three, and a longer run
// as its first part beside the rest. ⿰a⿰bc and ⿲abc are the same arrangement.
std::u32string normalizedIds(std::u32string_view ids);

// Two indexes of the table's characters, built together on first use: by canonical expression
// (the element characters between the markers) -> the character the table composes to it; and by
// description, every part expanded to the parts the composition holds (normalizedIds) -> the
// character. The first (lowest) character keeps a key shared by several.
class ReverseIndex {
 public:
  // The character whose composition is exactly this expression (with or without the markers),
  // or 0.
  char32_t find(const GText& expression, const UnicodeData& data, const Tables& tables);
  // The character whose expanded description is ids (in any spelling of its arrangement), or 0.
  char32_t findDescription(std::u32string_view ids, const UnicodeData& data, const Tables& tables);
  size_t size() const { return index_.size(); }

 private:
  void build(const UnicodeData& data, const Tables& tables);
  bool built_ = false;
  std::map<GText, char32_t> index_;
  std::map<std::u32string, char32_t> byDescription_;
};

}  // namespace mh
