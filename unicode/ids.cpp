/*
 * Handles ideographic description sequences and the text conversions around them: a table of
 * structure characters and their part counts, a fixed table of ideograph blocks with lookups, and
 * a recursive reader that builds an IdsNode tree. parseIds drives Reader over UTF-32 text, and
 * writeIds turns a tree back into text. Error messages are built in UTF-8 with utf8 and
 * codePointName, so the reader depends on those converters further down. The UTF-8 and UTF-32
 * converters are hand-written and turn each malformed byte into U+FFFD rather than failing.
 */
#include "ids.h"

#include <cstdio>

namespace mh {

int idsArity(char32_t op) {
  // Any description character not listed here returns 0, which node() reports as a structure it
  // cannot compose.
  switch (op) {
    case U'⿰': case U'⿱': case U'⿴': case U'⿵': case U'⿶': case U'⿷':
    case U'⿸': case U'⿹': case U'⿺': case U'⿻':
      return 2;
    case U'⿲': case U'⿳':
      return 3;
    default:
      return 0;
  }
}

bool isIdsCharacter(char32_t c) { return (c >= 0x2FF0 && c <= 0x2FFF) || c == 0x31EF; }

// The table is built once, on the first call; pointers that ideographBlock returns into it stay
// valid for the rest of the run.
const std::vector<IdeographBlock>& ideographBlocks() {
  // Unicode 17.0; tools/idsdb.py's BLOCKS is the same table for the generator.
  static const std::vector<IdeographBlock> kBlocks = {
      {"URO", 0x4E00, 0x9FFF},      {"A", 0x3400, 0x4DBF},     {"B", 0x20000, 0x2A6DF},
      {"C", 0x2A700, 0x2B73F},      {"D", 0x2B740, 0x2B81D},   {"E", 0x2B820, 0x2CEAD},
      {"F", 0x2CEB0, 0x2EBE0},      {"I", 0x2EBF0, 0x2EE5D},   {"G", 0x30000, 0x3134A},
      {"H", 0x31350, 0x323AF},      {"J", 0x323B0, 0x33479},
      {"Compatibility", 0xF900, 0xFA6D}, {"Compatibility", 0xFA70, 0xFAD9},
      {"Compatibility Supplement", 0x2F800, 0x2FA1D},
  };
  return kBlocks;
}

const IdeographBlock* ideographBlock(char32_t c) {
  // A linear scan that returns the first range holding c; the ranges do not overlap, so the order
  // only affects speed.
  for (const IdeographBlock& b : ideographBlocks())
    if (c >= b.first && c <= b.last) return &b;
  return nullptr;
}

bool isIdeograph(char32_t c) { return ideographBlock(c) != nullptr; }

namespace {

constexpr int kMaxNesting = 32;  // far beyond any character; keeps the reading's recursion small

struct Reader {
  std::u32string_view s;
  size_t i = 0;
  std::string error;

  void skipBlanks() {
    while (i < s.size() && (s[i] == U' ' || s[i] == U'\t' || s[i] == 0x3000)) ++i;
  }

  int depth = 0;

  std::optional<IdsNode> node() {
    // The Leave guard below undoes this increment on every return; the failure return here happens
    // before the guard exists, which is harmless because parseIds makes one Reader per parse.
    if (++depth > kMaxNesting) {
      error = "结构嵌套太深（最多 " + std::to_string(kMaxNesting) + " 层）";
      return std::nullopt;
    }
    struct Leave {
      int& d;
      ~Leave() { --d; }
    } leave{depth};
    skipBlanks();
    // Input ran out and the error stays empty; the calling structure notices the empty error and
    // reports how many parts it got.
    if (i >= s.size()) return std::nullopt;
    const char32_t c = s[i++];
    IdsNode n;
    if (!isIdsCharacter(c)) {
      n.ch = c;
      return n;
    }
    const int arity = idsArity(c);
    if (arity == 0) {
      error = "结构符 " + utf8(std::u32string(1, c)) + "（" + codePointName(c) + "）无法组字";
      return std::nullopt;
    }
    n.op = c;
    for (int k = 0; k < arity; ++k) {
      auto part = node();
      if (!part) {
        // A non-empty error comes from deeper in the tree and is kept. For example, ⿰ followed by
        // one character fails at k = 1 and reports that it needs 2 parts but has 1.
        if (error.empty())
          error = "结构符 " + utf8(std::u32string(1, c)) + " 需要 " + std::to_string(arity) + " 个部件，只有 " +
                  std::to_string(k) + " 个";
        return std::nullopt;
      }
      n.parts.push_back(std::move(*part));
    }
    return n;
  }
};

}  // namespace

IdsParse parseIds(std::u32string_view text) {
  // Aggregate initialisation follows declaration order: s, i, error, then depth.
  Reader r{text, 0, {}, 0};
  r.skipBlanks();
  // Text that holds only blanks counts as empty.
  if (r.i >= text.size()) return {std::nullopt, "没有输入要组的字"};
  auto n = r.node();
  if (!n) return {std::nullopt, r.error};
  r.skipBlanks();
  if (r.i < text.size())
    return {std::nullopt, "描述在 " + utf8(text.substr(r.i, 1)) + " 之前已经完整，多出的部分无法组字"};
  return {std::move(n), {}};
}

std::u32string writeIds(const IdsNode& node) {
  // Writes in prefix order and drops the blanks the reader skipped, so a round trip gives the same
  // tree but not always the same text.
  if (node.leaf()) return std::u32string(1, node.ch);
  std::u32string s(1, node.op);
  for (const IdsNode& p : node.parts) s += writeIds(p);
  return s;
}

std::u32string utf32(std::string_view u) {
  std::u32string out;
  appendUtf32(u, out);
  return out;
}

void appendUtf32(std::string_view u, std::u32string& out) {
  for (size_t i = 0; i < u.size();) {
    const auto b = static_cast<unsigned char>(u[i]);
    // The lead byte sets the length: E4 has top four bits 1110, so it starts a 3-byte sequence,
    // while a stray continuation byte gives 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    // A bad lead byte, or a sequence cut off by the end of the input, gives U+FFFD and moves on by
    // one byte only.
    if (len == 0 || i + len > u.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto t = static_cast<unsigned char>(u[i + k]);
      if ((t & 0xC0) != 0x80) ok = false;
      // For E4 B8 AD: 0x4, then 0x138, then 0x4E2D.
      c = (c << 6) | (t & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    // After a bad continuation byte, decoding restarts at the next byte, so that byte can still
    // begin a character.
    i += ok ? len : 1;
  }
}

std::string utf8(std::u32string_view s) {
  std::string o;
  for (char32_t c : s) {
    if (c < 0x80) {
      o.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      o.push_back(static_cast<char>(0xC0 | (c >> 6)));
      o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      o.push_back(static_cast<char>(0xE0 | (c >> 12)));
      o.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      o.push_back(static_cast<char>(0xF0 | (c >> 18)));
      o.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      o.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      o.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return o;
}

std::string codePointName(char32_t c) {
  char buf[16];
  // Writes at least four upper-case hex digits, for example 0x4E2D as U+4E2D and 0x2A6D6 as
  // U+2A6D6.
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
  return buf;
}

}  // namespace mh
