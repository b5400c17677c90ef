// The grid step: elements of a composition expression read into the cells of hzgrid.
#include "compose_fixture.h"

#include "compose/form.h"

#include <gtest/gtest.h>

namespace mh {
namespace {

using testing::composed;
using testing::exampleTables;
using testing::text;

// A cell of a row, as compared in the tables below.
struct Want {
  CellKind kind;
  int code;
  std::string text;
  int weight;
  int rel;
};

// A cell text of single-byte codes as bytes (NUL characters kept).
std::string bytes(const GText& t) { return std::string(t.begin(), t.end()); }

void expectRow(const ComposeState& s, int row, const std::vector<Want>& cells, const std::string& what) {
  SCOPED_TRACE(what + " row " + std::to_string(row));
  ASSERT_EQ(s.hzgrid[row][0].rel, static_cast<int>(cells.size()));
  for (size_t k = 0; k < cells.size(); ++k) {
    SCOPED_TRACE("cell " + std::to_string(k + 1));
    const HzCell& c = s.hzgrid[row][k + 1];
    EXPECT_EQ(c.kind, cells[k].kind);
    EXPECT_EQ(c.code, cells[k].code);
    EXPECT_EQ(bytes(c.text), cells[k].text);
    EXPECT_EQ(c.weight, cells[k].weight);
    EXPECT_EQ(c.rel, cells[k].rel);
  }
}

TEST(GridStep, EmptyExpressionMakesNoCell) {
  auto t = exampleTables();
  ComposeState s = composed("", *t);
  EXPECT_EQ(s.hzgrid[0][0].rel, 0);
  EXPECT_EQ(s.lastrow, 0);
}

TEST(GridStep, RowZeroOfComponentsStrokesFormulasAndCharacters) {
  auto t = exampleTables();
  testing::setComponent(*t, 3, 4, 7);
  const std::string nul(30, '\0');
  struct Case {
    std::string list;
    std::vector<Want> row0;
  } cases[] = {
      {"3 5", {{CellKind::Component, 3, nul, 4, 7}, {CellKind::Component, 5, nul, 1, 0}}},
      // shape introducers take the characters 0..x that follow, other than : = @ Z
      {"'~12A", {{CellKind::Stroke, kStrokeCell, "~12A", 9, 125}}},
      {"'~1Z", {{CellKind::Stroke, kStrokeCell, "~1", 9, 125}, {CellKind::Stroke, kStrokeCell, "Z", 9, 125}}},
      {"'!3:4", {{CellKind::Stroke, kStrokeCell, "!3", 9, 120}, {CellKind::Formula, kFormulaCell, "4", 0, 100}}},
      {"'Z12", {{CellKind::Stroke, kStrokeCell, "Z12", 12, 125}}},
      {"'Z", {{CellKind::Stroke, kStrokeCell, "Z", 9, 125}}},
      {"'Z0", {{CellKind::Stroke, kStrokeCell, "Z0", 0, 125}}},
      // a formula's weight counts every letter of this and the earlier formulas
      {"'ab3 7 'cd",
       {{CellKind::Formula, kFormulaCell, "ab3", 2, 100}, {CellKind::Component, 7, nul, 1, 0},
        {CellKind::Formula, kFormulaCell, "cd", 4, 100}}},
      {"'< 123 '>", {{CellKind::Formula, kFormulaCell, "<123>", 0, 100}}},
      // a formula followed directly by a shape introducer is dropped
      {"'ab~", {{CellKind::Stroke, kStrokeCell, "~", 9, 125}}},
      {"'ab=5 3", {{CellKind::Component, 3, nul, 4, 7}}},
      // a double-byte character ends a formula and makes a character cell
      {"'ab #B0A1", {{CellKind::Formula, kFormulaCell, "ab", 2, 100}, {CellKind::Character, 0xB0A1 - 65536, "hz", 9, 0}}},
      // 仞 has the element value -10000, the code of a stroke cell: it is still a character
      {"#D8F0", {{CellKind::Character, kStrokeCell, "hz", 9, 0}}},
      {"#8AD0", {{CellKind::Character, kFormulaCell, "hz", 9, 0}}},
  };
  for (const auto& c : cases) expectRow(composed(c.list, *t), 0, c.row0, c.list);
}

TEST(GridStep, RelationModifiersSetThePreviousCell) {
  auto t = exampleTables();
  struct Case {
    std::string list;
    int rel;
  } cases[] = {
      {"3 '\"", 20},   {"3 ':", 120},   {"3 '=", 900},   {"3 '=4", 940},  {"3 '=45", 945},
      {"3 '=99", 990}, {"3 '=0", 900},  {"3 '=00", 900}, {"3 '=123", 990}, {"3 '=9999999", 990},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    ComposeState s = composed(c.list, *t);
    EXPECT_EQ(s.hzgrid[0][0].rel, 1);  // the digits are consumed, not read as a formula
    EXPECT_EQ(s.hzgrid[0][1].rel, c.rel);
  }
}

TEST(GridStep, ModifierAtTheStartOfARowHasNoEffectAndAfterAGroupAppliesToIt) {
  auto t = exampleTables();
  ComposeState s = composed("'(\" 3 5 ')= 7", *t);
  EXPECT_EQ(s.hzgrid[1][0].rel, 2);  // the header's rel is the row's count
  EXPECT_EQ(s.hzgrid[1][1].rel, 0);
  EXPECT_EQ(s.hzgrid[0][1].kind, CellKind::Group);
  EXPECT_EQ(s.hzgrid[0][1].rel, 900);
}

TEST(GridStep, GroupsOpenRowsThatNameTheirParent) {
  auto t = exampleTables();
  ComposeState s = composed("'( 3 5 ') 7", *t);
  EXPECT_EQ(s.lastrow, 1);
  expectRow(s, 0, {{CellKind::Group, -1, "", 2, 0}, {CellKind::Component, 7, std::string(30, '\0'), 1, 0}}, "");
  EXPECT_EQ(s.hzgrid[1][0].code, 0);
  EXPECT_EQ(toUtf8(s.hzgrid[1][0].text), "1");
  EXPECT_EQ(s.hzgrid[1][0].rel, 2);
  EXPECT_EQ(s.hzgrid[1][1].code, 3);
  EXPECT_EQ(s.hzgrid[1][2].code, 5);

  // nested: row 2's parent is row 1, column 2
  ComposeState n = composed("'( 3 '( 4 5 ') ') 6", *t);
  EXPECT_EQ(n.lastrow, 2);
  EXPECT_EQ(n.hzgrid[2][0].code, -1);
  EXPECT_EQ(toUtf8(n.hzgrid[2][0].text), "2");
  EXPECT_EQ(n.hzgrid[1][2].code, -2);
  EXPECT_EQ(n.hzgrid[0][0].rel, 2);
}

TEST(GridStep, UnbalancedGroupsAreMended) {
  auto t = exampleTables();
  // a ')' with no open group is ignored: the row is not restarted over its own cells
  ComposeState extra = composed("3 ') 5", *t);
  EXPECT_EQ(extra.hzgrid[0][0].rel, 2);
  EXPECT_EQ(extra.hzgrid[0][1].code, 3);
  EXPECT_EQ(extra.hzgrid[0][2].code, 5);
  // a group left open closes at the end: row 0 keeps its own count
  ComposeState open = composed("3 '( 4 5", *t);
  EXPECT_EQ(open.hzgrid[0][0].rel, 2);
  EXPECT_EQ(open.hzgrid[1][0].rel, 2);
  EXPECT_EQ(open.hzgrid[0][2].weight, 2);  // the group's weight is its row's total
}

TEST(GridStep, WhatHasNoRoomIsDropped) {
  auto t = exampleTables();
  // 22 components in one row: the 21st and 22nd are dropped, and a modifier after them
  // does not reach cell 20
  std::string row;
  for (int i = 0; i < 22; ++i) row += std::to_string(i + 1) + " ";
  ComposeState s = composed(row + "'\"", *t);
  EXPECT_EQ(s.hzgrid[0][0].rel, 20);
  EXPECT_EQ(s.hzgrid[0][20].code, 20);
  EXPECT_EQ(s.hzgrid[0][20].rel, 0);

  // 21 groups: the 21st is dropped with what it holds
  std::string groups;
  for (int i = 0; i < 21; ++i) groups += "'( " + std::to_string(i + 1) + " ') ";
  ComposeState g = composed(groups, *t);
  EXPECT_EQ(g.lastrow, 20);
  EXPECT_EQ(g.hzgrid[0][0].rel, 20);
  EXPECT_EQ(g.hzgrid[20][1].code, 20);

  // a group in a full row is dropped with its contents; the row goes on after it
  ComposeState full = composed(row.substr(0, row.find("21 ")) + "'( 40 41 ') '\"", *t);
  EXPECT_EQ(full.lastrow, 0);
  EXPECT_EQ(full.hzgrid[0][0].rel, 20);
  EXPECT_EQ(full.hzgrid[0][20].rel, 0);

  // components above 1000 are dropped; 1000 is a component
  ComposeState big = composed("3 1001 32767 1000", *t);
  EXPECT_EQ(big.hzgrid[0][0].rel, 2);
  EXPECT_EQ(big.hzgrid[0][2].code, 1000);
}

TEST(GridStep, DisphzReadsAtMost101Elements) {
  auto t = exampleTables();
  // 101 letters then components: the list ends after slot 100, where the look-ahead reads 0
  std::vector<Element> h(150, Element{7});
  for (int i = 0; i < 101; ++i) h[static_cast<size_t>(i)] = -'a';
  ComposeState s;
  Surface file(10, 10), bghz(100, 100), file0(701, 701);
  ComposeContext ctx{*t, Canvases{file, bghz, file0, {}}, nullptr};
  disphz(s, h.data(), 150, ctx, 0, 0);
  EXPECT_EQ(s.zgnum, 101);
  ASSERT_EQ(s.hzgrid[0][0].rel, 1);
  EXPECT_EQ(s.hzgrid[0][1].kind, CellKind::Formula);
  EXPECT_EQ(s.hzgrid[0][1].text.size(), 101u);
  EXPECT_EQ(s.hzgrid[0][1].weight, 101);
}

TEST(GridStep, DisphzMayBeHandedTheCompositionsOwnList) {
  auto t = exampleTables();
  ComposeState s = composed("3 '( 4 5 ') 'ab", *t);
  const HzGrid expected = s.hzgrid;
  Surface file(10, 10), bghz(100, 100), file0(701, 701);
  ComposeContext ctx{*t, Canvases{file, bghz, file0, {}}, nullptr};
  disphz(s, s.zglist.data(), s.zgnum, ctx, 0, 0);
  for (int r = 0; r <= 1; ++r)
    for (int k = 0; k <= 3; ++k) {
      EXPECT_EQ(s.hzgrid[r][k].code, expected[r][k].code) << r << "," << k;
      EXPECT_EQ(s.hzgrid[r][k].right, expected[r][k].right) << r << "," << k;
    }
}

TEST(GridStep, NothingOfAnEarlierCharacterRemains) {
  auto t = exampleTables();
  ComposeState s = composed("'( 1 '( 2 3 ') ') 4 5", *t);
  ASSERT_EQ(s.lastrow, 2);
  const auto next = testing::elements("6");
  s.zgnum = 1;
  s.zglist.fill(0);
  s.zglist[0] = next[0];
  composeGrid(s, *t);
  EXPECT_EQ(s.lastrow, 0);
  for (int r = 0; r < kHzRows; ++r)
    for (int k = 0; k < kHzCols; ++k) {
      if (r == 0 && k <= 1) continue;
      const HzCell& c = s.hzgrid[r][k];
      ASSERT_TRUE(c.kind == CellKind::Empty && c.code == 0 && c.rel == 0 && c.weight == 0 && c.text.empty() &&
                  c.left == 0 && c.right == 0 && c.top == 0 && c.bottom == 0)
          << "cell " << r << "," << k;
    }
}

TEST(GridStep, LessThanAtTheEndTakesNothingPastTheList) {
  auto t = exampleTables();
  ComposeState s = composed("'ab<", *t);
  EXPECT_EQ(toUtf8(s.hzgrid[0][1].text), "ab<");
  // a character element after '<' is written as its (negative) value
  ComposeState neg = composed("'a<a>", *t);
  EXPECT_EQ(toUtf8(neg.hzgrid[0][1].text), "a<-97>");
}

TEST(GridStep, LettersCollectAcrossFormulasOnly) {
  auto t = exampleTables();
  ComposeState s = composed("'aZ1 3 'B+c", *t);
  // "a" is dropped before Z, but its letter was collected; Z's digits are not letters
  EXPECT_EQ(s.letters, text("aBc"));
  EXPECT_EQ(s.hzgrid[0][3].weight, 3);
}

}  // namespace
}  // namespace mh
