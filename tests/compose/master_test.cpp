// The high-resolution atlas: a component drawn larger than its standard cell comes from it when
// it is given (print, export); smaller ones, and every one without it (the screen), come from the
// standard atlas.
#include "compose/form.h"
#include "compose_fixture.h"

#include <gtest/gtest.h>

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
