// GBK characters as the editor holds them: one 16-bit GBK code per character.
// A single byte is its own code (0x01-0xFF); a double-byte character is lead * 256 + trail.
// Unicode appears only at the edges (drawing, the platform's input method, JSON output).
#pragma once
#include <string>
#include <string_view>

namespace mh {

using Code = char16_t;
// A string of GBK codes. It uses char16_t for storage only: its units are GBK codes, not UTF-16.
using GText = std::u16string;

constexpr Code CR = 13;
constexpr Code LF = 10;

constexpr bool isDoubleByte(Code c) { return c > 0xFF; }
// True for a lead byte of a double-byte character (0x81-0xFE).
inline bool isLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
inline bool isTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// Bytes of a file to codes. A lead byte followed by a valid trail byte makes one double-byte
// code; every other byte (a lone lead byte included) is kept as a single-byte code, so that
// textToBytes gives back exactly the same bytes.
GText bytesToText(std::string_view bytes);
std::string textToBytes(const GText& text);

// Unicode edges. toUtf8 maps a code without a Unicode character (and the NUL) to U+FFFD.
char32_t toUnicode(Code c);
std::string toUtf8(const GText& text);
// The GBK code of one Unicode character (a character below 0x80 is its own code), or 0 when GBK
// cannot hold it.
Code codeOf(char32_t u);
// UTF-8 to GBK codes. A character that GBK cannot hold makes ok false and is left out.
GText fromUtf8(std::string_view utf8, bool* ok = nullptr);
// UTF-8 to GBK codes for a place that shows only GBK: a character GBK cannot hold is written as its
// code point ("U+2CE93"), so that nothing is dropped without a trace.
GText fromUtf8Naming(std::string_view utf8);
// Shorthand for program texts written in the source as UTF-8.
inline GText gbk(std::string_view utf8) { return fromUtf8(utf8); }

}  // namespace mh
