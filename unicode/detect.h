// Which reading of a file's bytes is the more plausible: GBK or UTF-8. Bytes that are valid UTF-8
// may still be GBK ("木森" is C4 BE C9 AD, which UTF-8 reads as "ľɭ"), so validity alone does not
// decide. Each reading is priced in bits, character by character, by how often such a character
// appears in Chinese and European text: the common hanzi of GBK level 1 cost least, level 2 and
// the extensions more, user-defined codes, stray bytes and control characters most; an accented
// Latin letter is cheap beside ASCII letters and dear on its own; Greek and Cyrillic are cheap
// beside letters of their own script. The cheaper reading wins; a tie goes to GBK. Pure.
#pragma once
#include <cstddef>
#include <string_view>

namespace mh {

// The price in bits of reading bytes as GBK (GB18030's four-byte forms included) and as UTF-8.
// Only the first limit bytes are priced (cut where no UTF-8 character is split). Callers that
// need UTF-8 at all first check that the bytes are valid UTF-8; the UTF-8 price of invalid bytes
// counts each as a stray byte.
struct ReadingCost {
  double gbk = 0;
  double utf8 = 0;
};
ReadingCost readingCost(std::string_view bytes, size_t limit = 64 * 1024);

// True when bytes (valid UTF-8 with some byte of 0x80 or above) read more plausibly as UTF-8
// than as GBK.
bool plausiblyUtf8(std::string_view bytes);

}  // namespace mh
