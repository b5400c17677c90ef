#include "platform/surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace mh;

namespace {
int inkCount(const Surface& s, RectI r) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += s.pixel(x, y) != kWhite;
  return n;
}
}  // namespace

TEST(Surface, AndCopyOverlaysLikeInk) {
  Surface src(20, 20), dst(20, 20);
  src.fillRect({0, 0, 10, 20}, kBlack);   // left half black
  dst.fillRect({0, 0, 20, 10}, kBlack);   // top half black
  dst.copyFrom(src, {0, 0, 20, 20}, {0, 0, 20, 20}, RasterOp::And);
  EXPECT_EQ(dst.pixel(5, 15), kBlack);   // from the source
  EXPECT_EQ(dst.pixel(15, 5), kBlack);   // kept from the destination
  EXPECT_EQ(dst.pixel(15, 15), kWhite);  // white on white
}

TEST(Surface, InvertCopyInvertsTheDestinationOnly) {
  Surface src(10, 10), dst(10, 10);
  dst.fillRect({0, 0, 5, 10}, kBlack);
  dst.copyFrom(src, {0, 0, 10, 10}, {2, 0, 6, 10}, RasterOp::InvertDest);
  EXPECT_EQ(dst.pixel(0, 0), kBlack);
  EXPECT_EQ(dst.pixel(3, 0), kWhite);
  EXPECT_EQ(dst.pixel(6, 0), kBlack);
  EXPECT_EQ(dst.pixel(9, 0), kWhite);
}

TEST(Surface, ShrinkingCopyKeepsThinStrokes) {
  Surface big(700, 700), cell(18, 18);
  big.fillRect({347, 0, 5, 700}, kBlack);    // a 5-pixel vertical stroke
  big.fillRect({0, 200, 700, 5}, kBlack);    // and a horizontal one
  cell.copyFrom(big, {0, 0, 700, 700}, {0, 0, 18, 18}, RasterOp::And);
  EXPECT_GT(inkCount(cell, {8, 0, 3, 18}), 12) << "the vertical stroke left no ink";
  EXPECT_GT(inkCount(cell, {0, 4, 18, 3}), 12) << "the horizontal stroke left no ink";
}

TEST(Surface, DirectDrawingIsDiscardedByRetainedMode) {
  Surface s(10, 10);
  s.setRetained(false);
  s.invertRect({0, 0, 4, 4});
  EXPECT_EQ(s.screenPixel(1, 1), kBlack);
  EXPECT_EQ(s.pixel(1, 1), kWhite) << "direct drawing must not touch the retained image";
  s.setRetained(true);
  EXPECT_EQ(s.screenPixel(1, 1), kWhite);
}

TEST(Surface, PrintPutsTheTopLeftAtThePenAndAdvancesIt) {
  Surface s(200, 60);
  s.setFontSize(15);
  s.penX = 20;
  s.penY = 10;
  s.print(gbk("汉"));
  EXPECT_NEAR(s.penX, 40, 1.5) << "15 points are 20 pixels";
  EXPECT_EQ(inkCount(s, {0, 0, 19, 60}), 0);
  EXPECT_GT(inkCount(s, {20, 10, 20, 22}), 10);
  EXPECT_EQ(inkCount(s, {0, 0, 200, 9}), 0);
}

TEST(WindingFill, CrossingIsPaintedAndTheZeroRunAddsNothing) {
  Surface s(100, 100);
  // A square traced twice in the same direction (winding 2) then closed, followed by a run of
  // (0, 0) vertices as the vertex list leaves them.
  std::vector<PointI> pts = {{20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}, {80, 20}, {80, 80}, {20, 80}, {20, 20}};
  for (int i = 0; i < 30; ++i) pts.push_back({0, 0});
  s.fillPolygon(pts.data(), static_cast<int>(pts.size()));
  EXPECT_EQ(s.pixel(50, 50), kBlack);
  int outside = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x)
      if ((x < 20 || y < 20 || x > 80 || y > 80) && s.pixel(x, y) != kWhite) ++outside;
  EXPECT_EQ(outside, 0) << "the run to (0, 0) and back encloses nothing";

  // A ring: outer square clockwise, inner square counter-clockwise leaves a hole.
  Surface r(100, 100);
  std::vector<PointI> ring = {{10, 10}, {90, 10}, {90, 90}, {10, 90}, {10, 10},
                              {30, 30}, {30, 70}, {70, 70}, {70, 30}, {30, 30}, {10, 10}};
  r.fillPolygon(ring.data(), static_cast<int>(ring.size()));
  EXPECT_EQ(r.pixel(20, 50), kBlack);
  EXPECT_EQ(r.pixel(50, 50), kWhite);
}

namespace {
// The pixels of one line printed in the named font.
std::vector<Rgb> printed(const std::string& fontName) {
  Surface s(300, 50);
  s.setFontName(fromUtf8(fontName));
  s.setFontSize(24);
  s.penX = 5;
  s.penY = 5;
  s.print(gbk("汉字永 Ag"));
  std::vector<Rgb> px;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) px.push_back(s.pixel(x, y));
  return px;
}
}  // namespace

TEST(Surface, AFullFontNameTheSystemKnowsDrawsInThatFont) {
  const auto song = printed("宋体");
  const auto kai = printed("LXGW WenKai");
  const auto hei = printed("Noto Sans CJK SC");
  EXPECT_NE(kai, hei);
  EXPECT_NE(kai, song);
  EXPECT_NE(hei, song);
  // A name no installed font has draws exactly like the Song face.
  EXPECT_EQ(printed("No Such Font 12345"), song);
}

// A recording surface moves its pen exactly as a drawing one and leaves every pixel white.
TEST(Surface, RecordingMovesThePenAsDrawingDoesAndLeavesThePixels) {
  Surface drawn(300, 100), recorded(300, 100);
  recorded.setRecording(true);
  Surface src(10, 10);
  src.fillRect({0, 0, 10, 10}, kBlack);
  const PointI tri[] = {{0, 0}, {50, 0}, {0, 50}};
  int changes = 0;
  recorded.changed = [&] { ++changes; };
  for (Surface* s : {&drawn, &recorded}) {
    s->setFontSize(15);
    s->penX = 5, s->penY = 5;
    s->print(gbk("墨衡 ab"));
    s->printWithin(gbk("W"), 3);
    s->setRetained(false);  // direct drawing, as the highlight does
    s->print(gbk("x"), true);
    s->setRetained(true);
    s->clear();
    s->line(0, 90, 200, 90);
    s->copyFrom(src, {0, 0, 10, 10}, {100, 50, 20, 20}, RasterOp::Copy);
    s->invertRect({150, 50, 20, 20});
    s->fillRect({200, 50, 20, 20}, kBlack);
    s->fillPolygon(tri, 3);
  }
  EXPECT_EQ(recorded.penX, drawn.penX);
  EXPECT_EQ(recorded.penY, drawn.penY);
  EXPECT_GT(inkCount(drawn, {0, 0, 300, 100}), 0);
  EXPECT_EQ(inkCount(recorded, {0, 0, 300, 100}), 0);
  EXPECT_EQ(recorded.drawCalls, 9);
  EXPECT_EQ(changes, 11) << "a window showing it still hears of every call";
  EXPECT_EQ(drawn.drawCalls, 0);
}

// Drawing in part: the rows a drawing may change, the rows it reached, and the image's revision
// that tells a kept drawing whether the image is still what it left.
namespace {
struct DrawingCall {
  const char* what;
  std::function<void(Surface&)> draw;
};
std::vector<DrawingCall> drawingCalls() {
  static Surface picture(8, 8);
  picture.fillRect({0, 0, 8, 8}, kBlack);
  return {
      {"print", [](Surface& s) { s.penX = 10; s.penY = 30; s.setFontSize(20); s.print(gbk("字")); }},
      {"print a string", [](Surface& s) { s.penX = 10; s.penY = 30; s.print(gbk("字字")); }},
      {"print within", [](Surface& s) { s.penX = 10; s.penY = 30; s.setFontSize(30); s.printWithin(u"W", 6); }},
      {"line", [](Surface& s) { s.line(5, 28, 60, 70); }},
      {"fill", [](Surface& s) { s.fillRect({4, 33, 30, 20}, kBlack); }},
      {"copy", [](Surface& s) { s.copyFrom(picture, {0, 0, 8, 8}, {3.5, 31.25, 40, 30}, RasterOp::And); }},
      {"invert", [](Surface& s) { s.invertRect({2, 35, 50, 10}); }},
      {"polygon", [](Surface& s) {
         const PointI pts[] = {{5, 29}, {70, 40}, {20, 75}};
         s.fillPolygon(pts, 3);
       }},
  };
}
}  // namespace

TEST(Surface, EveryDrawingCallStaysInItsReportedRowsAndWithinTheLimit) {
  for (const auto& call : drawingCalls()) {
    Surface whole(100, 100), part(100, 100);
    whole.resetInk();
    call.draw(whole);
    ASSERT_TRUE(whole.inked()) << call.what;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (whole.pixel(x, y) != kWhite) {
          EXPECT_GE(y, whole.inkTop()) << call.what;
          EXPECT_LT(y, whole.inkBottom()) << call.what;
        }
    // Limited to rows 40..50 the call changes those rows as it does unlimited, and no others.
    part.limitRows(40, 50);
    call.draw(part);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        ASSERT_EQ(part.pixel(x, y), y >= 40 && y < 50 ? whole.pixel(x, y) : kWhite) << call.what << " at " << x << "," << y;
    // clear() clears only the limited rows.
    whole.limitRows(40, 50);
    whole.clear();
    EXPECT_EQ(inkCount(whole, {0, 40, 100, 10}), 0) << call.what;
  }
}

TEST(Surface, TheRevisionChangesWithEveryChangeOfTheRetainedImageOnly) {
  for (const auto& call : drawingCalls()) {
    Surface s(100, 100);
    long long before = s.imageRevision();
    call.draw(s);
    EXPECT_NE(s.imageRevision(), before) << call.what;
    // Drawing on the screen only leaves the retained image as it was.
    s.setRetained(false);
    before = s.imageRevision();
    call.draw(s);
    EXPECT_EQ(s.imageRevision(), before) << call.what << " in direct mode";
    s.setRetained(true);
    EXPECT_EQ(s.imageRevision(), before) << call.what << " back in retained mode";
  }
  Surface s(10, 10);
  long long before = s.imageRevision();
  s.clear();
  EXPECT_NE(s.imageRevision(), before) << "clear";
  before = s.imageRevision();
  s.resize(20, 20);
  EXPECT_NE(s.imageRevision(), before) << "resize";
  before = s.imageRevision();
  (void)s.pixel(1, 1);
  (void)s.screenPixel(1, 1);
  EXPECT_EQ(s.imageRevision(), before) << "reading";
}
