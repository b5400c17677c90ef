// Printing a character from the glyph cache draws the same pixels as drawing its text, in every
// font name the documents use, at the sizes the size markers set and at fractional pens.
#include "platform/glyph_cache.h"
#include "platform/surface_qt.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cmath>
#include <string>

using namespace mh;

namespace {

// What printing drew before the cache: the text itself, its em box's top at the pen.
QImage drawnAsText(const QFont& font, const QString& s, double x, double y, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(Qt::white);
  QFontMetricsF fm(font, &img);
  QPainter p(&img);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPointF(x, y + baselineOffset(font, fm)), s);
  return img;
}

QString unicodeOf(Code c) {
  const char32_t u = toUnicode(c);
  return QString::fromUcs4(&u, 1);
}

}  // namespace

TEST(GlyphCache, PrintedCharactersMatchTheDrawnText) {
  // Latin letters (a proportional fallback face), punctuation, the paragraph mark, common and
  // rare ideographs, full-width forms, and characters some faces lack (drawn by a fallback).
  const GText chars = GText(u"Wgjq|@%") + gbk("↙春眠觉龘鬱，。（「※①ⅷ丂亐乛");
  const char* names[] = {"宋体", "楷体_GB2312", "隶书", "黑体"};
  const double sizes[] = {10, 15, 22.5, 50.625, 9 * 1.5};
  const double pens[] = {20, 31.25, 42.5, 53.7, 20.1};
  int compared = 0;
  for (const char* name : names) {
    for (double size : sizes) {
      Surface s(160, 120);
      s.setFontName(gbk(name));
      s.setFontSize(size);
      for (Code c : chars) {
        for (double x : pens) {
          const double y = 10.5 + std::fmod(x, 3.0);
          s.clear();
          s.penX = x;
          s.penY = y;
          s.print(GText(1, c));
          const QImage want = drawnAsText(fontFor(gbk(name), size), unicodeOf(c), x, y, 160, 120);
          ASSERT_EQ(retainedImage(s), want) << name << " " << size << " pt, character " << std::hex << int(c) << std::dec
                                            << " at x " << x;
          // A second print of the same character comes from the cache and draws the same.
          s.clear();
          s.penX = x;
          s.penY = y;
          s.print(GText(1, c));
          ASSERT_EQ(retainedImage(s), want) << name << " " << size << " pt, character " << std::hex << int(c) << " again";
          ++compared;
        }
      }
    }
  }
  EXPECT_EQ(compared, 4 * 5 * static_cast<int>(chars.size()) * 5);
}

// A character printed again is copied from what its first drawings made, but only onto the plain
// background it was made on: over other ink, on another background, in either mode and at
// every size it draws the pixels drawing the text there would.
TEST(GlyphCache, ACharacterPrintedAgainDrawsAsTheTextOnAnyBackgroundAndOverInk) {
  struct Case {
    const char* what;
    Rgb background;
    RectI under;  // a square of grey under part of the character (none when empty)
    bool retained;
  };
  const Case cases[] = {
      {"white page", kWhite, {}, true},
      {"white page, drawn directly", kWhite, {}, false},
      {"another background", 0xF0E8D0, {}, true},
      {"grey under the left half", kWhite, {20, 0, 12, 120}, true},
      {"grey touching only the margin", kWhite, {0, 0, 19, 120}, true},
  };
  const GText chars = GText(u"Wg|") + gbk("春龘，↙");
  for (const Case& k : cases) {
    for (double size : {10.5, 15.0, 22.5, 33.75}) {
      // Pens between the 64ths glyphs are placed in, and on the half-way point between two.
      for (double x : {20.0, 20.25, 31.5, 53.7, 20.0078125, 140.0078125, 67.3}) {
        for (Code c : chars) {
          const double y = x < 60 ? 10.5 : 70.0078125;
          // The reference: the text drawn over the same picture.
          QImage want(160, 120, QImage::Format_RGB32);
          want.setDotsPerMeterX(3780);
          want.setDotsPerMeterY(3780);
          want.fill(QColor::fromRgb(k.background));
          const QFont font = fontFor(gbk("宋体"), size);
          {
            QPainter p(&want);
            if (k.under.w) p.fillRect(QRect(k.under.x, k.under.y, k.under.w, k.under.h), QColor(0x80, 0x80, 0x80));
            QFontMetricsF fm(font, &want);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(QPointF(x, y + baselineOffset(font, fm)), unicodeOf(c));
          }
          Surface s(160, 120);
          s.setBackground(k.background);
          s.setFontName(gbk("宋体"));
          s.setFontSize(size);
          s.setRetained(k.retained);
          for (int time = 1; time <= 3; ++time) {
            s.clear();
            if (k.under.w) s.fillRect(k.under, 0x808080);
            s.penX = x;
            s.penY = y;
            s.print(GText(1, c));
            int diff = 0;
            for (int py = 0; py < 120; ++py)
              for (int px = 0; px < 160; ++px)
                diff += (k.retained ? s.pixel(px, py) : s.screenPixel(px, py)) != (want.pixel(px, py) & 0xFFFFFF);
            ASSERT_EQ(diff, 0) << k.what << ", " << size << " pt at x " << x << ", character " << std::hex << int(c)
                               << std::dec << ", print " << time;
          }
        }
      }
    }
  }
}

TEST(GlyphCache, ThePenAdvancesByTheTextsWidth) {
  Surface s(400, 60);
  for (const char* name : {"宋体", "黑体"}) {
    s.setFontName(gbk(name));
    s.setFontSize(15);
    for (Code c : GText(u"iWm.") + gbk("字↙")) {
      s.penX = 20;
      s.print(GText(1, c));
      EXPECT_DOUBLE_EQ(s.penX - 20, s.textWidth(GText(1, c))) << name << " " << std::hex << int(c);
    }
  }
}

TEST(GlyphCache, LimitedRowsDrawTheSamePixelsWithinThem) {
  for (const char* name : {"宋体", "楷体_GB2312", "黑体", "隶书"}) {
    for (double size : {15.0, 22.5, 33.75, 50.625}) {
      Surface whole(600, 120), part(600, 120);
      for (Surface* s : {&whole, &part}) {
        s->setFontName(gbk(name));
        s->setFontSize(size);
      }
      part.limitRows(0, 120);
      const GText text = GText(u"Plain Latin Wg") + gbk("白日↙");
      for (Surface* s : {&whole, &part}) {
        s->penX = 20.25;
        s->penY = 12.5;
        for (Code c : text) {
          const double x = s->penX;
          if (isDoubleByte(c)) s->print(GText(1, c));
          else s->printWithin(GText(1, c), size * 1.5 / 2);
          s->penX = x + (isDoubleByte(c) ? size * 1.5 : size * 0.75);
        }
      }
      int diff = 0;
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 600; ++x) diff += whole.pixel(x, y) != part.pixel(x, y);
      EXPECT_EQ(diff, 0) << name << " " << size;
    }
  }
}

// Cells are held within a budget: past it the cells of the glyphs printed longest ago go, and
// characters printed since keep getting cells (a long document of many different characters
// does not leave the later pages drawn glyph by glyph), while those just printed keep theirs.
TEST(GlyphCache, PastItsBudgetTheCellsPrintedLongestAgoGo) {
  GlyphCache cache;
  QImage page(200, 60, QImage::Format_RGB32);
  page.setDotsPerMeterX(3780);
  page.setDotsPerMeterY(3780);
  const GText name = gbk("宋体");
  const double points = 15;
  const QFont font = fontFor(name, points);
  // Prints a character twice on a blank page (the second print makes its cell); true when the
  // second print came from a cell.
  auto printTwice = [&](Code c) {
    const CachedGlyph& g = cache.glyph(name, points, font, page, c);
    bool copied = false;
    for (int time = 0; time < 2; ++time) {
      page.fill(Qt::white);
      copied = cache.blit(page, g, QPointF(20, 30), 0xffffff, 0, 0);
    }
    return copied;
  };
  auto run = [](const char* first, int n) {
    GText chars;
    const Code from = gbk(first)[0];
    for (int i = 0; chars.size() < static_cast<size_t>(n); ++i) {
      const Code c = static_cast<Code>(from + i);
      if ((c & 0xFF) >= 0xA1 && (c & 0xFF) <= 0xFE) chars.push_back(c);
    }
    return chars;
  };
  ASSERT_TRUE(printTwice(gbk("啊")[0]));
  const size_t oneCell = cache.cellBytes();
  ASSERT_GT(oneCell, 0u);
  cache.setCellBudget(oneCell * 40);
  const GText early = run("阿", 60), recent = run("帮", 10), later = run("城", 60);
  for (Code c : early) ASSERT_TRUE(printTwice(c)) << std::hex << int(c);
  EXPECT_LE(cache.cellBytes(), oneCell * 41);
  for (Code c : recent) ASSERT_TRUE(printTwice(c)) << "past the budget, " << std::hex << int(c);
  // The recent characters come back every ten new ones, as on every page: they keep their cells
  // while the early ones' go.
  for (size_t i = 0; i < later.size(); ++i) {
    ASSERT_TRUE(printTwice(later[i])) << "past the budget, " << std::hex << int(later[i]);
    if (i % 10 != 9) continue;
    for (Code r : recent) {
      const size_t held = cache.cellBytes();
      page.fill(Qt::white);
      EXPECT_TRUE(cache.blit(page, cache.glyph(name, points, font, page, r), QPointF(20, 30), 0xffffff, 0, 0));
      EXPECT_EQ(cache.cellBytes(), held) << "a new cell for " << std::hex << int(r) << " after " << i + 1;
    }
  }
  EXPECT_LE(cache.cellBytes(), oneCell * 41);
}

// An atlas or a sheet of part forms is only copied from: loaded as a source picture, a greyscale
// file keeps one byte a pixel, and every copy from it (shrunk, enlarged, at its size, onto a page
// and onto a finer picture) draws the pixels the same file loaded as an ordinary picture draws.
TEST(SourcePicture, AGreyscaleFileKeepsOneByteAPixelAndCopiesAsBefore) {
  QImage grey(160, 120, QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) {
      // Grey ramps, with thin dark strokes a smooth shrink must average.
      int v = (x * 255 / 159 + y * 2) % 256;
      if (x % 17 == 3 || y % 13 == 5) v = 20 + (x + y) % 40;
      grey.scanLine(y)[x] = static_cast<uchar>(v);
    }
  const std::string path = ::testing::TempDir() + "/source_picture.png";
  ASSERT_TRUE(grey.save(QString::fromStdString(path), "PNG"));

  Surface plain(1, 1), source(1, 1);
  ASSERT_TRUE(plain.loadPicture(path));
  ASSERT_TRUE(source.loadSourcePicture(path));
  EXPECT_EQ(retainedImage(source).sizeInBytes(), retainedImage(plain).sizeInBytes() / 4);
  EXPECT_EQ(source.width(), 160);
  EXPECT_EQ(source.height(), 120);

  const RectI windows[] = {{0, 0, 160, 120}, {7, 11, 64, 64}, {100, 50, 33, 41}};
  const RectF boxes[] = {{3, 2, 64, 64}, {10.5, 4.25, 23.5, 19}, {0, 0, 150, 140}, {5, 5, 33, 41}};
  for (int ratio : {1, 2})
    for (const RectI& w : windows)
      for (const RectF& b : boxes) {
        Surface a(160, 150), s(160, 150);
        a.setPixelRatio(ratio);
        s.setPixelRatio(ratio);
        // Ink already on the page: the copy is an AND with it.
        a.fillRect({0, 70, 160, 9}, 0x808080);
        s.fillRect({0, 70, 160, 9}, 0x808080);
        a.copyFrom(plain, w, b, RasterOp::And);
        s.copyFrom(source, w, b, RasterOp::And);
        int differ = 0;
        for (int y = 0; y < 150; ++y)
          for (int x = 0; x < 160; ++x) differ += a.pixel(x, y) != s.pixel(x, y);
        for (int y = 0; ratio > 1 && y < 150 * ratio; ++y)
          for (int x = 0; x < 160 * ratio; ++x) differ += a.finePixel(x, y) != s.finePixel(x, y);
        EXPECT_EQ(differ, 0) << "ratio " << ratio << ", window " << w.x << "," << w.y << " " << w.w << "x" << w.h
                             << " into " << b.w << "x" << b.h;
      }
}
