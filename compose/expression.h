// The vocabulary of a composed character's expression, as the document holds it: the marker
// that opens and closes it (and, followed by a mark letter, makes a size or font mark), the
// element each character of the expression stands for, the relation elements, the slot count
// and the numerals of a placeholder. Header only: the document, the composer, the input method
// and the Unicode edges all read it.
#pragma once
#include "platform/gbk.h"

#include <cstdint>

namespace mh {

constexpr Code kMarker = 0x00FF;

// A marker followed by 0..9 is a size mark, by A..D a font mark.
constexpr bool isMarkLetter(char32_t c) { return (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'D'); }

// An element: 0..1000 a component, -1..-255 a single-byte character, -256 and below a
// double-byte character (GBK code - 65536).
using Element = std::int16_t;
// A composed character keeps its first kElementSlots elements.
constexpr int kElementSlots = 101;

// Relation and structure elements (single-byte characters of the expression).
constexpr Element kBeside = -'"';   // relation 20: side by side
constexpr Element kAbove = -':';    // relation 120: stacked
constexpr Element kEnclose = -'=';  // an enclosing part's relation
constexpr Element kOpen = -'(';     // a group opens
constexpr Element kClose = -')';    // a group closes
constexpr Element kLess = -'<';
constexpr Element kBlank = -'Z';    // a blank of a given weight
constexpr Element digitElement(int d) { return static_cast<Element>(-('0' + d)); }
constexpr bool isDigitElement(Element e) { return e <= -'0' && e >= -'9'; }

// The numerals a placeholder writes the code point with, 0..9.
inline constexpr char32_t kNumerals[] = U"〇一二三四五六七八九";

// The element that an element character of a composed character stands for:
//   single-byte code c           -> -c
//   double-byte 0xA180..0xA8FE   -> component 125 * (t / 256) + t % 256 - 1, t = 0xA8FE - g
//   any other double-byte code g -> g - 65536
constexpr int elementOf(Code c) {
  if (!isDoubleByte(c)) return -static_cast<int>(c);
  if (c >= 0xA180 && c <= 0xA8FE) {
    const int t = 0xA8FE - static_cast<int>(c);
    return 125 * (t / 256) + t % 256 - 1;
  }
  return static_cast<int>(c) - 65536;
}

// The character the input method writes for component n (0..949); elementOf turns it back into n.
constexpr Code componentChar(int n) {
  const int lead = 0xA8 - (n + 1) / 125;
  const int trail = 0xFE - (n + 1) % 125;
  return static_cast<Code>(lead * 256 + trail);
}

}  // namespace mh
