// Positional part forms: the index read from a forms folder, the form chosen for a part's position
// and slot, where a part stands in the placed grid, and the drawing that takes a part from its
// form while every other part is drawn as before.
#include "compose/form.h"
#include "compose/page_composer.h"
#include "compose_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

using namespace mh;
using mh::testing::atlasPicture;
using mh::testing::composed;
using mh::testing::elements;
using mh::testing::exampleTables;
using mh::testing::setComponent;

namespace fs = std::filesystem;

namespace {

// A scratch data folder with forms/forms.txt holding index and forms/f0.png a 100 x 100 sheet
// whose top-left 40 x 40 is black (the rest white).
struct FormsFolder {
  fs::path dir;
  explicit FormsFolder(const std::string& index) {
    dir = fs::temp_directory_path() / ("moheng-forms-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "forms");
    std::ofstream(dir / "forms" / "forms.txt", std::ios::binary) << index;
    Surface sheet(100, 100);
    sheet.clear();
    sheet.fillRect(RectI{0, 0, 40, 40}, kBlack);
    sheet.savePng((dir / "forms" / "f0.png").string());
  }
  ~FormsFolder() { fs::remove_all(dir); }
};

int inkIn(const Surface& s, RectI r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += (s.pixel(x, y) & 0xFF) < 128;
  return n;
}

// Draws the element list at (0, 0) on a 120 x 120 page at size 50, every atlas picture being
// `atlas`, with the forms.
std::unique_ptr<Surface> drawnWithForms(const Tables& t, const Surface& atlas, const PartForms& forms, const std::string& list) {
  auto file = std::make_unique<Surface>(120, 120);
  file->setFontSize(50);
  file->clear();
  Surface bghz(600, 600), file0(701, 701);
  Canvases cv{*file, bghz, file0, {}};
  for (auto& z : cv.zg) z = &atlas;
  cv.forms = &forms;
  ComposeState s;
  const auto e = elements(list);
  disphz(s, e.data(), static_cast<int>(e.size()), ComposeContext{t, cv, nullptr}, 0, 0);
  return file;
}

}  // namespace

TEST(PartForms, ReadsTheIndexSkippingMalformedLinesAndPicksTheNearestSlot) {
  FormsFolder folder(
      "# comment\n"
      "5\tl\tx\t0\t0\t0\t40\t40\t0\t0\t4000\t10000\n"     // a left slot of 0.4 x 1
      "5\tl\tx\t0\t0\t0\t40\t40\t0\t0\t6000\t10000\n"     // 0.6 x 1
      "5\tt\tx\t0\t0\t0\t40\t40\t0\t0\t10000\t3000\n"     // a top slot of 1 x 0.3
      "-12345\tr\tx\t0\t0\t0\t40\t40\t5000\t0\t10000\t10000\n"  // a character's right form
      "5\tl\tx\t0\t0\t0\t40\n"                           // too few fields
      "5\tlr\tx\t0\t0\t0\t40\t40\t0\t0\t4000\t10000\n"    // no position letter
      "5\tl\tx\t0\t0\t0\t0\t40\t0\t0\t4000\t10000\n"      // an empty window
      "5\tl\tx\t0\t0\t0\t40\t40\t0\t0\t0\t10000\n");      // an empty slot
  PartForms forms;
  forms.load(folder.dir.string());
  EXPECT_EQ(forms.size(), 4u);
  struct Case {
    int element;
    char position;
    double aspect;
    double expectAspect;  // 0: no form
  } cases[] = {
      {5, 'l', 0.4, 0.4}, {5, 'l', 0.45, 0.4}, {5, 'l', 0.55, 0.6}, {5, 'l', 0.85, 0.6},
      {5, 'l', 0.95, 0},    // more than 1.5 times wider than the widest slot
      {5, 'l', 0.2, 0},     // half as wide as the narrowest
      {5, 't', 3.0, 1 / 0.3}, {5, 'b', 3.0, 0}, {6, 'l', 0.4, 0}, {-12345, 'r', 0.5, 0.5},
  };
  for (const Case& c : cases) {
    const PartForm* f = forms.find(c.element, c.position, c.aspect);
    if (c.expectAspect == 0) {
      EXPECT_EQ(f, nullptr) << c.element << c.position << " at " << c.aspect;
    } else {
      ASSERT_NE(f, nullptr) << c.element << c.position << " at " << c.aspect;
      EXPECT_NEAR(f->aspect(), c.expectAspect, 1e-9) << c.element << c.position << " at " << c.aspect;
    }
  }
  ASSERT_NE(forms.sheet(0), nullptr);
  EXPECT_EQ(forms.sheet(0)->width(), 100);
  EXPECT_EQ(forms.sheet(1), nullptr);
}

TEST(PartForms, AFolderWithoutFormsHoldsNone) {
  PartForms forms;
  forms.load((fs::temp_directory_path() / "moheng-no-such-folder").string());
  EXPECT_TRUE(forms.loaded());
  EXPECT_EQ(forms.size(), 0u);
  EXPECT_EQ(forms.find(5, 'l', 0.5), nullptr);
}

TEST(CellPlace, PartsSideBySideStackedOrAloneInTheirGroups) {
  auto t = exampleTables();
  setComponent(*t, 1, 2, 0);
  setComponent(*t, 2, 2, 0);
  setComponent(*t, 3, 2, 100);
  setComponent(*t, 4, 2, 100);
  setComponent(*t, 6, 2, 400);  // an enclosure (冂-like): opens at the bottom
  struct Case {
    std::string list;
    int row;
    std::string positions;  // of the row's items 1.., '.' for none
  } cases[] = {
      {"1 2", 0, "lr"},
      {"1 2 1", 0, "lmr"},
      {"3 4", 0, "tb"},          // stacked by their own relation; the last takes the rest
      {"3 3 4", 0, "tvb"},
      {"1", 0, "."},             // alone
      {"6 1", 0, ".."},          // an enclosure and what it holds
      {"'Z9\" 1 2", 0, ".lr"},  // a blank cell beside them is no part
      {"'Z9 1 2", 0, "..."},    // a blank stacked above: the parts do not span the row's height
      // groups: each part in a group of its own beside a blank spacer takes its group's place
      {"'( 'Z9 1 ') '( 'Z9 2 ')", 1, ".l"},
      {"'( 'Z9 1 ') '( 'Z9 2 ')", 2, ".r"},
      {"'( 1 ') ': '( 2 ')", 1, "t"},  // groups stacked (: after the first)
      {"'( 1 ') ': '( 2 ')", 2, "b"},
      {"'( 3 ') '( 2 ')", 1, "l"},     // a part's own relation does not stack its group
      {"'( 3 ') '( 2 ')", 2, "r"},
  };
  for (const Case& c : cases) {
    ComposeState s = composed(c.list, *t);
    const int count = s.hzgrid[c.row][0].rel;
    ASSERT_EQ(count, static_cast<int>(c.positions.size())) << c.list << " row " << c.row;
    std::string got;
    for (int k = 1; k <= count; ++k) {
      const char p = cellPlace(s.hzgrid, c.row, k).position;
      got.push_back(p ? p : '.');
    }
    std::string boxes;
    for (int k = 0; k <= count; ++k) {
      const HzCell& x = s.hzgrid[c.row][k];
      boxes += " [" + std::to_string(int(x.kind)) + " " + std::to_string(x.rel) + ": " + std::to_string(x.left) + "," +
               std::to_string(x.top) + "," + std::to_string(x.right) + "," + std::to_string(x.bottom) + "]";
    }
    EXPECT_EQ(got, c.positions) << c.list << " row " << c.row << boxes;
  }
  // The slot of a part alone in its group is the group's box.
  ComposeState s = composed("'( 'Z9 1 ') '( 'Z9 2 ')", *t);
  const CellPlace p = cellPlace(s.hzgrid, 2, 2);
  EXPECT_EQ(p.left, s.hzgrid[0][2].left);
  EXPECT_EQ(p.right, s.hzgrid[0][2].right);
  EXPECT_EQ(p.top, 0);
  EXPECT_EQ(p.bottom, kBoxSize);
  // Spacer groups nested: a part alone in a group alone in a group takes the outer group's
  // place and box (learned shares put blanks above and below a part inside its column's blanks).
  ComposeState n = composed("'( 'Z9 '( 'Z9 1 ') ') '( 'Z9 2 ')", *t);
  int row = -1, column = 0;
  for (int r = 1; r <= n.lastrow; ++r)
    for (int k = 1; k <= n.hzgrid[r][0].rel; ++k)
      if (n.hzgrid[r][k].kind == CellKind::Component && n.hzgrid[r][k].code == 1) row = r, column = k;
  ASSERT_GT(row, 1) << "1 stands two groups down";
  const CellPlace q = cellPlace(n.hzgrid, row, column);
  EXPECT_EQ(q.position, 'l');
  EXPECT_EQ(q.row, 0);
  EXPECT_EQ(q.left, n.hzgrid[0][1].left);
  EXPECT_EQ(q.right, n.hzgrid[0][1].right);
  EXPECT_EQ(q.top, 0);
  EXPECT_EQ(q.bottom, kBoxSize);
}

TEST(PartForms, APartWithAFormForItsPlaceIsDrawnFromItTheOthersAsBefore) {
  auto t = exampleTables();
  setComponent(*t, 1, 1, 0);
  setComponent(*t, 2, 1, 0);
  // Component 1 has a left form: the sheet's black 40 x 40 square (slot 0.5 x 1). The atlas
  // cells of 1 and 2 are white, so only a form leaves ink.
  FormsFolder folder("1\tl\tx\t0\t0\t0\t40\t40\t0\t0\t5000\t10000\n");
  PartForms forms;
  forms.load(folder.dir.string());
  auto atlas = atlasPicture({});
  auto draw = [&](const std::string& list, bool withForms) {
    auto file = std::make_unique<Surface>(120, 120);
    file->setFontSize(50);  // a 60-pixel box
    file->clear();
    Surface bghz(600, 600), file0(701, 701);
    Canvases cv{*file, bghz, file0, {}};
    for (auto& z : cv.zg) z = atlas.get();
    if (withForms) cv.forms = &forms;
    CellCache cache;
    ComposeState s;
    const auto e = elements(list);
    disphz(s, e.data(), static_cast<int>(e.size()), ComposeContext{*t, cv, &cache}, 0, 0);
    return file;
  };
  const RectI left{0, 0, 30, 60}, right{30, 0, 30, 60};
  auto drawn = draw("1 2", true);
  EXPECT_GT(inkIn(*drawn, left), 30 * 60 * 9 / 10) << "the left form fills the left half";
  EXPECT_EQ(inkIn(*drawn, right), 0);
  EXPECT_EQ(inkIn(*draw("2 1", true), RectI{0, 0, 60, 60}), 0) << "1 on the right has no form";
  EXPECT_EQ(inkIn(*draw("1", true), RectI{0, 0, 60, 60}), 0) << "1 alone has no form";
  EXPECT_EQ(inkIn(*draw("1 2", false), RectI{0, 0, 60, 60}), 0) << "without forms: the atlas";
}

TEST(ScreenCrispness, EnlargedPartsComeFromTheMasterAtlasAndSmallOnesAsBefore) {
  // A data folder whose atlas cells are all black and whose master cells are all white: a part
  // drawn from the master leaves no ink. On the screen (not fine) the page composer gives the
  // master only where a part can be drawn larger than its cell.
  auto t = exampleTables();
  const fs::path dir = fs::temp_directory_path() / "moheng-crisp-test";
  fs::remove_all(dir);
  fs::create_directories(dir / "master");
  std::vector<int> all;
  for (int i = 0; i < 100; ++i) all.push_back(i);
  auto black = atlasPicture(all);
  Surface white(640 * kMasterScale, 640 * kMasterScale);
  white.clear();
  for (int i = 0; i < 10; ++i) {
    black->savePng((dir / ("zg" + std::to_string(i) + ".png")).string());
    white.savePng((dir / "master" / ("zg" + std::to_string(i) + ".png")).string());
  }
  PageComposer pc(*t, dir.string());
  ASSERT_FALSE(pc.loadAtlas().has_value());
  const auto e = elements("5");
  for (double size : {12.0, 40.0, 60.0, 150.0}) {
    const int side = static_cast<int>(std::ceil(kBoxSize * hzscaleFor(size)));
    Surface out(side, side);
    out.setFontSize(size);
    out.clear();
    std::vector<int> list(e.begin(), e.end());
    pc.draw(list.data(), static_cast<int>(list.size()), 0, 0, out, false);
    const bool enlarged = side > 55;
    EXPECT_EQ(inkIn(out, RectI{0, 0, side, side}) > 0, !enlarged) << size << " points, a box of " << side;
  }
  fs::remove_all(dir);
}

TEST(PartForms, TheFormsOfARowAreChosenTogetherAndShareItsSpan) {
  auto t = exampleTables();
  setComponent(*t, 1, 1, 0);
  setComponent(*t, 2, 1, 0);
  setComponent(*t, 3, 1, 0);
  // 1 on the left: slots of 0.30 and 0.45; 2 on the right: 0.40 and 0.55. Only 0.45 + 0.55
  // make one whole. 3 has no form.
  FormsFolder folder(
      "1\tl\tx\t0\t0\t0\t40\t40\t0\t0\t3000\t10000\n"
      "1\tl\tx\t0\t0\t0\t40\t40\t0\t0\t4500\t10000\n"
      "2\tr\tx\t0\t0\t0\t40\t40\t6000\t0\t10000\t10000\n"
      "2\tr\tx\t0\t0\t0\t40\t40\t4500\t0\t10000\t10000\n");
  PartForms forms;
  forms.load(folder.dir.string());
  struct Slot {
    int column;
    bool form;
    int left, right;
  };
  struct Case {
    std::string what, list;
    std::vector<Slot> slots;
  } cases[] = {
      {"both parts have forms: the pair that makes a whole", "1 2", {{1, true, 0, 270}, {2, true, 270, 600}}},
      {"the right part has none: it keeps its share (0.5), the left takes the form nearest a whole",
       "1 3", {{1, true, 0, 284}, {2, false, 284, 600}}},
      {"no part has a form for its place", "2 1", {}},
  };
  for (const Case& c : cases) {
    ComposeState s = composed(c.list, *t);
    const auto plan = planForms(s.hzgrid, s.lastrow, forms);
    ASSERT_EQ(plan.size(), c.slots.size()) << c.what;
    for (size_t i = 0; i < plan.size(); ++i) {
      EXPECT_EQ(plan[i].row, 0) << c.what;
      EXPECT_EQ(plan[i].column, c.slots[i].column) << c.what;
      EXPECT_EQ(plan[i].form != nullptr, c.slots[i].form) << c.what;
      EXPECT_NEAR(plan[i].slot.left, c.slots[i].left, 1) << c.what;
      EXPECT_NEAR(plan[i].slot.right, c.slots[i].right, 1) << c.what;
      EXPECT_EQ(plan[i].slot.top, 0) << c.what;
      EXPECT_EQ(plan[i].slot.bottom, kBoxSize) << c.what;
    }
  }
}

TEST(PartForms, AStackedFormsPictureMayReachPastItsSlot) {
  // The index's optional picture box: it must hold the slot, and it comes as four numbers or not
  // at all.
  FormsFolder folder(
      "3\tt\tx\t0\t0\t0\t40\t40\t0\t0\t10000\t5000\t0\t0\t10000\t6000\n"  // reaches 0.1 below
      "3\tb\tx\t0\t0\t0\t40\t40\t0\t5000\t10000\t10000\n"                  // no picture box
      "4\tt\tx\t0\t0\t0\t40\t40\t0\t0\t10000\t5000\t0\t1000\t10000\t6000\n"  // misses the slot's top
      "4\tb\tx\t0\t0\t0\t40\t40\t0\t5000\t10000\t10000\t0\t4000\n"           // two numbers only
      "4\tv\tx\t0\t0\t0\t40\t40\t0\t3000\t10000\t6000\t0\t3000\t10000\t6000\t1\n");  // one too many
  PartForms forms;
  forms.load(folder.dir.string());
  EXPECT_EQ(forms.size(), 2u);
  const PartForm* top = forms.find(3, 't', 2.0);
  ASSERT_NE(top, nullptr);
  EXPECT_DOUBLE_EQ(top->py1, 0.6);
  EXPECT_DOUBLE_EQ(top->aspect(), 2.0) << "the slot, not the picture, sets the form's shape";
  const PartForm* bottom = forms.find(3, 'b', 2.0);
  ASSERT_NE(bottom, nullptr);
  EXPECT_DOUBLE_EQ(bottom->py0, 0.5) << "without a picture box the picture is the slot";
  EXPECT_DOUBLE_EQ(bottom->py1, 1.0);

  // Where the picture goes: grown past the slot as in the donor, scaled with the slot.
  struct Case {
    double sy0, sy1, py0, py1;  // the form's slot and picture (rows of the donor)
    RectF slot, want;
  } cases[] = {
      {0.0, 0.5, 0.0, 0.5, {10, 20, 60, 30}, {10, 20, 60, 30}},    // the picture is the slot
      {0.0, 0.5, 0.0, 0.6, {10, 20, 60, 30}, {10, 20, 60, 36}},    // reaches 0.1 below: a fifth more
      {0.4, 1.0, 0.3, 1.0, {0, 40, 60, 30}, {0, 35, 60, 35}},      // a bottom reaching up
      {0.4, 1.0, 0.3, 1.0, {0, 20, 60, 60}, {0, 10, 60, 70}},      // the same in a taller slot
  };
  for (const Case& c : cases) {
    PartForm f;
    f.y0 = c.sy0, f.y1 = c.sy1, f.py0 = c.py0, f.py1 = c.py1;
    const RectF got = formPictureBox(f, c.slot);
    EXPECT_NEAR(got.x, c.want.x, 1e-9);
    EXPECT_NEAR(got.y, c.want.y, 1e-9) << c.py0 << ".." << c.py1 << " for " << c.sy0 << ".." << c.sy1;
    EXPECT_NEAR(got.w, c.want.w, 1e-9);
    EXPECT_NEAR(got.h, c.want.h, 1e-9) << c.py0 << ".." << c.py1 << " for " << c.sy0 << ".." << c.sy1;
  }

  // Drawn: 3 over 4, where only 3 has a form (its top slot half the height, its picture the
  // sheet's black square reaching a tenth further). In a 60-pixel box the ink ends at row 36.
  auto t = exampleTables();
  setComponent(*t, 3, 2, 100);
  setComponent(*t, 4, 2, 100);
  auto atlas = atlasPicture({});
  const auto drawn = drawnWithForms(*t, *atlas, forms, "3 4");
  const Surface& file = *drawn;
  EXPECT_GT(inkIn(file, RectI{0, 31, 60, 5}), 60 * 5 * 9 / 10) << "the picture past the slot's bottom";
  EXPECT_EQ(inkIn(file, RectI{0, 37, 60, 23}), 0);
}

TEST(PartWeight, APartSqueezedIntoPartOfTheBoxKeepsMostOfItsStrokeWeight) {
  // Component 1's atlas cell holds one upright stem, 4 of the cell's 55 pixels wide (about the
  // font's stem against a whole character); 2 is blank. Drawn beside blank parts the stem gets
  // thinner with its box, but less than the box: about the square root of the box's share of
  // the width, as a font draws a part in a narrow place; and it stays where it was.
  auto t = exampleTables();
  setComponent(*t, 1, 1, 0);
  setComponent(*t, 2, 1, 0);
  Surface atlas(640, 640);
  atlas.clear();
  const RectI cell = atlasWindow(1);
  atlas.fillRect(RectI{cell.x + 24, cell.y, 4, cell.h}, kBlack);
  struct Drawn {
    double weight = 0, centre = 0;  // mean darkness across a row, in pixels; its centre
    bool inkBelowBox = false;
    std::unique_ptr<Surface> file;
  };
  auto draw = [&](const std::string& list, bool cached) {
    Drawn d;
    d.file = std::make_unique<Surface>(120, 120);
    d.file->setFontSize(50);  // a 60-pixel box
    d.file->clear();
    Surface bghz(600, 600), file0(701, 701);
    Canvases cv{*d.file, bghz, file0, {}};
    for (auto& z : cv.zg) z = &atlas;
    CellCache cache;
    ComposeState s;
    const auto e = elements(list);
    disphz(s, e.data(), static_cast<int>(e.size()), ComposeContext{*t, cv, cached ? &cache : nullptr}, 0, 0);
    double sum = 0, at = 0;
    for (int y = 10; y < 50; ++y)
      for (int x = 0; x < 120; ++x) {
        const double dark = (255 - (d.file->pixel(x, y) & 0xFF)) / 255.0;
        sum += dark, at += dark * (x + 0.5);
      }
    d.weight = sum / 40, d.centre = at / sum;
    d.inkBelowBox = inkIn(*d.file, RectI{0, 60, 120, 60}) > 0;
    return d;
  };
  const Drawn whole = draw("1", true);
  EXPECT_NEAR(whole.weight, 4 * 60 / 55.0, 0.6) << "alone, the stem as the atlas has it";
  struct Case {
    std::string list;
    double share;     // of the box's width the part gets
    double low, high;  // the weight kept, against the stem alone
  } cases[] = {
      {"1 2", 0.5, 0.62, 0.85},      // squeezed alone this would be 0.5
      {"1 2 2 2", 0.25, 0.40, 0.65},  // 0.25
  };
  for (const Case& c : cases) {
    const Drawn d = draw(c.list, true);
    EXPECT_GT(d.weight / whole.weight, c.low) << c.list;
    EXPECT_LT(d.weight / whole.weight, c.high) << c.list;
    EXPECT_NEAR(d.centre, 60 * c.share * 26 / 55.0, 0.6) << c.list << ": the stem stays where it stood";
    EXPECT_FALSE(d.inkBelowBox) << c.list << ": a part as tall as the box is not thickened downwards";
    const Drawn fresh = draw(c.list, false);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 120; ++x)
        ASSERT_EQ(fresh.file->pixel(x, y), d.file->pixel(x, y)) << c.list << ": the cache changes nothing at " << x << "," << y;
  }
}

TEST(FrameHollows, TheEnclosedPartStandsInItsFramesLearnedHollow) {
  // forms/hollows.txt beside the forms: frame element, its hollow (1/10000 of the frame's box),
  // the donors' count. Malformed lines are left out.
  FormsFolder folder("1\tl\tx\t0\t0\t0\t40\t40\t0\t0\t5000\t10000\n");
  std::ofstream(folder.dir / "forms" / "hollows.txt", std::ios::binary)
      << "# element x0 y0 x1 y1 donors\n"
         "6\t1000\t3000\t9000\t9500\t12\n"   // a 门-like frame: its hollow low and wide
         "7\t2000\t2000\t10000\t10000\t4\n"  // a 广-like frame
         "8\t2000\t2000\t1000\t10000\t4\n"   // an empty box
         "9\t0\t0\t10000\t10000\n"           // no donors' count
         "10\t0\t0\t12000\t10000\t3\n";      // past the frame
  PartForms forms;
  forms.load(folder.dir.string());
  EXPECT_EQ(forms.hollows(), 2u);
  ASSERT_NE(forms.hollow(6), nullptr);
  EXPECT_DOUBLE_EQ(forms.hollow(6)->y0, 0.3);
  EXPECT_EQ(forms.hollow(8), nullptr);

  auto t = exampleTables();
  setComponent(*t, 1, 2, 0);
  setComponent(*t, 2, 2, 0);
  setComponent(*t, 6, 2, 922);  // encloses on every side, inset a fifth (class 9)
  setComponent(*t, 7, 2, 222);  // encloses from the left and the top (class 2)
  setComponent(*t, 11, 2, 922);  // a frame without a learned hollow
  struct Case {
    std::string what, list;
    int row, column;  // the enclosed item, or row -1: none
    double x0, y0, x1, y1;
  } cases[] = {
      {"class 9: the item after the frame", "6 1", 0, 2, 60, 180, 540, 570},
      {"class 2", "7 1", 0, 2, 120, 120, 600, 600},
      {"an enclosed group", "6 '( 1 2 ')", 0, 2, 60, 180, 540, 570},
      {"a frame without a hollow", "11 1", -1, 0, 0, 0, 0, 0},
      {"a frame holding two items", "6 1 2", -1, 0, 0, 0, 0, 0},
      {"no frame", "1 2", -1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ComposeState s = composed(c.list, *t);
    const auto held = planHollows(s.hzgrid, s.lastrow, forms);
    if (c.row < 0) {
      EXPECT_TRUE(held.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(held.size(), 1u) << c.what;
    const EnclosedPlace& e = held[0];
    EXPECT_EQ(e.row, c.row) << c.what;
    EXPECT_EQ(e.column, c.column) << c.what;
    const HzCell& placed = s.hzgrid[e.row][e.column];
    EXPECT_EQ(e.left, placed.left) << c.what << ": the placed grid stays";
    EXPECT_EQ(e.bottom, placed.bottom) << c.what;
    EXPECT_NEAR(e.x0, c.x0, 1e-6) << c.what;
    EXPECT_NEAR(e.y0, c.y0, 1e-6) << c.what;
    EXPECT_NEAR(e.x1, c.x1, 1e-6) << c.what;
    EXPECT_NEAR(e.y1, c.y1, 1e-6) << c.what;
  }

  // Drawn: the frame's cell blank, the enclosed parts' cells black. In a 60-pixel box the hollow
  // of 6 is x 6..54, y 18..57 (placed, the part would stand at 12..48 both ways): the ink fills
  // it and nothing lies outside it, for one part and for a group of two side by side.
  auto atlas = atlasPicture({1, 2});
  for (const std::string list : {"6 1", "6 '( 1 2 ')"}) {
    const auto drawn = drawnWithForms(*t, *atlas, forms, list);
    const Surface& file = *drawn;
    const RectI hollow{6, 18, 48, 39};
    EXPECT_GT(inkIn(file, hollow), 48 * 39 * 9 / 10) << list;
    // (a part smaller than the box is thickened a little: a pixel's leeway)
    EXPECT_EQ(inkIn(file, RectI{0, 0, 120, 120}), inkIn(file, RectI{5, 17, 50, 41})) << list << ": no ink outside the hollow";
  }
}

TEST(FrameHollows, AFrameHoldingItsPartInItsHollowIsDrawnFromItsOwnForm) {
  // Frame 7 has a hollow and an own form ('e', its slot the whole donor character) whose picture
  // is black in its top tenth (the window 0, 39 .. 40, 49 of the sheet, whose black square ends
  // at 40); frame 11 has the same form but no hollow, so it holds nothing there and is drawn as
  // before (its atlas cell is blank).
  FormsFolder folder(
      "7\te\tx\t0\t0\t39\t40\t10\t0\t0\t10000\t10000\n"
      "11\te\tx\t0\t0\t39\t40\t10\t0\t0\t10000\t10000\n");
  std::ofstream(folder.dir / "forms" / "hollows.txt", std::ios::binary) << "7\t2000\t2000\t10000\t10000\t4\n";
  PartForms forms;
  forms.load(folder.dir.string());
  auto t = exampleTables();
  setComponent(*t, 1, 2, 0);
  setComponent(*t, 7, 2, 222);
  setComponent(*t, 11, 2, 222);
  auto atlas = atlasPicture({1});
  struct Case {
    std::string list;
    RectI frame;  // where the frame's form is drawn (the top tenth of its box), or empty
  } cases[] = {
      {"7 1", RectI{0, 0, 60, 6}},
      {"11 1", RectI{}},
  };
  for (const Case& c : cases) {
    const auto drawn = drawnWithForms(*t, *atlas, forms, c.list);
    const Surface& file = *drawn;
    if (c.frame.w > 0) {
      EXPECT_GT(inkIn(file, c.frame), c.frame.w * c.frame.h * 9 / 10) << c.list << ": the frame drawn from its form";
      EXPECT_EQ(inkIn(file, RectI{0, 7, 11, 60}), 0) << c.list << ": the form's picture only where it stands";
    } else {
      EXPECT_EQ(inkIn(file, RectI{0, 0, 60, 11}), 0) << c.list << ": a frame without a hollow keeps its own drawing";
    }
    EXPECT_GT(inkIn(file, RectI{14, 14, 44, 44}), 44 * 44 * 9 / 10) << c.list << ": the enclosed part";
  }
}

TEST(PartForms, StackedPartsShareTheirColumnByDensity) {
  auto t = exampleTables();
  setComponent(*t, 3, 2, 100);
  setComponent(*t, 4, 2, 100);
  setComponent(*t, 5, 2, 100);
  // 3 on top: slots of 0.3, 0.5 and 0.7 of the height; 4 below: 0.5. Densities: 3 one run of ink
  // down its columns, 4 three; 5 has none (and a malformed line each for 6 and 7).
  FormsFolder folder(
      "3\tt\tx\t0\t0\t0\t40\t40\t0\t0\t10000\t3000\n"
      "3\tt\tx\t0\t0\t0\t40\t40\t0\t0\t10000\t5000\n"
      "3\tt\tx\t0\t0\t0\t40\t40\t0\t0\t10000\t7000\n"
      "4\tb\tx\t0\t0\t0\t40\t40\t0\t5000\t10000\t10000\n");
  std::ofstream(folder.dir / "forms" / "density.txt", std::ios::binary)
      << "# element runs\n3\t100\n4\t300\n6\t-5\n7\n";
  PartForms forms;
  forms.load(folder.dir.string());
  EXPECT_DOUBLE_EQ(forms.density(4), 3.0);
  EXPECT_EQ(forms.density(5), 0.0);
  EXPECT_EQ(forms.density(6), 0.0);
  EXPECT_EQ(forms.density(7), 0.0);

  // Both densities known: the top's share is kDensityWeight x 1/4 + the rest x its placed share,
  // and it takes the form nearest that share (0.3); the chosen forms' slots (0.3 and 0.5) then
  // share the column.
  {
    ComposeState s = composed("3 4", *t);
    const auto plan = planForms(s.hzgrid, s.lastrow, forms);
    ASSERT_EQ(plan.size(), 2u);
    ASSERT_NE(plan[0].form, nullptr);
    EXPECT_DOUBLE_EQ(plan[0].form->y1, 0.3);
    EXPECT_NEAR(plan[0].slot.bottom, 0.3 / 0.8 * kBoxSize, 1);
    EXPECT_EQ(plan[1].slot.top, plan[0].slot.bottom);
    EXPECT_EQ(plan[1].slot.bottom, kBoxSize);
    EXPECT_EQ(plan[0].slot.left, 0);
    EXPECT_EQ(plan[0].slot.right, kBoxSize);
  }
  // Densities known and no form at all: the parts still share the column by them, each drawn as
  // before in its slot.
  {
    std::ofstream(folder.dir / "forms" / "density.txt", std::ios::app) << "1\t200\n2\t600\n";
    PartForms more;
    more.load(folder.dir.string());
    setComponent(*t, 1, 2, 100);
    setComponent(*t, 2, 2, 100);
    ComposeState s = composed("1 2", *t);
    const double placed = double(s.hzgrid[0][1].bottom - s.hzgrid[0][1].top) / kBoxSize;
    const auto plan = planForms(s.hzgrid, s.lastrow, more);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].form, nullptr);
    EXPECT_EQ(plan[1].form, nullptr);
    EXPECT_NEAR(plan[0].slot.bottom, (kDensityWeight * 0.25 + (1 - kDensityWeight) * placed) * kBoxSize, 1);
    EXPECT_EQ(plan[1].slot.top, plan[0].slot.bottom);
    EXPECT_EQ(plan[1].placed.top, s.hzgrid[0][2].top);
    // One part with forms, one without: 3 takes its form nearest its density share (1/3: 0.3),
    // 1 keeps its density share (2/3), and the two share the column in those proportions.
    ComposeState mixed = composed("3 1", *t);
    const auto mixedPlan = planForms(mixed.hzgrid, mixed.lastrow, more);
    ASSERT_EQ(mixedPlan.size(), 2u);
    ASSERT_NE(mixedPlan[0].form, nullptr);
    EXPECT_DOUBLE_EQ(mixedPlan[0].form->y1, 0.3);
    EXPECT_EQ(mixedPlan[1].form, nullptr);
    EXPECT_NEAR(mixedPlan[0].slot.bottom, 0.3 / (0.3 + 2.0 / 3) * kBoxSize, 1);
  }
  // A part without a density: the forms chosen as across, whose slots make one whole (0.5 with
  // the placed share of 5 below).
  {
    ComposeState s = composed("3 5", *t);
    const double placed = double(s.hzgrid[0][2].bottom - s.hzgrid[0][2].top) / kBoxSize;
    const auto plan = planForms(s.hzgrid, s.lastrow, forms);
    ASSERT_EQ(plan.size(), 2u);
    ASSERT_NE(plan[0].form, nullptr);
    const double want = 1 - placed;
    double nearest = 1;
    for (double sh : {0.3, 0.5, 0.7}) nearest = std::abs(sh - want) < std::abs(nearest - want) ? sh : nearest;
    EXPECT_DOUBLE_EQ(plan[0].form->y1, nearest);
    EXPECT_EQ(plan[1].form, nullptr);
  }
}

TEST(PartForms, AStackedGroupSharesTheColumnAsOnePartOfItsPartsDensities) {
  auto t = exampleTables();
  for (int c : {1, 3, 4}) setComponent(*t, c, 2, 100);
  // 3 over 4 in a group, that group over 1; placed, the group takes 0..400 of the height and 1
  // the rest. Densities 1, 1 and 6: the group stands as tall as its parts' densities together (2
  // of 8), and its parts share the group's slot by theirs.
  FormsFolder folder("");
  std::ofstream(folder.dir / "forms" / "density.txt", std::ios::binary) << "1\t600\n3\t100\n4\t100\n";
  PartForms forms;
  forms.load(folder.dir.string());
  const std::string list = "'( 3 4 ') ': 1";
  ComposeState s = composed(list, *t);
  ASSERT_EQ(s.hzgrid[0][1].kind, CellKind::Group);
  ASSERT_EQ(s.hzgrid[0][1].bottom, 400);
  const auto plan = planForms(s.hzgrid, s.lastrow, forms);
  const PlannedForm* group = nullptr;
  const PlannedForm* below = nullptr;
  for (const PlannedForm& p : plan) {
    if (s.hzgrid[p.row][p.column].kind == CellKind::Group) group = &p;
    if (p.row == 0 && s.hzgrid[p.row][p.column].code == 1) below = &p;
  }
  ASSERT_NE(group, nullptr);
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(group->form, nullptr);
  EXPECT_EQ(group->slot.top, 0);
  EXPECT_NEAR(group->slot.bottom, kBoxSize / 4, 1);
  EXPECT_EQ(below->slot.top, group->slot.bottom);
  EXPECT_EQ(below->slot.bottom, kBoxSize);
  // Drawn (3 and 1 solid black, 4 blank; a 60-pixel box): 3 in 0..7.5 pixels, 4 in 7.5..15, 1
  // below; as placed 3 would fill 0..20 and 4 20..40.
  const auto atlas = atlasPicture({1, 3});
  auto rowInk = [&](const Surface& page, int y) { return inkIn(page, RectI{0, y, 60, 1}); };
  const auto file = drawnWithForms(*t, *atlas, forms, list);
  EXPECT_GT(rowInk(*file, 3), 30) << "3";
  EXPECT_EQ(rowInk(*file, 12), 0) << "4, blank";
  EXPECT_GT(rowInk(*file, 25), 30) << "1";
  EXPECT_GT(rowInk(*file, 55), 30) << "1";
  // Where a density is missing, the group is not planned and is drawn as placed.
  FormsFolder none("");
  std::ofstream(none.dir / "forms" / "density.txt", std::ios::binary) << "1\t600\n3\t100\n";
  PartForms partial;
  partial.load(none.dir.string());
  for (const PlannedForm& p : planForms(s.hzgrid, s.lastrow, partial))
    EXPECT_NE(s.hzgrid[p.row][p.column].kind, CellKind::Group);
  const auto placed = drawnWithForms(*t, *atlas, partial, list);
  EXPECT_GT(rowInk(*placed, 12), 30) << "3 as placed";
  EXPECT_EQ(rowInk(*placed, 25), 0) << "4 as placed, blank";
}

TEST(PartWeight, APartSqueezedOneWayIsThickenedBothWaysWithinTheCharactersBox) {
  // Component 3's atlas cell holds one upright stem; 4 is solid black; 2 is blank. Each stacked
  // (relation 100) above the blank part, so it fills the box's width and half its height.
  auto t = exampleTables();
  setComponent(*t, 3, 1, 100);
  setComponent(*t, 4, 1, 100);
  setComponent(*t, 2, 1, 0);
  setComponent(*t, 1, 1, 0);
  Surface atlas(640, 640);
  atlas.clear();
  const RectI stem = atlasWindow(3);
  atlas.fillRect(RectI{stem.x + 24, stem.y, 4, stem.h}, kBlack);
  atlas.fillRect(atlasWindow(4), kBlack);
  atlas.fillRect(RectI{atlasWindow(1).x + 24, atlasWindow(1).y, 4, atlasWindow(1).h}, kBlack);
  // Drawn at (30, 30) on a 120 x 120 page, a 60-pixel box.
  auto draw = [&](const std::string& list) {
    auto file = std::make_unique<Surface>(120, 120);
    file->setFontSize(50);
    file->clear();
    Surface bghz(600, 600), file0(701, 701);
    Canvases cv{*file, bghz, file0, {}};
    for (auto& z : cv.zg) z = &atlas;
    CellCache cache;
    ComposeState s;
    const auto e = elements(list);
    disphz(s, e.data(), static_cast<int>(e.size()), ComposeContext{*t, cv, &cache}, 30, 30);
    return file;
  };
  auto weight = [](const Surface& page, int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 120; ++x) sum += (255 - (page.pixel(x, y) & 0xFF)) / 255.0;
    return sum / (y1 - y0);
  };
  // The stem alone is as the atlas has it; in half the height, full across, it is thicker across
  // than alone (a smaller part to the font), not as thick as squeezed by its width alone (none).
  const auto alone = draw("1");
  const auto stacked = draw("3 2");
  const double w1 = weight(*alone, 40, 80), w3 = weight(*stacked, 35, 55);
  EXPECT_NEAR(w1, 4 * 60 / 55.0, 0.6);
  EXPECT_GT(w3 / w1, 1.1);
  EXPECT_LT(w3 / w1, 1.6);
  // A solid part at the box's edges: thickened, its ink stays inside the box.
  const auto solid = draw("4 2");
  EXPECT_EQ(inkIn(*solid, RectI{0, 0, 120, 30}), 0) << "above the box";
  EXPECT_EQ(inkIn(*solid, RectI{0, 0, 30, 120}), 0) << "left of it";
  EXPECT_EQ(inkIn(*solid, RectI{90, 0, 30, 120}), 0) << "right of it";
  EXPECT_GT(inkIn(*solid, RectI{30, 30, 60, 29}), 60 * 29 - 60);
}

TEST(FrameHollows, ATopRightFrameHoldsANarrowPartAtItsHollowsLeftEdge) {
  // Frame 7 has the hollow x 0.1 .. 0.9, y 0.3 .. 1 of its box: x 6 .. 54 of a 60-pixel box.
  // Part 1's atlas cell is inked in a strip a fifth as wide in its middle (x 22 .. 33 of 55), part
  // 2's all across. A top-right frame (class 3, 勹, 气) holds the narrow part against the hollow's
  // left edge, as a font draws 丿 in 氕; the wide part fills the hollow wherever it stands, and
  // the other frames keep the narrow part in the middle of the hollow.
  FormsFolder folder("1\tl\tx\t0\t0\t0\t40\t40\t0\t0\t5000\t10000\n");
  std::ofstream(folder.dir / "forms" / "hollows.txt", std::ios::binary) << "7\t1000\t3000\t9000\t10000\t5\n";
  PartForms forms;
  forms.load(folder.dir.string());
  auto t = exampleTables();
  setComponent(*t, 1, 2, 0);
  setComponent(*t, 2, 2, 0);
  Surface atlas(640, 640);
  atlas.clear();
  const RectI narrow = atlasWindow(1), wide = atlasWindow(2);
  atlas.fillRect(RectI{narrow.x + 22, narrow.y, 11, narrow.h}, kBlack);
  atlas.fillRect(wide, kBlack);
  struct Case {
    std::string what;
    int frameRel;
    std::string list;
    int inkFrom, inkTo;  // the columns the part's ink lies in (a pixel's leeway for thickening)
  } cases[] = {
      {"a top-right frame, a narrow part", 333, "7 1", 5, 17},
      {"a top-right frame, a wide part", 333, "7 2", 5, 55},
      {"a top-left frame, a narrow part", 233, "7 1", 24, 36},
      {"an all-round frame, a narrow part", 933, "7 1", 24, 36},
  };
  for (const Case& c : cases) {
    setComponent(*t, 7, 2, c.frameRel);
    const auto drawn = drawnWithForms(*t, atlas, forms, c.list);
    const Surface& file = *drawn;
    const int all = inkIn(file, RectI{0, 0, 120, 120});
    EXPECT_GT(all, 0) << c.what;
    EXPECT_EQ(inkIn(file, RectI{c.inkFrom, 0, c.inkTo - c.inkFrom, 120}), all) << c.what << ": ink outside its columns";
    EXPECT_GT(inkIn(file, RectI{c.inkFrom, 18, 3, 42}), 0) << c.what << ": no ink at its left edge";
  }
}

TEST(FrameHollows, AnEnclosedPartKeepsNearlyAllItsStrokeWeight) {
  // Component 1's atlas cell holds one upright stem, 4 of the cell's 55 pixels wide. Inside a
  // frame's hollow (x and y 0.2 .. 0.8 of the box) a font draws a part at nearly the frame's
  // weight: the stem keeps more of it there than beside another part in a box as narrow (0.6 of
  // the width: about the square root of that share), though less than drawn alone.
  FormsFolder folder("5\tl\tx\t0\t0\t0\t40\t40\t0\t0\t5000\t10000\n");
  std::ofstream(folder.dir / "forms" / "hollows.txt", std::ios::binary) << "7\t2000\t2000\t8000\t8000\t5\n";
  PartForms forms;
  forms.load(folder.dir.string());
  auto t = exampleTables();
  setComponent(*t, 1, 3, 0);
  setComponent(*t, 2, 2, 0);
  setComponent(*t, 7, 2, 922);
  Surface atlas(640, 640);
  atlas.clear();
  const RectI cell = atlasWindow(1);
  atlas.fillRect(RectI{cell.x + 24, cell.y, 4, cell.h}, kBlack);
  // The mean darkness across the rows 100 .. 140 of a 240-pixel box, in pixels.
  auto weight = [&](const std::string& list) {
    Surface file(300, 300);
    file.setFontSize(200);
    file.clear();
    Surface bghz(600, 600), file0(701, 701);
    Canvases cv{file, bghz, file0, {}};
    for (auto& z : cv.zg) z = &atlas;
    cv.forms = &forms;
    ComposeState s;
    const auto e = elements(list);
    disphz(s, e.data(), static_cast<int>(e.size()), ComposeContext{*t, cv, nullptr}, 0, 0);
    double sum = 0;
    for (int y = 100; y < 140; ++y)
      for (int x = 0; x < 300; ++x) sum += (255 - (file.pixel(x, y) & 0xFF)) / 255.0;
    return sum / 40;
  };
  const double alone = weight("1"), enclosed = weight("7 1"), beside = weight("1 2");
  EXPECT_NEAR(alone, 4 * 240 / 55.0, 1.0) << "alone, the stem as the atlas has it";
  EXPECT_GT(enclosed / alone, 0.86) << "enclosed";
  EXPECT_LT(enclosed / alone, 0.97) << "enclosed";
  EXPECT_LT(beside / alone, 0.83) << "beside another part, 0.6 of the width";
  EXPECT_GT(enclosed, beside + 1.0) << "the enclosed stem heavier than the squeezed one";
}

TEST(PartForms, AStackedPartWithoutAFormStandsAcrossWhereItsInkLiesInStacks) {
  // 3 over 4, both without forms, of equal densities: each gets half the column. 4 is solid
  // black in the atlas, 3 blank. In a 60-pixel box 4 fills rows 30..60, across as wide as its
  // learned width says (forms/widths.txt), else the whole width.
  auto t = exampleTables();
  setComponent(*t, 3, 2, 100);
  setComponent(*t, 4, 2, 100);
  const auto atlas = atlasPicture({4});
  struct Case {
    const char* widths;
    int x0, x1;  // where 4's ink lies across the box (pixels)
  } cases[] = {
      {"4\tb\t2500\t7500\t3\n4\t*\t1000\t9000\t4\n", 15, 45},  // learned at the bottom
      {"4\tt\t2500\t7500\t3\n4\t*\t5000\t10000\t4\n", 30, 60},  // learned elsewhere down: all of them
      {"4\t*\t2000\t6000\t1\n", 12, 36},                        // one donor will do
      {"", 0, 60},                                              // never seen stacked: the whole width
      {"4\tb\t7500\t2500\t3\n", 0, 60},                         // empty: skipped
      {"4\tb\t2500\t7500\t0\n", 0, 60},                         // no donor: skipped
      {"4\tl\t2500\t7500\t3\n", 0, 60},                         // not a stacked position: skipped
      {"3\tb\t2500\t7500\t3\n", 0, 60},                         // another part's
  };
  for (const Case& c : cases) {
    FormsFolder folder("");
    std::ofstream(folder.dir / "forms" / "density.txt", std::ios::binary) << "3\t100\n4\t100\n";
    std::ofstream(folder.dir / "forms" / "widths.txt", std::ios::binary) << "# element position x0 x1 donors\n"
                                                                          << c.widths;
    PartForms forms;
    forms.load(folder.dir.string());
    const auto drawn = drawnWithForms(*t, *atlas, forms, "3 4");
    const Surface& file = *drawn;
    // Rows 35..55, clear of the slot's edges; a column of the thickened part's rim either way.
    const int inside = c.x1 - c.x0 - 4;
    EXPECT_EQ(inkIn(file, RectI{c.x0 + 2, 35, inside, 20}), inside * 20) << c.widths << "the part";
    EXPECT_EQ(inkIn(file, RectI{0, 35, std::max(0, c.x0 - 2), 20}), 0) << c.widths << "left of it";
    EXPECT_EQ(inkIn(file, RectI{c.x1 + 2, 35, std::max(0, 60 - c.x1 - 2), 20}), 0) << c.widths << "right of it";
    EXPECT_EQ(inkIn(file, RectI{0, 0, 60, 25}), 0) << c.widths << "3 above, blank";
  }
  // The width a part stands at: at its position, else any position down; none across.
  FormsFolder folder("");
  std::ofstream(folder.dir / "forms" / "widths.txt", std::ios::binary) << "4\tb\t2500\t7500\t3\n4\t*\t1000\t9000\t4\n";
  PartForms forms;
  forms.load(folder.dir.string());
  ASSERT_NE(forms.width(4, 'b'), nullptr);
  EXPECT_DOUBLE_EQ(forms.width(4, 'b')->x0, 0.25);
  ASSERT_NE(forms.width(4, 't'), nullptr);
  EXPECT_DOUBLE_EQ(forms.width(4, 't')->x1, 0.9);
  EXPECT_EQ(forms.width(4, 'l'), nullptr);
  EXPECT_EQ(forms.width(4, 'r'), nullptr);
  EXPECT_EQ(forms.width(5, 'b'), nullptr);
}

TEST(PartForms, ACharacterHeldAsAPartIsDrawnFromItsOwnPicture) {
  // 啊 (B0A1) as a part: alone it fills the 60-pixel box, stacked over the blank component 2 the
  // box's top half, where it is squeezed and drawn thickened. Its own picture (position c) is the
  // sheet's black square; without one it is printed in bghz's font, which inks far less of its box.
  auto t = exampleTables();
  setComponent(*t, 2, 9, 0);
  const auto atlas = atlasPicture({});
  const int element = 0xB0A1 - 65536;
  const std::string own = std::to_string(element) + "\tc\tx\t0\t0\t0\t40\t40\t0\t0\t10000\t10000\n";
  const std::string elsewhere = std::to_string(element) + "\tt\tx\t0\t0\t0\t40\t40\t0\t0\t10000\t5000\n";
  struct Case {
    std::string index, list;
    RectI box;  // the character's box
    bool fromPicture;
  } cases[] = {
      {own, "#B0A1", {0, 0, 60, 60}, true},
      {own, "#B0A1 ': 2", {0, 0, 60, 30}, true},
      {elsewhere, "#B0A1", {0, 0, 60, 60}, false},  // a form for another place only
      {"", "#B0A1 ': 2", {0, 0, 60, 30}, false},
  };
  for (const Case& c : cases) {
    FormsFolder folder(c.index);
    PartForms forms;
    forms.load(folder.dir.string());
    const auto drawn = drawnWithForms(*t, *atlas, forms, c.list);
    const int area = c.box.w * c.box.h, ink = inkIn(*drawn, c.box);
    if (c.fromPicture) EXPECT_GT(ink, area * 9 / 10) << c.list << ": drawn from its picture";
    else EXPECT_LT(ink, area * 6 / 10) << c.list << ": printed in the font";
    EXPECT_GT(ink, 0) << c.list;
    EXPECT_EQ(inkIn(*drawn, RectI{0, c.box.h + 2, 60, std::max(0, 58 - c.box.h)}), 0) << c.list << ": nothing below";
  }
}
