// The private use map: composed characters that stand for no Unicode character (made with the
// component input method), each given a code point of plane 15's private use area, so that a font
// built by `moheng-tool font --private-use` shows them and a Unicode file can carry them between
// users who have that font. Such a file shows the characters only where the same font (and, to
// read them back as composed characters, the same map) is at hand.
//
// The map is a UTF-8 text file, one composed character a line, four fields split by tabs:
//
//   U+F0000 <TAB> the character itself <TAB> the expression's codes, in hex <TAB> its description
//
// The expression is what the document holds between the two markers, code by code (a single-byte
// code as two hex digits, a double-byte code as four: "A8FD 22 A8F0"), so that a character read
// back from its code point is byte for byte the one written. The character and the description
// are for people; reading takes the code point and the expression. Lines beginning with "#" and
// empty lines are comments. A code point, once given, stays: new composed characters are
// appended after the highest code point listed.
#pragma once
#include "platform/gbk.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mh {

// Supplementary private use area A (plane 15), the code points the map gives out.
constexpr char32_t kPrivateUseFirst = 0xF0000;
constexpr char32_t kPrivateUseLast = 0xFFFFD;
constexpr bool isMappablePrivateUse(char32_t c) { return c >= kPrivateUseFirst && c <= kPrivateUseLast; }

struct PrivateUseEntry {
  char32_t code = 0;
  GText expression;            // with its markers, as the document holds it
  std::u32string description;  // for people reading the map
};

class PrivateUseMap {
 public:
  // The map of a file's text. A line that is no entry (a field missing, a code point outside
  // plane 15's private use area, an expression that is no composed character, a code point or
  // expression listed before) is left out and named in problems ("line 3: …").
  static PrivateUseMap parse(std::string_view text, std::vector<std::string>* problems = nullptr);
  // The map as its file holds it: a header, then the entries in code point order.
  std::string text() const;

  // The composed character (with its markers) at code, or nullptr when the map has none.
  const GText* expression(char32_t code) const;
  // The code point of a composed character (with its markers), or 0.
  char32_t code(const GText& expression) const;
  // The code point of a composed character: the one it has, else a new one after the highest
  // listed (appended to the map). 0 when plane 15's private use area is full.
  char32_t assign(const GText& expression, std::u32string description);

  const std::vector<PrivateUseEntry>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

 private:
  void add(PrivateUseEntry e);
  std::vector<PrivateUseEntry> entries_;  // in the order added
  std::map<char32_t, size_t> byCode_;
  std::map<GText, size_t> byExpression_;
};

// The codes of an expression (with its markers) as the map writes them: "A8FD 22 A8F0".
std::string expressionHex(const GText& expression);
// The expression (with its markers) of codes written so; nullopt when they are no composed
// character's (empty, not hex, a marker or a code GBK cannot hold).
std::optional<GText> expressionFromHex(std::string_view hex);

// Reads the map at path. A file that does not exist is an empty map; one that cannot be read
// gives nullopt and the reason in why. Lines that are no entry are named in problems.
std::optional<PrivateUseMap> loadPrivateUseMap(const std::string& path, std::string* why,
                                               std::vector<std::string>* problems = nullptr);

}  // namespace mh
