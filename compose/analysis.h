// Component analysis: a stroke formula laid out, stroke by stroke, in the stroke layout table
// bhtab, in stroke units. Pure computation over the formula and the tables.
//
// The stroke formulas it reads, character by character:
//   a..y, A..Y  a basic stroke: a is stroke 0, A stroke 1, b stroke 2, … Y stroke 49; its size
//               comes from bhdata. Items are stacked: each starts below the one before.
//   z, zd       a blank of d units (one without a digit): d high, or d wide inside [ ].
//   [ … ]       a bracket run: its items stand side by side, and at ] every item of the run is
//               stretched down to the bottom of the last one.
//   { … }       a sub-level, laid out on its own and placed as one item.
//   <n>         component n (decimal) embedded as one item of its zgdata size; it is a blank
//               for the painter.
//   d (0..9)    moves the item before it: up by d units (no operator), right by d after +, left
//               by d after -, or stretches it d units up after * (fitting a sub-level or
//               component into its new height); the next item starts where the moved one stood.
//   + - * / ^   the operator for the digit that follows; ^ also makes the item before it one unit
//               wide and one high at once.
//   anything else is passed over.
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
