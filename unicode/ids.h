// Ideographic description sequences (IDS): a structure character followed by its parts, each
// part a character or another description, e.g. ⿰鱼安 or ⿱艹⿰氵台.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mh {

// One node: a structure (op and its parts) or, when op is 0, the character ch.
struct IdsNode {
  char32_t op = 0;
  char32_t ch = 0;
  std::vector<IdsNode> parts;
  bool leaf() const { return op == 0; }
};

// The number of parts the structure character op takes: 2 or 3; 0 for a character that is no
// structure this editor composes (including the description characters ⿼ ⿽ ⿾ ⿿ ㇯).
int idsArity(char32_t op);
// True for every ideographic description character (U+2FF0..U+2FFF and U+31EF).
bool isIdsCharacter(char32_t c);

struct IdsParse {
  std::optional<IdsNode> node;
  std::string error;  // why the text is no description (in the program's language), when node is empty
};

// Reads one description. Blanks are ignored. Refused: an empty text, a structure with too few
// parts, a description character this editor cannot compose, text after a complete description.
IdsParse parseIds(std::u32string_view text);

// The description as text: the inverse of parseIds.
std::u32string writeIds(const IdsNode& node);

// A block of ideographs, with the part of it that Unicode 17.0 assigns.
struct IdeographBlock {
  const char* name;  // "URO", "A" … "J" for the extensions, "Compatibility", "Compatibility Supplement"
  char32_t first, last;
};
// The blocks of CJK Unified Ideographs (the basic block and Extensions A to J) and of CJK
// Compatibility Ideographs, in code-point ranges as assigned; the compatibility block comes in
// two ranges. A character is an ideograph when one of them holds it: this table, not the
// toolkit's character data, which may predate the newest extensions.
const std::vector<IdeographBlock>& ideographBlocks();
// The block that holds c, or null.
const IdeographBlock* ideographBlock(char32_t c);
// An ideograph (unified or compatibility)?
bool isIdeograph(char32_t c);

// UTF-8 and UTF-32 for the edges (tool, dialogs, messages).
std::u32string utf32(std::string_view utf8);
// The same, appended to out (no string of its own: for reading many records into one pool).
void appendUtf32(std::string_view utf8, std::u32string& out);
std::string utf8(std::u32string_view text);
// "U+2A6D6"
std::string codePointName(char32_t c);

}  // namespace mh
