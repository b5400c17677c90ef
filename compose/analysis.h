// Component analysis: a stroke formula laid out, stroke by stroke, in the stroke layout table
// bhtab, in stroke units. Pure computation over the formula and the tables.
#pragma once
#include "platform/gbk.h"
#include "tables/tables.h"

#include <array>
#include <cstdint>

namespace mh {

constexpr int kLevels = 31;      // levels 0..29 of items, level 30 the embedded components
constexpr int kPositions = 31;   // header 0 and items 1..30
constexpr int kComponentLevel = 30;
constexpr std::int16_t kBlankKind = 250;

// One entry of bhtab. Items: kind 0..49 a basic stroke, 250 a blank, -1..-29 a reference to
// that sub-level, -31 and below a reference to embedded component -kind-30. Headers: kind is
// the item count; flag the parent level (level 0: the number of sub-levels opened).
struct BhEntry {
  std::int16_t kind = 0, flag = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  bool operator==(const BhEntry&) const = default;
};

using Bhtab = std::array<std::array<BhEntry, kPositions>, kLevels>;

// The working values of one analysis. `bhtab` is the result; the rest is scratch.
struct AnalysisState {
  Bhtab bhtab{};
  int level = 0;      // the level being filled
  int curidx = 0;     // the last used position of that level
  int sublevel = 0;   // the level last opened, closed or fitted
  int inbracket = 0;  // 1 inside [ ... ]
  int unitw = 0, unith = 0;  // size of the item bhwz places next
  Code nextop = 0;    // pending operator, 0 for none
};

// Places entry (level, curidx), of size unitw x unith, after entry (level, curidx - 1).
void bhwz(AnalysisState& a);

// Lays out one stroke formula into a cleared table. Characters outside the formula language are
// ignored. What has no room is dropped: a 31st item of a level, a 30th sub-level, a 31st
// embedded component, a component number outside 0..1000 after '<'. A '}' with no open '{' is
// ignored and levels left open are closed at the end of the formula.
Bhtab zganalys(const GText& formula, const Tables& tables);

// The number of sub-levels a laid-out table opened.
inline int sublevels(const Bhtab& t) { return t[0][0].flag; }

}  // namespace mh
