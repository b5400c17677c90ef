// From a character or an ideographic description to a composition expression of the kind the
// document stores: atlas components where the atlas holds a part, GBK character cells where only
// GBK holds it, side-by-side and stacked rows, groups for nesting, and enclosure relations. A
// top-right frame that is a row of two parts (⿹⿰士殳冗, 殻) is written as that row with the enclosed
// part under its left part (⿰⿱士冗殳); any other top-right frame built of parts (岛, 武) overlays
// its part, which stands in the bottom left. Pure: no window, no drawing.
#pragma once
#include "compose/grid.h"
#include "platform/gbk.h"
#include "tables/tables.h"
#include "unicode/decomp.h"
#include "unicode/ids.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mh {

struct Composition {
  std::vector<Element> elements;
  GText expression;                // the marker, the element characters, the marker
  std::u32string ids;              // what was composed, every part expanded to held parts
  bool placeholder = false;        // nothing holds some part: a box with the code point inside
  std::vector<char32_t> missing;   // those parts
};

// Plain: every part keeps its own weight (stroke count; 9 for a character cell). Learned: each
// part takes the share of the width or height learned from real glyphs (UnicodeData::shares).
enum class Shaping { Plain, Learned };

// The GBK code of c, or 0 when GBK cannot hold it.
Code gbkCode(char32_t c);

// The composition of one character: the component that draws it, or its description from the
// table composed, or the placeholder. Empty when c is no ideograph (nothing can compose it).
std::optional<Composition> composeCharacter(char32_t c, const UnicodeData& data, const Tables& tables,
                                            Shaping shaping = Shaping::Learned);

struct ComposeAnswer {
  std::optional<Composition> composition;
  std::string error;  // in the program's language, when there is no composition
};

// The placeholder of any character (an emoji, a symbol GBK lacks): a box with its code point
// inside, in two stacked rows of numerals.
Composition placeholderFor(char32_t c, const UnicodeData& data, const Tables& tables);
// The character whose placeholder is exactly this expression (with its markers), or 0.
char32_t placeholderCharacter(const GText& expression, const UnicodeData& data, const Tables& tables);

// The composition of a description (⿰鱼安). Parts that are themselves listed characters are
// expanded from the table.
ComposeAnswer composeIds(std::u32string_view ids, const UnicodeData& data, const Tables& tables,
                         Shaping shaping = Shaping::Learned);

// What a user types to ask for a character: the character itself, its code point (U+2A6D6 or
// 2A6D6) or a description.
ComposeAnswer composeInput(std::u32string_view text, const UnicodeData& data, const Tables& tables,
                           Shaping shaping = Shaping::Learned);

// Text from the Unicode edges (typed, committed, pasted) for the document, made by
// Composer::composeText (unicode/filetext.h).
struct ComposedText {
  GText text;
  int composed = 0;                   // characters turned into composed characters
  std::vector<char32_t> placeholders; // of those, the ones drawn as the placeholder
  std::vector<char32_t> refused;      // characters nothing can compose (text is then incomplete)
  std::map<GText, std::u32string> origins;  // each composed character's expression -> the character
};

// "X（U+2A6D6） Y（U+…）": characters named for a message, each with its code point.
std::string charactersList(const std::vector<char32_t>& chars);
// The message after text was composed: "已自动组字 N 个", why the decomposition table could not be
// read (dataError, when not empty), and the characters shown as the placeholder box.
std::string composedReport(const ComposedText& t, const std::string& dataError);

// The listed characters whose parts, at any depth, include every one of parts, in code-point
// order, at most limit of them: what a user who knows the parts of a character finds it by.
std::vector<char32_t> charactersWithParts(std::u32string_view parts, const DecompTable& table, size_t limit);

// The element characters of a list between markers, as the document stores them.
GText expressionText(const std::vector<Element>& elements);

}  // namespace mh
