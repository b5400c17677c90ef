// Word count: the characters of the document, or of the selection, counted by kind and in bytes
// as they are stored in a file.
#pragma once
#include "platform/gbk.h"

#include <array>

namespace mh {

// Rows of tjtab: composed characters, double-byte characters, single-byte characters,
// paragraph breaks, size and font markers. Columns: count, bytes.
enum TjRow { tjComposed = 0, tjDouble = 1, tjSingle = 2, tjBreak = 3, tjMarker = 4 };
using TjTab = std::array<std::array<long, 2>, 5>;

// Counts positions selstart to selend - 1 of doctext, or the whole text when they are equal.
// A composed character or marker that starts inside the range is counted whole.
TjTab countWords(const GText& doctext, int selstart, int selend);

// The report shown in `tunj`: lines joined by CR LF, none after the last.
GText wordCountReport(const TjTab& tjtab, bool selection);

// A number as the report writes it: plain decimal form, a leading blank unless negative.
std::string reportNumber(double n);

}  // namespace mh
