// The composition grid: a composed character's elements read into the cells of hzgrid, the
// weights of its rows summed, and every cell placed in the 600 x 600 character box.
// Pure computations over plain data; drawing is in compose/form.h.
#pragma once
#include "compose/expression.h"
#include "tables/tables.h"

#include <array>
#include <cstdint>

namespace mh {

using ElementList = std::array<Element, kElementSlots>;

constexpr int kHzRows = 21;                      // row 0 and groups 1..20
constexpr int kHzCols = 21;                      // header and items 1..20
constexpr std::int16_t kStrokeCell = -10000;       // a shape drawn by txdrw
constexpr std::int16_t kFormulaCell = -30000;      // a stroke formula
constexpr int kBoxSize = 600;                      // the character box in design units

// What a cell is. The code alone cannot always tell: the double-byte characters D8F0 and 8AD0
// have the element values -10000 and -30000, the codes of stroke and formula cells.
enum class CellKind : std::uint8_t { Empty, Component, Stroke, Formula, Group, Character };

// One cell of hzgrid. Column 0 of a row is its header; columns 1..20 are the row's items.
struct HzCell {
  CellKind kind = CellKind::Empty;
  // An item: the component (0..1000), the character's element value, kStrokeCell or
  // kFormulaCell, or minus the row of the group it stands for. A header: minus the row of the
  // group's parent row (0 for row 0).
  std::int16_t code = 0;
  // An item: its relation, class × 100 + parameter × 10 (see place in grid.cpp); a component
  // starts with its structure code, and a relation written after an item replaces it. A
  // header: how many items the row holds.
  std::int16_t rel = 0;
  // An item: a component's text, a shape descriptor or stroke formula, "hz" for a character.
  // A header of a group row: the column of the group's cell in its parent row, in digits.
  GText text;
  // An item: its weight (a component's stroke count, 9 for a character or shape). A header:
  // the sum of its row's weights.
  std::int16_t weight = 0;
  // The placed box, in design units of the 600 × 600 character box.
  std::int16_t left = 0, right = 0, top = 0, bottom = 0;
};

using HzGrid = std::array<std::array<HzCell, kHzCols>, kHzRows>;

// What the composition works on: its own element list (kept apart from the input method's
// pending codes), the grid, and the letters of all stroke formulas of the character.
struct ComposeState {
  ElementList zglist{};
  int zgnum = 0;
  HzGrid hzgrid;  // (cells initialise themselves; a braced value-initialiser here crashes clang 14)
  int lastrow = 0;   // the highest group row used; rows past it are blank
  GText letters;     // every letter A..Y, a..y of the character's stroke formulas, in order
};

// The grid step: reads zglist[0 .. zgnum-1] into hzgrid, lastrow and letters. Input beyond the
// grid's room is dropped: a 21st item of a row, a 21st group (with everything inside it), and
// component elements above 1000. A ')' without an open group is ignored; groups still open at
// the end are closed there.
void gridStep(ComposeState& s, const Tables& tables);

// Weights: the total of every row into its header and into the group cell standing for it.
void sumWeights(HzGrid& grid, int lastrow);

// Placement of every cell of rows 0..lastrow in the 600 x 600 box by weights and relations.
void place(HzGrid& grid, int lastrow);

// The three steps above, in order.
void composeGrid(ComposeState& s, const Tables& tables);

}  // namespace mh
