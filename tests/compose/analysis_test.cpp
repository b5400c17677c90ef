// Component analysis: stroke formulas laid out in bhtab, in stroke units.
#include "compose_fixture.h"

#include "compose/analysis.h"

#include <gtest/gtest.h>

namespace mh {
namespace {

using testing::exampleTables;
using testing::text;

struct Item {
  int level, pos, kind, x0, x1, y0, y1;
};

struct Case {
  std::string formula;
  std::vector<Item> items;  // every item of every level, and nothing else
  int extentX, extentY;
};

void expectLayout(const Bhtab& t, const Case& c) {
  SCOPED_TRACE("formula " + c.formula);
  EXPECT_EQ(t[30][0].x1, c.extentX);
  EXPECT_EQ(t[30][0].y1, c.extentY);
  EXPECT_EQ(t[30][0].x0, 0);
  EXPECT_EQ(t[30][0].y0, 0);
  int listed[31] = {};
  for (const Item& it : c.items) {
    SCOPED_TRACE("level " + std::to_string(it.level) + " item " + std::to_string(it.pos));
    const BhEntry& e = t[it.level][it.pos];
    EXPECT_EQ(e.kind, it.kind);
    EXPECT_EQ(e.x0, it.x0);
    EXPECT_EQ(e.x1, it.x1);
    EXPECT_EQ(e.y0, it.y0);
    EXPECT_EQ(e.y1, it.y1);
    listed[it.level] = std::max(listed[it.level], it.pos);
  }
  for (int level = 0; level <= 30; ++level) EXPECT_EQ(t[level][0].kind, listed[level]) << "count of level " << level;
}

TEST(Zganalys, WorkedExamples) {
  auto t = exampleTables();  // a: 4 x 1, b: 2 x 3, component 5: 3 x 3
  const Case cases[] = {
      {"ab", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, 2, 0, 4, 1, 4}}, 4, 4},
      {"[ab]", {{0, 1, 0, 0, 4, 0, 3}, {0, 2, 2, 4, 6, 0, 3}}, 6, 3},
      {"a2", {{0, 1, 0, 0, 4, 0, 1}}, 4, 1},
      {"ab1", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, 2, 0, 4, 0, 4}}, 4, 4},
      {"ab*1", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, 2, 0, 4, 0, 1}}, 4, 1},
      {"ab+1", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, 2, 1, 4, 1, 4}}, 4, 4},
      {"ab-1", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, 2, 0, 4, 1, 4}}, 4, 4},
      {"ab/1", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, 2, 0, 4, 1, 4}}, 4, 4},
      {"a^", {{0, 1, 0, 3, 4, 0, 1}}, 4, 1},
      {"az3b", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, 250, 0, 4, 1, 4}, {0, 3, 2, 0, 4, 4, 7}}, 4, 7},
      {"[az3b]", {{0, 1, 0, 0, 4, 0, 3}, {0, 2, 250, 4, 7, 0, 3}, {0, 3, 2, 7, 9, 0, 3}}, 9, 3},
      {"a{b}", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, -1, 0, 4, 1, 4}, {1, 1, 2, 0, 4, 1, 4}}, 4, 4},
      {"<5>", {{0, 1, -31, 0, 3, 0, 3}, {30, 1, 5, 0, 3, 0, 3}}, 3, 3},
      {"A", {{0, 1, 1, 0, 1, 0, 1}}, 1, 1},
      {"Yy", {{0, 1, 49, 0, 1, 0, 1}, {0, 2, 48, 0, 1, 1, 2}}, 1, 2},
      {"Z()!?", {}, 0, 0},
      {"", {}, 0, 0},
  };
  for (const Case& c : cases) expectLayout(zganalys(text(c.formula), *t), c);
}

TEST(Zganalys, BracketRunsStretchToTheLevelsRightEdge) {
  auto t = exampleTables();
  // a (4 wide) over [bb] (2 + 2): the run already reaches 4; under a wider a it is stretched
  t->bhdata[4] = {8, 1};  // c: 8 x 1
  const Case cases[] = {
      {"a[bb]", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, 2, 0, 2, 1, 4}, {0, 3, 2, 2, 4, 1, 4}}, 4, 4},
      {"c[bb]", {{0, 1, 4, 0, 8, 0, 1}, {0, 2, 2, 0, 4, 1, 4}, {0, 3, 2, 4, 8, 1, 4}}, 8, 4},
  };
  for (const Case& c : cases) expectLayout(zganalys(text(c.formula), *t), c);
}

TEST(Zganalys, FormulasWithNoDefinedLayoutEndSafely) {
  auto t = exampleTables();
  const Case cases[] = {
      // braces with nothing inside: a sub-level of no size, fitted without dividing by zero
      {"a{}", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, -1, 0, 4, 1, 1}}, 4, 1},
      {"{}", {{0, 1, -1, 0, 0, 0, 0}}, 0, 0},
      // a '}' with no '{' is ignored; a '{' left open closes at the end
      {"a}b", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, 2, 0, 4, 1, 4}}, 4, 4},
      {"a{b", {{0, 1, 0, 0, 4, 0, 1}, {0, 2, -1, 0, 4, 1, 4}, {1, 1, 2, 0, 4, 1, 4}}, 4, 4},
      // '<' without '>': the name ends with the formula
      {"<5", {{0, 1, -31, 0, 3, 0, 3}, {30, 1, 5, 0, 3, 0, 3}}, 3, 3},
      // nothing to embed: a '<' at the end, a negative number, a number past the table
      {"a<", {{0, 1, 0, 0, 4, 0, 1}}, 4, 1},
      {"a<-97>", {{0, 1, 0, 0, 4, 0, 1}}, 4, 1},
      {"a<1001>", {{0, 1, 0, 0, 4, 0, 1}}, 4, 1},
      // operators and digits before the first item of a level have nothing to act on
      {"3+2*1^a", {{0, 1, 0, 0, 4, 0, 1}}, 4, 1},
      // a bracket run whose strokes have no width (e is 0 x 1 here): nothing to stretch by
      {"{[ee]}", {{0, 1, -1, 0, 0, 0, 1}, {1, 1, 8, 0, 0, 0, 1}, {1, 2, 8, 0, 0, 0, 1}}, 0, 1},
      {"[ee]", {{0, 1, 8, 0, 0, 0, 1}, {0, 2, 8, 0, 0, 0, 1}}, 0, 1},
  };
  t->bhdata[8] = {0, 1};
  for (const Case& c : cases) expectLayout(zganalys(text(c.formula), *t), c);

  // a sub-level refitted by '*' after it was closed with no height
  Bhtab star = zganalys(text("a{}*1"), *t);
  EXPECT_EQ(star[0][0].kind, 2);
}

TEST(Zganalys, LimitsDropWhatHasNoRoom) {
  auto t = exampleTables();
  // 31 strokes in one level: the 31st is dropped
  Bhtab many = zganalys(text(std::string(31, 'A')), *t);
  EXPECT_EQ(many[0][0].kind, 30);
  EXPECT_EQ(many[0][30].y1, 30);
  EXPECT_EQ(many[30][0].y1, 30);

  // 30 sub-levels: the 30th pair of braces is dropped and its stroke joins its parent level
  std::string nested;
  for (int i = 0; i < 30; ++i) nested += "A{";
  nested += "A";
  Bhtab deep = zganalys(text(nested), *t);
  EXPECT_EQ(deep[0][0].flag, 29);
  EXPECT_EQ(deep[29][0].kind, 2);  // A and the stroke of the dropped level
  EXPECT_EQ(deep[29][2].kind, 1);

  // 31 embedded components: the 31st has no entry in level 30 and is dropped
  std::string comps;
  for (int i = 0; i < 15; ++i) comps += "{<5><5>}";
  comps += "<5>";
  Bhtab embedded = zganalys(text(comps), *t);
  EXPECT_EQ(embedded[30][0].kind, 30);
}

TEST(Zganalys, EmbeddedComponentsFollowTheirBox) {
  auto t = exampleTables();
  // an embedded component in a bracket run is stretched with the run; level 30 gets its box
  t->bhdata[4] = {12, 1};  // c: 12 x 1
  Bhtab b = zganalys(text("c[a<5>]"), *t);
  EXPECT_EQ(b[0][3].kind, -31);
  EXPECT_EQ(b[30][1].kind, 5);
  EXPECT_EQ((std::array<int, 4>{b[30][1].x0, b[30][1].x1, b[30][1].y0, b[30][1].y1}),
            (std::array<int, 4>{b[0][3].x0, b[0][3].x1, b[0][3].y0, b[0][3].y1}));
  EXPECT_EQ(b[0][3].x1, 12);
}

TEST(Zganalys, DeepNestingStacksLikeTheFirstLevel) {
  auto t = exampleTables();
  // a sub-level inside a sub-level lays its first stroke out as level 1 does
  Bhtab b = zganalys(text("a{b{b}}"), *t);
  EXPECT_EQ(b[0][0].flag, 2);
  EXPECT_EQ(b[2][0].flag, 1);
  const BhEntry& inner = b[2][1];
  EXPECT_EQ(inner.kind, 2);
  EXPECT_GE(inner.x1, inner.x0 + 1);
  EXPECT_GE(inner.y1, inner.y0 + 1);
  EXPECT_EQ(inner.x1, 4);
  EXPECT_EQ(inner.y1, 7);
}

}  // namespace
}  // namespace mh
