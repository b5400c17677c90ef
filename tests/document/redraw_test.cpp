// The page drawn again in part: after any sequence of edits, page moves, font changes, selections
// and foreign drawing on the canvas, the canvas a layout leaves is pixel for pixel the canvas a
// layout of the same state on a fresh canvas leaves, and so are the stops, the index and the
// layout's own state. And an edit of one line draws that line again, not the page.
#include "document/caret.h"
#include "document/layout.h"
#include "platform/surface_qt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace mh;

namespace {

constexpr Code M = kMarker;

// The paint engine fills glyphs larger than 64 pixels as outlines, and the anti-aliased edges of
// those may come out a level lighter or darker later in the same process, kept page or not.
// Pixel identity is asked of the sizes it draws from glyph pictures: steps 0 to 3 (up to 45 px).
constexpr int kLargestStep = 3;

// A small picture for composed characters to copy from: stripes and a printed character, so
// that AND copies blend grey ink.
struct Atlas {
  Surface pic{64, 16};
  Atlas() {
    for (int x = 0; x < 64; x += 5) pic.fillRect(RectI{x, 0, 2, 16}, kBlack);
    pic.setFontSize(9);
    pic.print(gbk("字"));
  }
};

// A composition hook that draws from the elements it is handed: ink in the box, sometimes a
// stroke reaching two lines down or one line up, so that lines overlap each other's rows.
// `style` stands for the atlas and tables: changing it changes every composed character.
struct Canvas {
  Surface file{1133, 709};
  Surface bghz{100, 100};
  const Atlas& atlas;
  int style = 0;
  bool reachOut = true;  // strokes beyond the character's own line
  int handed = 0;
  std::vector<double> handedTops;
  PageCanvas canvas{file, bghz, [this](const LayoutState& l, Surface& f) { draw(l, f); }};

  explicit Canvas(const Atlas& a) : atlas(a) {}

  void draw(const LayoutState& l, Surface& f) {
    ++handed;
    handedTops.push_back(l.cury);
    int sum = style;
    for (int i = 0; i < l.zgnum; ++i) sum += l.hzlist[static_cast<size_t>(i)];
    const double s = l.lineh;
    f.fillRect(RectI{static_cast<int>(l.curx) + 1, static_cast<int>(l.cury) + 2, static_cast<int>(s * 0.6), 2 + (sum & 3)}, kBlack);
    f.copyFrom(atlas.pic, RectI{(sum & 7) * 6, 0, 12, 16}, RectF{l.curx + 1.5, l.cury + 4.25, s * 0.8, s * 0.7}, RasterOp::And);
    if (!reachOut) return;
    if (sum % 3 == 0) f.line(l.curx + s / 2, l.cury, l.curx + s / 2, l.cury + 2.5 * s);
    if (sum % 5 == 1) f.fillRect(RectI{static_cast<int>(l.curx) + 3, static_cast<int>(l.cury - s), 2, static_cast<int>(s)}, kBlack);
  }
};

// Random pieces of text a user types or pastes: Chinese and Latin text, spaces, paragraph
// breaks, size and font markers and composed characters.
GText randomPiece(std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const GText han = gbk("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少，。");
  static const GText latin = u"The quick brown fox jumps over a lazy dog gjpqy WMW";
  GText piece;
  const int parts = 1 + pick(pick(4) == 0 ? 12 : 2);
  for (int k = 0; k < parts; ++k) {
    switch (pick(10)) {
      case 0: piece += GText{CR, LF}; break;
      case 1: piece += GText{M, static_cast<Code>('0' + (pick(3) == 0 ? pick(kLargestStep + 1) : 1 + pick(2)))}; break;
      case 2: piece += GText{M, static_cast<Code>('A' + pick(4))}; break;
      case 3: {
        piece += M;
        for (int e = 1 + pick(4); e > 0; --e) piece += pick(2) ? han[static_cast<size_t>(pick(20))] : static_cast<Code>('a' + pick(26));
        piece += M;
        break;
      }
      case 4: piece += u' '; break;
      case 5:
      case 6: piece += latin.substr(static_cast<size_t>(pick(40)), static_cast<size_t>(1 + pick(10))); break;
      default: piece += han.substr(static_cast<size_t>(pick(18)), static_cast<size_t>(1 + pick(5))); break;
    }
  }
  return piece;
}

// Lays out the same state on a fresh canvas with the fonts `page` had before its layout, and
// compares everything the layout leaves.
void expectSameAsFreshLayout(const DocumentState& before, const LayoutState& layBefore, const CaretState& caret, const Canvas& page,
                             const DocumentState& pageDoc, const LayoutState& pageLay, const GText& fontName,
                             double fontSize, const GText& bghzName, int start, const Atlas& atlas, int step) {
  Canvas fresh(atlas);
  fresh.style = page.style;
  fresh.file.setFontName(fontName);
  fresh.file.setFontSize(fontSize);
  fresh.bghz.setFontName(bghzName);
  DocumentState doc = before;
  // What a layout does not rewrite (the grid's lines past 50, hzlist when the page holds no
  // composed character) stays as the layouts before left it.
  LayoutState lay = layBefore;
  forgetDrawnPage(lay);
  dispfile(doc, lay, caret, fresh.canvas, start);

  const QImage& want = retainedImage(fresh.file);
  const QImage& got = retainedImage(page.file);
  if (got != want) {
    int firstY = -1, lastY = -1, count = 0;
    for (int y = 0; y < want.height(); ++y)
      for (int x = 0; x < want.width(); ++x)
        if (want.pixel(x, y) != got.pixel(x, y)) {
          if (firstY < 0) firstY = y;
          lastY = y;
          if (++count < 6) std::fprintf(stderr, "  differs at %d,%d: %06x, fresh %06x\n", x, y, got.pixel(x, y) & 0xFFFFFF, want.pixel(x, y) & 0xFFFFFF);
        }
    if (getenv("REDRAW_DUMP")) {
      got.save(QString("/tmp/redraw-kept-%1.png").arg(step));
      want.save(QString("/tmp/redraw-fresh-%1.png").arg(step));
    }
    ADD_FAILURE() << "step " << step << ": the canvas differs from a fresh layout in rows " << firstY << " to " << lastY;
    return;
  }
  EXPECT_TRUE(screenImage(page.file) == screenImage(fresh.file)) << "step " << step << ": the screen (highlight) differs";
  for (int c = 0; c < kGridCols; ++c)
    for (int l = 0; l < kGridLines; ++l) {
      ASSERT_EQ(pageLay.pagegrid[c][l].x, lay.pagegrid[c][l].x) << "step " << step << " stop " << c << "," << l;
      ASSERT_EQ(pageLay.pagegrid[c][l].pos, lay.pagegrid[c][l].pos) << "step " << step << " stop " << c << "," << l;
    }
  ASSERT_EQ(pageDoc.paratab.size(), doc.paratab.size()) << "step " << step;
  for (int e = 0; e <= lastEntry(doc); ++e) {
    ASSERT_EQ(pageDoc.paratab[static_cast<size_t>(e)].start, doc.paratab[static_cast<size_t>(e)].start) << "step " << step << " entry " << e;
    ASSERT_EQ(pageDoc.paratab[static_cast<size_t>(e)].extent, doc.paratab[static_cast<size_t>(e)].extent) << "step " << step << " entry " << e;
  }
  EXPECT_EQ(pageLay.scanpos, lay.scanpos) << "step " << step;
  EXPECT_EQ(pageLay.curx, lay.curx) << "step " << step;
  EXPECT_EQ(pageLay.cury, lay.cury) << "step " << step;
  EXPECT_EQ(pageLay.lineh, lay.lineh) << "step " << step;
  EXPECT_EQ(pageLay.zgnum, lay.zgnum) << "step " << step;
  EXPECT_TRUE(pageLay.hzlist == lay.hzlist) << "step " << step;
  EXPECT_EQ(page.file.fontName(), fresh.file.fontName()) << "step " << step;
  EXPECT_EQ(page.file.fontSize(), fresh.file.fontSize()) << "step " << step;
  EXPECT_EQ(page.bghz.fontName(), fresh.bghz.fontName()) << "step " << step;
  EXPECT_EQ(page.file.penX, fresh.file.penX) << "step " << step;
  EXPECT_EQ(page.file.penY, fresh.file.penY) << "step " << step;
}

GText startingText() {
  GText t;
  const GText verse = gbk("白日依山尽，黄河入海流。欲穷千里目，更上一层楼。");
  for (int p = 0; p < 30; ++p) {
    if (p % 3 == 0) t += GText(u"Plain Latin words, with descenders: gjpqy. ") + GText{M, 'B'};
    t += verse;
    if (p % 4 == 1) t += GText{M, 0xBABA, 'a', M};
    if (p % 7 == 3) t += GText{M, '2'} + verse.substr(0, 6) + GText{M, '1', M, 'A'};
    t += GText{CR, LF};
  }
  return t;
}

}  // namespace

TEST(IncrementalRedraw, AnyEditSequenceLeavesTheCanvasOfAFreshLayout) {
  const Atlas atlas;
  Canvas page(atlas);
  page.file.setFontSize(15);
  DocumentState doc;
  LayoutState lay;
  CaretState caret{1, 0};
  doc.doctext = startingText();
  doc.selstart = doc.selend = 1;
  int start = 1;
  std::mt19937 rng(20261213);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

  // Positions on the page shown, where edits mostly happen.
  auto pagePos = [&] {
    const int len = static_cast<int>(doc.doctext.size());
    if (len == 0) return 1;
    const int from = std::min(start, len);
    return std::min(len, from + pick(2500));
  };

  dispfile(doc, lay, caret, page.canvas, start);
  for (int step = 0; step < 600; ++step) {
    const int len = static_cast<int>(doc.doctext.size());
    std::string what;
    switch (pick(18)) {
      case 0: case 1: case 2: case 3: case 4: {  // type a character
        const int at = pagePos();
        const GText typed = pick(3) ? gbk("字") : GText(1, static_cast<Code>('a' + pick(26)));
        doc.doctext.insert(static_cast<size_t>(std::min(at, len + 1) - 1), typed);
        what = "type";
        break;
      }
      case 5: case 6: {  // delete one or a few characters
        if (len == 0) break;
        const int at = pagePos();
        const int n = std::min(len - at + 1, pick(3) ? 1 : 1 + pick(40));
        doc.doctext.erase(static_cast<size_t>(at - 1), static_cast<size_t>(n));
        what = "delete";
        break;
      }
      case 7: case 8: {  // paste
        const int at = std::min(pagePos(), len + 1);
        doc.doctext.insert(static_cast<size_t>(at - 1), randomPiece(rng));
        what = "paste";
        break;
      }
      case 9: {  // the font command: another size
        page.file.setFontSize(stepFontSize(pick(4)));
        what = "size";
        break;
      }
      case 10: {  // the font command: another font
        const GText name = fontNameOfLetter(static_cast<Code>('A' + pick(4)));
        page.file.setFontName(name);
        page.bghz.setFontName(name);
        what = "font";
        break;
      }
      case 11: {  // page down, page up, or a jump
        const int last = std::max(0, static_cast<int>(doc.doctext.size()));
        const int r = pick(3);
        if (r == 0 && lay.stop(1, 20).pos > 0) start = lay.stop(1, 20).pos;
        else if (r == 1) start = std::max(1, start - 400);
        else start = 1 + pick(std::max(1, last));
        what = "move";
        break;
      }
      case 12: {  // select, or collapse the selection
        const int a = pagePos(), b = pagePos();
        doc.selstart = std::min(a, b);
        doc.selend = pick(3) ? std::max(a, b) : doc.selstart;
        what = "select";
        break;
      }
      case 13: {  // something else draws on the canvas (a hint page, the ruler)
        page.file.penX = pick(900);
        page.file.penY = pick(600);
        page.file.print(gbk("提示"));
        what = "foreign drawing";
        break;
      }
      case 14: {  // the composition's pictures change
        page.style = pick(5);
        forgetDrawnPage(lay);
        what = "atlas";
        break;
      }
      case 15: {  // the caret blinks, on the page or (with a selection shown) on the screen
        for (int k = 1 + pick(3); k > 0; --k) blinkCaret(lay, caret, page.file);
        what = "blink";
        break;
      }
      case 16: {  // the caret is erased where the pen stands
        page.file.penX = lay.stop(1 + pick(3), pick(5)).x;
        page.file.penY = lay.top(pick(5));
        eraseCaret(lay, page.file);
        what = "erase caret";
        break;
      }
      default: {  // a redraw with nothing changed
        what = "redraw";
        break;
      }
    }
    caret.curline = pick(10);
    caret.curcol = 1 + pick(5);
    const DocumentState before = doc;
    const LayoutState layBefore = lay;
    const GText fontName = page.file.fontName(), bghzName = page.bghz.fontName();
    const double fontSize = page.file.fontSize();
    dispfile(doc, lay, caret, page.canvas, start);
    SCOPED_TRACE(what);
    expectSameAsFreshLayout(before, layBefore, caret, page, doc, lay, fontName, fontSize, bghzName, start, atlas, step);
    if (HasFailure()) return;
  }
}

// One line per paragraph, a composed character on each: a character typed into one line draws
// that line again, and the lines above and below it only where their glyphs' edges may reach
// into its rows; nothing else on the page.
TEST(IncrementalRedraw, TypingIntoOneLineDrawsItAndTheLinesReachingItsRowsOnly) {
  const Atlas atlas;
  Canvas page(atlas);
  page.reachOut = false;
  page.file.setFontSize(15);
  DocumentState doc;
  LayoutState lay;
  CaretState caret{1, 0};
  for (int p = 0; p < 30; ++p) doc.doctext += gbk("春眠不觉晓") + GText{M, 0xBABA, static_cast<Code>('a' + p % 26), M, CR, LF};
  doc.selstart = doc.selend = 1;
  dispfile(doc, lay, caret, page.canvas, 1);
  ASSERT_EQ(page.handed, 26) << "26 lines of the page are drawn, each with its composed character";

  // The caret blinks on line 12 and is erased before the edit, as in the window.
  caret.curline = 12;
  caret.curcol = 3;
  for (int k = 0; k < 3; ++k) blinkCaret(lay, caret, page.file);
  penToCaret(lay, caret, page.file);
  eraseCaret(lay, page.file);
  page.handed = 0;
  page.handedTops.clear();
  const int line12 = lay.stop(1, 12).pos;
  const double top11 = lay.top(11), top12 = lay.top(12), top13 = lay.top(13);
  doc.doctext.insert(static_cast<size_t>(line12 + 1), gbk("字"));
  dispfile(doc, lay, caret, page.canvas, 1);
  EXPECT_GE(page.handed, 1);
  EXPECT_LE(page.handed, 3);
  EXPECT_NE(std::find(page.handedTops.begin(), page.handedTops.end(), top12), page.handedTops.end());
  for (double top : page.handedTops) EXPECT_TRUE(top == top11 || top == top12 || top == top13) << top;

  // Without the page kept (another layout state draws on the same canvas) the whole page is drawn.
  page.handed = 0;
  LayoutState other;
  dispfile(doc, other, caret, page.canvas, 1);
  EXPECT_EQ(page.handed, 26);
  // And the first layout state sees that its page is no longer what the canvas shows.
  page.handed = 0;
  dispfile(doc, lay, caret, page.canvas, 1);
  EXPECT_EQ(page.handed, 26);
}
