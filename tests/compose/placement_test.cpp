// Weights and placement: every cell's box in the 600 x 600 character box.
#include "compose_fixture.h"

#include <gtest/gtest.h>

namespace mh {
namespace {

using testing::composed;
using testing::exampleTables;
using testing::setComponent;

struct Box {
  int left, right, top, bottom;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Box& b) {
  return o << "x " << b.left << ".." << b.right << ", y " << b.top << ".." << b.bottom;
}
Box boxOf(const HzCell& c) { return {c.left, c.right, c.top, c.bottom}; }

TEST(Placement, WorkedExamplesOfRowZero) {
  // components: number, weight, relation
  struct Component {
    int n, bhs, jg;
  };
  struct Case {
    std::string what;
    std::vector<Component> components;
    std::string list;
    std::vector<Box> boxes;
  } cases[] = {
      {"weights 3 and 1 side by side", {{1, 3, 0}, {2, 1, 0}}, "1 2", {{0, 450, 0, 600}, {450, 600, 0, 600}}},
      {"relation 100 stacks", {{1, 2, 100}, {2, 2, 0}}, "1 2", {{0, 600, 0, 300}, {0, 600, 300, 600}}},
      {"a stroke cell's 125 lets the next start at 75 % of its height", {{6, 9, 0}}, "'!1 6",
       {{0, 600, 0, 300}, {0, 600, 225, 600}}},
      {"relation 20 lets the next start at 80 % of a stroke cell's width", {{6, 9, 0}}, "'!1\" 6",
       {{0, 300, 0, 600}, {240, 600, 0, 600}}},
      {"relation 20 on a component does not overlap", {{1, 1, 20}, {2, 1, 0}}, "1 2",
       {{0, 300, 0, 600}, {300, 600, 0, 600}}},
      {"945 keeps the middle for the next", {{1, 1, 945}, {2, 1, 0}}, "1 2", {{0, 600, 0, 600}, {240, 456, 300, 450}}},
      {"900 gives both the whole box", {{1, 1, 900}, {2, 1, 0}}, "1 2", {{0, 600, 0, 600}, {0, 600, 0, 600}}},
      {"823 encloses the previous cell from the lower left", {{1, 1, 0}, {2, 1, 823}}, "1 2",
       {{120, 600, 0, 420}, {0, 600, 0, 600}}},
      {"class 2 shrinks left and top", {{1, 1, 235}, {2, 1, 0}}, "1 2", {{0, 600, 0, 600}, {180, 600, 300, 600}}},
      {"class 3 shrinks right and top", {{1, 1, 325}, {2, 1, 0}}, "1 2", {{0, 600, 0, 600}, {0, 480, 300, 600}}},
      {"class 7 shrinks left and bottom", {{1, 1, 725}, {2, 1, 0}}, "1 2", {{0, 600, 0, 600}, {120, 600, 0, 300}}},
      {"zero weights: the first takes the whole box", {{1, 0, 0}, {2, 0, 0}}, "1 2",
       {{0, 600, 0, 600}, {600, 600, 0, 600}}},
      // relations that name no rule are placed side by side
      {"class 15", {{1, 1, 1500}, {2, 1, 0}}, "1 2", {{0, 300, 0, 600}, {300, 600, 0, 600}}},
      {"negative relation", {{1, 1, -150}, {2, 1, 0}}, "1 2", {{0, 300, 0, 600}, {300, 600, 0, 600}}},
      {"class 8 with no cell before it", {{1, 1, 823}, {2, 1, 0}}, "1 2", {{0, 300, 0, 600}, {300, 600, 0, 600}}},
      // a negative weight cannot push a cell outside the box
      {"negative weight", {{1, 5, 0}, {2, -2, 0}, {3, 1, 0}}, "1 2 3",
       {{0, 600, 0, 600}, {600, 600, 0, 600}, {600, 600, 0, 600}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto t = exampleTables();
    for (const auto& comp : c.components) setComponent(*t, comp.n, comp.bhs, comp.jg);
    ComposeState s = composed(c.list, *t);
    ASSERT_EQ(s.hzgrid[0][0].rel, static_cast<int>(c.boxes.size()));
    for (size_t k = 0; k < c.boxes.size(); ++k) EXPECT_EQ(boxOf(s.hzgrid[0][k + 1]), c.boxes[k]) << "cell " << k + 1;
  }
}

TEST(Placement, AGroupSharesItsCellsBoxByWeight) {
  auto t = exampleTables();
  setComponent(*t, 1, 5, 0);
  setComponent(*t, 2, 5, 0);
  setComponent(*t, 3, 5, 100);
  setComponent(*t, 4, 5, 0);
  ComposeState s = composed("1 '( 2 3 4 ')", *t);
  EXPECT_EQ(s.hzgrid[0][0].weight, 20);
  EXPECT_EQ(s.hzgrid[0][2].weight, 15);
  EXPECT_EQ(boxOf(s.hzgrid[0][2]), (Box{150, 600, 0, 600}));
  EXPECT_EQ(boxOf(s.hzgrid[1][0]), (Box{150, 600, 0, 600}));
  EXPECT_EQ(boxOf(s.hzgrid[1][1]), (Box{150, 300, 0, 600}));
  // 3 stacks: its share of the height, then 4 takes the rest of the box under it
  EXPECT_EQ(boxOf(s.hzgrid[1][2]), (Box{300, 600, 0, 300}));
  EXPECT_EQ(boxOf(s.hzgrid[1][3]), (Box{300, 600, 300, 600}));

  // the worked example: weights 5 and 10, the group of two gets x 200..600
  auto u = exampleTables();
  setComponent(*u, 1, 5, 0);
  setComponent(*u, 2, 5, 0);
  setComponent(*u, 3, 5, 0);
  ComposeState g = composed("1 '( 2 3 ')", *u);
  EXPECT_EQ(boxOf(g.hzgrid[1][0]), (Box{200, 600, 0, 600}));
  EXPECT_EQ(boxOf(g.hzgrid[1][1]), (Box{200, 400, 0, 600}));
  EXPECT_EQ(boxOf(g.hzgrid[1][2]), (Box{400, 600, 0, 600}));
}

TEST(Placement, EnclosingAGroupMovesItsRowsBox) {
  auto t = exampleTables();
  setComponent(*t, 9, 1, 823);
  ComposeState s = composed("'( 2 3 ') 9", *t);
  // the group first gets x 0..400 (weight 2 of 3), then 9 encloses it from the lower left
  EXPECT_EQ(boxOf(s.hzgrid[0][1]), (Box{120, 600, 0, 420}));
  EXPECT_EQ(boxOf(s.hzgrid[1][0]), (Box{120, 600, 0, 420}));
  EXPECT_EQ(boxOf(s.hzgrid[1][1]), (Box{120, 360, 0, 420}));
  EXPECT_EQ(boxOf(s.hzgrid[0][2]), (Box{0, 600, 0, 600}));
}

}  // namespace
}  // namespace mh
