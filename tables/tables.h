// The three data tables: the code table `zgin`, the component table `zgdata` and the stroke
// table `bhdata`, read once at start-up from the data folder.
#pragma once
#include "platform/gbk.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace mh {

struct zgrec {
  std::int16_t zgw = 0;  // width in stroke units
  std::int16_t zgh = 0;  // height in stroke units
  GText zgtext = GText(30, u'\0');  // carried by a component cell as its text; no file fills it
  std::int16_t bhs = 0;  // stroke count: the component's weight
  std::int16_t jg = 0;   // structure code: the default relation to the cells after it
};

struct bhrec {
  std::int16_t bhw = 0;
  std::int16_t bhh = 0;
};

struct Tables {
  std::array<std::array<std::int16_t, 10>, 256> zgin{};  // -1 marks an empty slot; row 255 stays 0
  std::array<zgrec, 1001> zgdata{};                      // 936 loaded
  std::array<bhrec, 53> bhdata{};                        // 52 loaded
};

// Why loading failed: the file, the 1-based line and the problem.
struct LoadError {
  std::string file;
  int line = 0;
  std::string problem;
  std::string message() const;  // one line for a message box, in the program's language
};

// Loads zgin.txt, zgdata.txt and bhdata.txt from basedir, in this order. On success the tables
// are replaced whole; on failure they are left untouched and the error is returned.
std::optional<LoadError> loadTables(const std::string& basedir, Tables& tables);

// The leading-number rule for numeric fields: blanks skipped anywhere, then the longest prefix
// that is a number (sign, digits, decimals, E/D exponent, &H hex, &O octal); anything else is 0.
double leadingNumber(const GText& field);

// Converts to a signed 16-bit integer, a half going to the even neighbour. Empty on overflow.
std::optional<std::int16_t> toInt16(double value);

// Mid$: up to len characters from the 1-based position start; empty past the end.
GText mid(const GText& s, int start, int len);

}  // namespace mh
