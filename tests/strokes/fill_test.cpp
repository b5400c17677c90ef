// Filling outlines on the glyph canvas: the winding rule, the (0, 0) run, holes, clearing.
#include "strokes/outline.h"
#include "strokes/txdrw.h"

#include <gtest/gtest.h>

#include <string>

namespace mh {
namespace {

GText ascii(const char* s) {
  GText t;
  for (; *s; ++s) t.push_back(static_cast<unsigned char>(*s));
  return t;
}

int blackPixels(const Surface& s) {
  int n = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) n += s.pixel(x, y) == kBlack;
  return n;
}

// The first pixel where two canvases differ, or an empty string.
std::string firstDifference(const Surface& a, const Surface& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return std::to_string(x) + "," + std::to_string(y);
  return "";
}

class GlyphCanvas : public ::testing::Test {
 protected:
  Surface file0{kGlyphCanvasSize, kGlyphCanvasSize};
  Surface reference{kGlyphCanvasSize, kGlyphCanvasSize};
};

TEST_F(GlyphCanvas, TheRunOfOriginSlotsAddsNothing) {
  // Filling all 280 vertices paints exactly what the outline alone (slots 0 to last) paints:
  // no wedge towards the top-left corner.
  for (const char* d : {"!", "!1", "!7258", "@", "@5", "@6932", "@993", "&11", "&01", "&52", "$",
                        "$3221", "#011", "#01", "#521", "#2221", "~2QX", "~7QX", "~2QX0Ai",
                        "~81q8x1", "%60505050505", "%01234567890"}) {
    SCOPED_TRACE(d);
    txdrw(ascii(d), file0);
    const Outline o = buildOutline(d);
    reference.clear();
    reference.fillPolygon(o.vertex.data(), o.last + 1, kBlack);
    EXPECT_EQ(firstDifference(file0, reference), "");
    EXPECT_GT(blackPixels(file0), 0);
  }
}

TEST_F(GlyphCanvas, TheBarPaintsItsRectangle) {
  txdrw(ascii("!"), file0);
  // 593 x 33 units around the centre line y = 350.
  const int n = blackPixels(file0);
  EXPECT_GT(n, 19000);
  EXPECT_LT(n, 20100);
  EXPECT_EQ(file0.pixel(350, 350), kBlack);
  EXPECT_EQ(file0.pixel(60, 350), kBlack);
  EXPECT_EQ(file0.pixel(350, 330), kWhite);
  EXPECT_EQ(file0.pixel(40, 350), kWhite);
  EXPECT_EQ(file0.pixel(100, 100), kWhite);
}

TEST_F(GlyphCanvas, CrossingBandsArePaintedUnderTheWindingRule) {
  // "#521": a diamond band and an upright square band. Where they cross the winding number is
  // 2; the even-odd rule would leave those spots white.
  txdrw(ascii("#521"), file0);
  for (auto [x, y] : {std::pair{550, 267}, {150, 267}, {550, 433}, {150, 433}, {267, 150}, {433, 550}})
    EXPECT_EQ(file0.pixel(x, y), kBlack) << x << "," << y;
  EXPECT_EQ(file0.pixel(350, 150), kBlack);  // the square band alone
  EXPECT_EQ(file0.pixel(350, 68), kBlack);   // the diamond band alone, near its top corner
  EXPECT_EQ(file0.pixel(350, 350), kWhite);  // inside both bands
  EXPECT_EQ(file0.pixel(350, 250), kWhite);
}

TEST_F(GlyphCanvas, ARingsHoleStaysWhite) {
  txdrw(ascii("@5"), file0);  // radius 275 to 300
  EXPECT_EQ(file0.pixel(350, 350), kWhite);
  EXPECT_EQ(file0.pixel(350 + 200, 350), kWhite);
  EXPECT_EQ(file0.pixel(350 + 270, 350), kWhite);
  EXPECT_EQ(file0.pixel(350 + 287, 350), kBlack);
  EXPECT_EQ(file0.pixel(350, 350 - 287), kBlack);
  EXPECT_EQ(file0.pixel(350 - 287, 350), kBlack);
  EXPECT_EQ(file0.pixel(350 + 310, 350), kWhite);

  txdrw(ascii("@"), file0);  // the solid dot has no hole
  EXPECT_EQ(file0.pixel(350, 350), kBlack);
  EXPECT_EQ(file0.pixel(390, 350), kBlack);
  EXPECT_EQ(file0.pixel(410, 350), kWhite);

  txdrw(ascii("#311"), file0);  // hexagon ring
  EXPECT_EQ(file0.pixel(350, 350), kWhite);
  EXPECT_EQ(file0.pixel(350, 65), kBlack);
}

TEST_F(GlyphCanvas, AnInnerEdgeOutsideTheRingIsPaintedToo) {
  // "@60095": the inner circle is moved 270 to the right; where it leaves the outer circle its
  // winding number is -1, and that part is painted.
  txdrw(ascii("@60095"), file0);
  EXPECT_EQ(file0.pixel(690, 350), kBlack);
  EXPECT_EQ(file0.pixel(100, 350), kBlack);   // the thick left side of the band
  EXPECT_EQ(file0.pixel(500, 350), kWhite);   // inside both circles
}

TEST_F(GlyphCanvas, DescriptorsThatBuildNothingLeaveTheCanvasWhite) {
  for (const char* d : {"", "Z", "Z123", "A12", " !", "~", "~2", "~Q", "~2Q", "&1", "#001", "#0",
                        "#5", "@6", "@69", "@7"}) {
    SCOPED_TRACE(std::string("[") + d + "]");
    txdrw(ascii("!"), file0);  // the previous stroke must not remain
    txdrw(ascii(d), file0);
    EXPECT_EQ(blackPixels(file0), 0);
  }
}

TEST_F(GlyphCanvas, ABreakAsTheLastKnotPaintsNoSpike) {
  // The break leaves its marker (-10000, -10000) in the outline (smoothing spreads it over the
  // slots around it); the way out to it and back runs over the same points, so the fill equals
  // that of the outline with those far points left out.
  for (const char* d : {"~2QX0", "~7QX0", "~7Aq0", "~1A1Xx0"}) {
    SCOPED_TRACE(d);
    Outline o = buildOutline(d);
    int far = 0;
    for (int i = 1; i <= o.last; ++i) {
      if (o.vertex[i].x < -500) {
        o.vertex[i] = o.vertex[i - 1];
        ++far;
      }
    }
    ASSERT_GT(far, 0);
    txdrw(ascii(d), file0);
    reference.clear();
    reference.fillPolygon(o.vertex.data(), kFillVertices, kBlack);
    EXPECT_EQ(firstDifference(file0, reference), "");
    EXPECT_GT(blackPixels(file0), 0);
  }
  // Nothing of "~7QX0" lies beyond its band around x = 350.
  txdrw(ascii("~7QX0"), file0);
  for (int y = 0; y < kGlyphCanvasSize; ++y) {
    for (int x = 0; x < kGlyphCanvasSize; ++x) {
      if (x < 300 || x > 400 || y > 660) {
        ASSERT_EQ(file0.pixel(x, y), kWhite) << x << "," << y;
      }
    }
  }
}

TEST_F(GlyphCanvas, ASubStrokeAfterABreakIsDrawnApartFromTheFirst) {
  // "~7QX0Ai": a vertical stroke and a horizontal one at the top, joined by a link of no width.
  txdrw(ascii("~7QX0Ai"), file0);
  EXPECT_EQ(file0.pixel(350, 400), kBlack);  // vertical stroke
  EXPECT_EQ(file0.pixel(200, 50), kBlack);   // horizontal stroke
  EXPECT_EQ(file0.pixel(500, 50), kBlack);
  EXPECT_EQ(file0.pixel(250, 350), kWhite);  // where the link runs
  EXPECT_EQ(file0.pixel(200, 200), kWhite);
}

TEST_F(GlyphCanvas, TheDrawingIsKeptInTheRetainedImage) {
  // The hand-off reads the retained image; a canvas left in direct mode must still receive it.
  file0.setRetained(false);
  txdrw(ascii("@"), file0);
  EXPECT_TRUE(file0.retained());
  EXPECT_EQ(file0.pixel(350, 350), kBlack);
}

TEST(GlyphHandOff, TheCanvasHoldsTheWholeWindowTheCompositionCopies) {
  // The composition copies the window from (1, 1), 700 x 700, into a cell's box with AND.
  StrokeState strokes;
  ASSERT_GE(strokes.file0.width(), kGlyphWindow.x + kGlyphWindow.w);
  ASSERT_GE(strokes.file0.height(), kGlyphWindow.y + kGlyphWindow.h);
  txdrw(ascii("@"), strokes.file0);  // dot of radius 50 around (350, 350)
  Surface file(200, 200);
  file.fillRect(RectI{0, 0, 200, 200}, kWhite);
  file.fillRect(RectI{0, 190, 200, 10}, kBlack);  // earlier ink below the box
  file.copyFrom(strokes.file0, kGlyphWindow, RectF{0, 0, 200, 200}, RasterOp::And);
  EXPECT_EQ(file.pixel(100, 100), kBlack);  // the dot, shrunk to radius about 14
  EXPECT_EQ(file.pixel(100, 80), kWhite);
  EXPECT_EQ(file.pixel(20, 195), kBlack);   // white parts of the canvas cover nothing
}

}  // namespace
}  // namespace mh
