#include "platform/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// ---- the fine picture of a denser screen ----

namespace {
// The fine picture's pixel in its own pixels.
bool fineDark(const Surface& s, int x, int y) { return (s.finePixel(x, y) & 0xFF) < 0x80; }

// Grey pixels (neither near white nor near black) among the inked ones, in a rectangle of the
// fine picture; or of the surface's pixels enlarged by ratio when fine is false.
double greyShare(const Surface& s, int ratio, bool fine) {
  int grey = 0, inked = 0;
  for (int y = 0; y < s.height() * ratio; ++y)
    for (int x = 0; x < s.width() * ratio; ++x) {
      const int v = static_cast<int>((fine ? s.finePixel(x, y) : s.pixel(x / ratio, y / ratio)) & 0xFF);
      inked += v < 224;
      grey += v >= 32 && v < 224;
    }
  return inked ? double(grey) / inked : 0;
}
}  // namespace

TEST(FinePicture, EveryDrawingCallLandsOnTheSamePlaceAtTwiceTheResolution) {
  // The surface's own pixels are those of a surface with no fine picture; the fine picture of
  // aliased drawing is those pixels enlarged, pixel for pixel, in retained and direct mode.
  struct Case {
    const char* what;
    void (*draw)(Surface&);
  } cases[] = {
      {"fillRect", [](Surface& s) { s.fillRect({3, 4, 7, 5}, kBlack); }},
      {"line", [](Surface& s) { s.line(2, 10, 25, 10); s.line(12, 1, 12, 20); }},
      {"invertRect", [](Surface& s) { s.fillRect({0, 0, 10, 30}, kBlack); s.invertRect({5, 5, 12, 7}); }},
      {"direct invert", [](Surface& s) { s.setRetained(false); s.invertRect({4, 2, 9, 9}); }},
      {"cleared", [](Surface& s) { s.fillRect({0, 0, 30, 30}, kBlack); s.clear(); s.fillRect({1, 1, 2, 2}, kBlack); }},
  };
  for (const Case& c : cases) {
    Surface plain(30, 24), fine(30, 24);
    fine.setPixelRatio(2);
    c.draw(plain);
    c.draw(fine);
    int differ = 0, fineDiffer = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 30; ++x) {
        differ += plain.pixel(x, y) != fine.pixel(x, y) || plain.screenPixel(x, y) != fine.screenPixel(x, y);
        for (int d = 0; d < 4; ++d)
          fineDiffer += fine.finePixel(2 * x + d % 2, 2 * y + d / 2) != fine.screenPixel(x, y);
      }
    EXPECT_EQ(differ, 0) << c.what << ": the pixels changed under a fine picture";
    EXPECT_EQ(fineDiffer, 0) << c.what << ": the fine picture is not the pixels at twice the size";
  }
}

TEST(FinePicture, DirectDrawingIsDiscardedByRetainedModeThereToo) {
  Surface s(10, 10);
  s.setPixelRatio(2);
  s.setRetained(false);
  s.invertRect({0, 0, 4, 4});
  EXPECT_TRUE(fineDark(s, 7, 7));
  s.setRetained(true);
  EXPECT_FALSE(fineDark(s, 7, 7));
}

TEST(FinePicture, TextIsDrawnAtTheFineResolutionNotEnlarged) {
  Surface s(120, 40);
  s.setPixelRatio(2);
  s.setFontSize(15);
  s.penX = 10;
  s.penY = 5;
  s.print(gbk("汉字墨"));
  // The same ink in the same place: the fine ink's extent is the pixels' extent doubled.
  auto extent = [&](bool fine) {
    RectI r{1 << 20, 1 << 20, 0, 0};
    int right = -1, bottom = -1;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 240; ++x) {
        const bool ink = fine ? fineDark(s, x, y) : (s.pixel(x / 2, y / 2) & 0xFF) < 0x80;
        if (!ink) continue;
        r.x = std::min(r.x, x), r.y = std::min(r.y, y);
        right = std::max(right, x), bottom = std::max(bottom, y);
      }
    r.w = right - r.x + 1, r.h = bottom - r.y + 1;
    return r;
  };
  const RectI coarse = extent(false), fine = extent(true);
  EXPECT_NEAR(fine.x, coarse.x, 3);
  EXPECT_NEAR(fine.y, coarse.y, 3);
  EXPECT_NEAR(fine.x + fine.w, coarse.x + coarse.w, 3);
  EXPECT_NEAR(fine.y + fine.h, coarse.y + coarse.h, 3);
  // Enlarged pixels keep their grey edges at twice the width; glyphs drawn fine have edges one
  // fine pixel wide, so fewer of their inked pixels are grey.
  const double fineGrey = greyShare(s, 2, true), coarseGrey = greyShare(s, 2, false);
  EXPECT_LT(fineGrey, coarseGrey * 0.8) << "fine " << fineGrey << ", enlarged " << coarseGrey;
}

TEST(FinePicture, CopiesComeFromTheSourcesFinePictureWhereItHasOne) {
  // A source whose fine picture holds a one-fine-pixel line that its pixels cannot show.
  Surface src(10, 10), dst(20, 20), plainDst(20, 20);
  src.setPixelRatio(2);
  dst.setPixelRatio(2);
  plainDst.setPixelRatio(2);
  Surface detail(2, 2);  // a fine picture made elsewhere: black in its top-left fine pixel only
  detail.fillRect({0, 0, 1, 1}, kBlack);
  src.drawFine(detail, RectF{4, 4, 1, 1});
  EXPECT_TRUE(fineDark(src, 8, 8));
  EXPECT_FALSE(fineDark(src, 9, 9));
  EXPECT_EQ(src.pixel(4, 4), kWhite) << "drawFine touches the fine picture only";
  dst.copyFrom(src, {0, 0, 10, 10}, {5, 5, 10, 10}, RasterOp::And);
  EXPECT_TRUE(fineDark(dst, 18, 18));
  EXPECT_FALSE(fineDark(dst, 19, 19));
  EXPECT_FALSE(fineDark(dst, 19, 18));
  // With fine drawing off only the pixels are drawn.
  plainDst.setFineDrawing(false);
  plainDst.fillRect({0, 0, 5, 5}, kBlack);
  EXPECT_EQ(plainDst.pixel(2, 2), kBlack);
  EXPECT_FALSE(fineDark(plainDst, 4, 4));
}

TEST(FinePicture, RatioOneKeepsNoneAndAFreshRatioStartsFromThePixels) {
  Surface s(10, 10);
  s.fillRect({2, 2, 3, 3}, kBlack);
  EXPECT_EQ(s.finePixel(3, 3), kBlack) << "with no fine picture its pixel is the surface's";
  s.setPixelRatio(2);
  EXPECT_TRUE(fineDark(s, 5, 5));
  EXPECT_FALSE(fineDark(s, 11, 11));
  s.setPixelRatio(1);
  EXPECT_EQ(s.finePixel(12, 12), kWhite) << "out of the surface";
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
    // clear() clears only the limited rows, in either mode, and leaves every other row as it was.
    for (bool retained : {true, false}) {
      Surface cleared(100, 100);
      cleared.setRetained(retained);
      call.draw(cleared);
      cleared.limitRows(40, 50);
      cleared.clear();
      for (int y = 40; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
          ASSERT_EQ(retained ? cleared.pixel(x, y) : cleared.screenPixel(x, y), kWhite) << call.what << " at " << x << "," << y;
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
          if (y < 40 || y >= 50)
            ASSERT_EQ(retained ? cleared.pixel(x, y) : cleared.screenPixel(x, y), whole.pixel(x, y))
                << call.what << " at " << x << "," << y;
    }
  }
}

// The window repaints only the area the surface reports as changed: every pixel a call changed
// lies in it, and it is no larger than the call's ink with its margin.
TEST(Surface, EveryDrawingCallReportsTheAreaItChanged) {
  for (const auto& call : drawingCalls()) {
    Surface s(100, 100);
    RectI area;
    ASSERT_EQ(s.takeChanged(area), Surface::Change::Nothing) << call.what;
    call.draw(s);
    ASSERT_EQ(s.takeChanged(area), Surface::Change::Area) << call.what;
    int inkLeft = 100, inkRight = -1;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x)
        if (s.pixel(x, y) != kWhite) {
          ASSERT_TRUE(x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h)
              << call.what << ": " << x << "," << y << " changed outside " << area.x << "," << area.y << " " << area.w << "x" << area.h;
          inkLeft = std::min(inkLeft, x);
          inkRight = std::max(inkRight, x);
        }
    EXPECT_LE(area.w, inkRight - inkLeft + 1 + 8) << call.what;
    EXPECT_EQ(s.takeChanged(area), Surface::Change::Nothing) << call.what << ": asking forgets it";
    // Limited rows: nothing beyond them is reported.
    Surface part(100, 100);
    part.limitRows(40, 50);
    call.draw(part);
    if (part.takeChanged(area) == Surface::Change::Area) {
      EXPECT_GE(area.y, 40) << call.what;
      EXPECT_LE(area.y + area.h, 50) << call.what;
    }
  }
  // A new size is a change of the whole picture; clearing a blank one changes nothing.
  Surface s(100, 100);
  RectI area;
  s.clear();
  EXPECT_EQ(s.takeChanged(area), Surface::Change::Nothing);
  s.resize(80, 80);
  EXPECT_EQ(s.takeChanged(area), Surface::Change::Whole);
}

// Clearing fills only what drawing reached since the rows were last cleared, and the window
// repaints only that: a page turned to a short page is not sent to the display whole. The
// picture comes out blank all the same, the fine picture of a denser screen too.
TEST(Surface, ClearingFillsWhatDrawingReachedAndReportsOnlyThat) {
  for (const auto& call : drawingCalls())
    for (double ratio : {1.0, 2.0})
      for (bool limited : {false, true}) {
        const std::string what = std::string(call.what) + " at ratio " + std::to_string(ratio) + (limited ? ", rows 0..60" : "");
        Surface s(100, 100);
        s.setPixelRatio(ratio);
        s.clear();  // enlarged from the coarse picture, the fine one is filled whole once
        call.draw(s);
        s.fillRect({70, 90, 5, 5}, kBlack);  // a second, distant reach: the area holds both
        RectI area;
        (void)s.takeChanged(area);
        std::vector<PointI> inked;
        for (int y = 0; y < 100; ++y)
          for (int x = 0; x < 100; ++x)
            if (s.pixel(x, y) != kWhite) inked.push_back({x, y});
        ASSERT_FALSE(inked.empty()) << what;
        if (limited) s.limitRows(0, 60);
        s.clear();
        s.limitRows(0, 0);
        ASSERT_EQ(s.takeChanged(area), Surface::Change::Area) << what;
        int right = 0;
        for (PointI p : inked) {
          if (limited && p.y >= 60) {
            EXPECT_NE(s.pixel(p.x, p.y), kWhite) << what << ": outside the limit at " << p.x << "," << p.y;
            continue;
          }
          right = std::max(right, p.x + 1);
          ASSERT_TRUE(p.x >= area.x && p.x < area.x + area.w && p.y >= area.y && p.y < area.y + area.h)
              << what << ": " << p.x << "," << p.y << " cleared outside " << area.x << "," << area.y << " " << area.w << "x" << area.h;
        }
        // A call reaches its box on every row it crosses: a slanted line inside a limit may reach
        // further right there than its ink does.
        if (!limited) EXPECT_LE(area.x + area.w, right + 8) << what;
        const int fineSize = static_cast<int>(100 * ratio);
        for (int y = 0; y < (limited ? 60 : 100); ++y)
          for (int x = 0; x < 100; ++x) ASSERT_EQ(s.pixel(x, y), kWhite) << what << " at " << x << "," << y;
        for (int y = 0; y < (limited ? static_cast<int>(60 * ratio) : fineSize); ++y)
          for (int x = 0; x < fineSize; ++x)
            ASSERT_EQ(s.finePixel(x, y), kWhite) << what << ": fine picture at " << x << "," << y;
        if (limited) continue;
        const long long before = s.imageRevision();
        s.clear();
        EXPECT_EQ(s.takeChanged(area), Surface::Change::Nothing) << what << ": cleared twice";
        EXPECT_NE(s.imageRevision(), before) << what;
      }
  // A picture loaded, or another background: what the surface holds is not what drawing made of
  // a blank picture, and clearing fills and repaints all of it.
  const std::string path = ::testing::TempDir() + "clear_loaded.png";
  Surface dark(20, 20);
  dark.fillRect({0, 0, 20, 20}, kBlack);
  ASSERT_TRUE(dark.savePng(path));
  Surface loaded(5, 5);
  ASSERT_TRUE(loaded.loadPicture(path));
  RectI area;
  (void)loaded.takeChanged(area);
  loaded.clear();
  EXPECT_EQ(loaded.takeChanged(area), Surface::Change::Whole);
  EXPECT_EQ(loaded.pixel(19, 19), kWhite);
  Surface ground(20, 20);
  ground.setBackground(0x336699);
  ground.clear();
  EXPECT_EQ(ground.takeChanged(area), Surface::Change::Whole);
  EXPECT_EQ(ground.pixel(19, 19), 0x336699u);
}

// Rows drawn again between beginCompare and endCompare count as changed only where their pixels
// came out different: a line drawn again as it was is no change.
TEST(Surface, ComparedRowsReportOnlyThePixelsThatCameOutDifferent) {
  Surface s(200, 60);
  auto line = [&](const GText& text) {
    s.limitRows(10, 40);
    s.clear();
    s.penX = 10;
    s.penY = 12;
    for (Code c : text) s.print(GText(1, c), false);
    s.limitRows(0, 0);
  };
  RectI area;
  line(gbk("白日依山尽"));
  s.fillRect({150, 50, 5, 5}, kBlack);  // noted before the comparison: kept
  s.takeChanged(area);
  s.fillRect({150, 50, 5, 5}, kBlack);
  s.beginCompare(10, 40);
  line(gbk("白日依山尽"));
  s.endCompare();
  ASSERT_EQ(s.takeChanged(area), Surface::Change::Area);
  EXPECT_EQ(area.y, 50) << "the same line drawn again is no change; the square before it stays";
  s.beginCompare(10, 40);
  line(gbk("白日衣山尽"));
  s.endCompare();
  ASSERT_EQ(s.takeChanged(area), Surface::Change::Area);
  const double third = 10 + 2 * s.textWidth(gbk("白"));
  EXPECT_GE(area.x, third - 2) << "the first two characters are as they were";
  EXPECT_LE(area.x + area.w, third + s.textWidth(gbk("衣")) + 3) << "so are the last two";
  EXPECT_GE(area.y, 10);
  EXPECT_LE(area.y + area.h, 40);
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

TEST(FinePicture, DrawingInPartStaysInTheLimitedRowsThereToo) {
  // A page drawn again in part on a denser screen: the fine picture changes in the limited rows
  // exactly as unlimited drawing changes them, and nowhere else; clear() clears only them.
  for (const auto& call : drawingCalls()) {
    Surface whole(100, 100), part(100, 100);
    whole.setPixelRatio(2);
    part.setPixelRatio(2);
    call.draw(whole);
    part.limitRows(40, 50);
    call.draw(part);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        ASSERT_EQ(part.finePixel(x, y), y >= 80 && y < 100 ? whole.finePixel(x, y) : kWhite)
            << call.what << " at " << x << "," << y;
    whole.limitRows(40, 50);
    whole.clear();
    for (int y = 80; y < 100; ++y)
      for (int x = 0; x < 200; ++x) ASSERT_EQ(whole.finePixel(x, y), kWhite) << call.what << " cleared";
  }
}

TEST(FinePicture, ANewRatioCountsAsAChangeOfTheImage) {
  // A page kept from before must be drawn again at the new resolution.
  Surface s(10, 10);
  const long long before = s.imageRevision();
  s.setPixelRatio(2);
  EXPECT_NE(s.imageRevision(), before);
}
