// The high-resolution atlas: a component drawn larger than its standard cell comes from it when
// it is given (print, export); smaller ones, and every one without it (the screen), come from the
// standard atlas.
#include "compose/form.h"
#include "compose_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace mh;
using mh::testing::atlasPicture;
using mh::testing::elements;

namespace {

int inkPixels(const Surface& s) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) != kWhite;
  return n;
}

}  // namespace

TEST(MasterAtlas, LargeComponentsComeFromItOnlyWhereItIsGiven) {
  auto tables = mh::testing::exampleTables();
  std::vector<int> all;
  for (int i = 0; i < 100; ++i) all.push_back(i);
  auto standard = atlasPicture(all);  // every standard cell solid black
  Surface master(640 * kMasterScale, 640 * kMasterScale);  // every master cell white
  struct Case {
    double fontSize;
    bool masterGiven;
    bool inked;  // true: drawn from the standard atlas
  };
  const Case cases[] = {
      {20, true, true},     // a 24-pixel box: smaller than the 55 x 56 cell
      {40, true, true},     // 48 pixels: still smaller
      {60, true, false},    // 72 pixels: larger, from the master atlas
      {200, true, false},   // 240 pixels
      {200, false, true},   // no master atlas: the standard one, stretched
  };
  for (const Case& c : cases) {
    Surface file(300, 300), bghz(600, 600), file0(701, 701);
    file.setFontSize(c.fontSize);
    Canvases cv{file, bghz, file0, {}};
    for (auto& z : cv.zg) z = standard.get();
    if (c.masterGiven)
      for (auto& m : cv.master) m = &master;
    CellCache cache;
    ComposeState s;
    const auto e = elements("5");
    disphz(s, e.data(), static_cast<int>(e.size()), ComposeContext{*tables, cv, &cache}, 0, 0);
    EXPECT_EQ(inkPixels(file) > 0, c.inked) << "font size " << c.fontSize << (c.masterGiven ? " with" : " without")
                                             << " the master atlas";
  }
}

// ---- fine canvases: shapes and formulas drawn at the size of their box ----

namespace {

// Grey pixels (neither near white nor near black) among the inked ones.
double greyShare(const Surface& s) {
  int grey = 0, inked = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      const int v = static_cast<int>(s.pixel(x, y) & 0xFF);
      inked += v < 224;
      grey += v >= 32 && v < 224;
    }
  return inked ? double(grey) / inked : 1;
}

// The mean difference in grey between two surfaces of the same size.
double meanDifference(const Surface& a, const Surface& b) {
  double sum = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      sum += std::abs(static_cast<int>(a.pixel(x, y) & 0xFF) - static_cast<int>(b.pixel(x, y) & 0xFF));
  return sum / (a.width() * a.height());
}

// One character composed at a font size on a canvas of its box's size, as on the screen or on
// a fine canvas; master, where given, is every master atlas picture.
std::unique_ptr<Surface> composeAt(const std::string& list, double fontSize, bool fine, const Tables& tables,
                                   const Surface& atlas, const Surface* master = nullptr) {
  const int side = static_cast<int>(std::ceil(kBoxSize * hzscaleFor(fontSize)));
  auto file = std::make_unique<Surface>(side, side);
  file->setFontSize(fontSize);
  Surface bghz(600, 600), file0(701, 701);
  Canvases cv{*file, bghz, file0, {}};
  for (auto& z : cv.zg) z = &atlas;
  if (master)
    for (auto& m : cv.master) m = master;
  cv.fine = fine;
  CellCache cache;
  ComposeState s;
  const auto e = elements(list);
  disphz(s, e.data(), static_cast<int>(e.size()), ComposeContext{tables, cv, &cache}, 0, 0);
  return file;
}

}  // namespace

TEST(FineCanvas, ShapesAreFilledAtTheSizeOfTheirBoxInTheSamePlace) {
  auto tables = mh::testing::exampleTables();
  auto atlas = atlasPicture({});
  // A bar, a ring, a star, a wave: the same ink where the box is small (the 700-pixel canvas
  // shrunk is anti-aliased as well), and sharper edges where the box is larger than the canvas.
  for (const char* shape : {"'!5", "'@33", "'#23", "'$232"}) {
    const auto smallCoarse = composeAt(shape, 50, false, *tables, *atlas);
    const auto smallFine = composeAt(shape, 50, true, *tables, *atlas);
    EXPECT_GT(greyShare(*smallCoarse), 0.0) << shape;
    EXPECT_LT(meanDifference(*smallCoarse, *smallFine), 4.0) << shape << ": the fine shape is not where the screen has it";
    const auto largeCoarse = composeAt(shape, 1500, false, *tables, *atlas);
    const auto largeFine = composeAt(shape, 1500, true, *tables, *atlas);
    EXPECT_LT(meanDifference(*largeCoarse, *largeFine), 4.0) << shape;
    EXPECT_LT(greyShare(*largeFine), 0.6 * greyShare(*largeCoarse))
        << shape << ": fine " << greyShare(*largeFine) << ", enlarged " << greyShare(*largeCoarse);
  }
}

TEST(FineCanvas, FormulasArePaintedAtTheSizeOfTheirBoxFromTheMasterAtlas) {
  auto tables = mh::testing::exampleTables();
  auto atlas = atlasPicture({51});  // stroke A black, B white
  // [AB]: A on the left half, B on the right. Enlarged from the 80-pixel square, the edge
  // between them is a wide grey ramp; painted at the box's size it is one pixel.
  const auto coarse = composeAt("'[AB]", 1000, false, *tables, *atlas);
  const auto fine = composeAt("'[AB]", 1000, true, *tables, *atlas);
  auto greyRun = [](const Surface& s, int y) {
    int n = 0;
    for (int x = 0; x < s.width(); ++x) {
      const int v = static_cast<int>(s.pixel(x, y) & 0xFF);
      n += v > 16 && v < 240;
    }
    return n;
  };
  auto edge = [](const Surface& s, int y) {
    int x = 0;
    while (x < s.width() && (s.pixel(x, y) & 0xFF) < 128) ++x;
    return x;
  };
  const int y = coarse->height() / 2;
  ASSERT_GT(edge(*coarse, y), 0);
  EXPECT_NEAR(edge(*fine, y), edge(*coarse, y), 2.0) << "the edge moved";
  EXPECT_LE(greyRun(*fine, y), 2);
  EXPECT_GE(greyRun(*coarse, y), 5);
  EXPECT_LT(meanDifference(*coarse, *fine), 3.0);

  // With a master atlas the strokes come from it: a white one paints nothing.
  Surface whiteMaster(640 * kMasterScale, 640 * kMasterScale);
  const auto fromMaster = composeAt("'[AB]", 1000, true, *tables, *atlas, &whiteMaster);
  EXPECT_EQ(inkPixels(*fromMaster), 0);
  // The screen is given the master atlas where parts can be enlarged (a large size): a formula
  // drawn larger than its work window is painted from it there too, as crisp as on a fine canvas.
  EXPECT_EQ(inkPixels(*composeAt("'[AB]", 1000, false, *tables, *atlas, &whiteMaster)), 0)
      << "an enlarged formula on the screen paints from the master atlas";
  // One no larger than its work window keeps the screen's own drawing.
  EXPECT_GT(inkPixels(*composeAt("'[AB]", 60, false, *tables, *atlas, &whiteMaster)), 0)
      << "a formula within its work window paints from the standard atlas";
}
