#include "page.h"
#include "../support/page_text.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace mh;
using namespace mh::test;
using Stops = std::vector<std::pair<double, int>>;

namespace {
const GText kAbCd = u"ab\r\ncd\r\n";
}

TEST(Dispfile, TwoParagraphPageHasTheWorkedStopsTopsAndIndex) {
  TestPage page;
  page.doc.toppara = 3;
  page.layout(kAbCd);
  const LayoutState& lay = page.lay;
  EXPECT_EQ(lay.lineh, 22.5);
  EXPECT_EQ(lay.top(0), 20);
  EXPECT_EQ(lay.top(1), 42.5);
  EXPECT_EQ(lay.top(2), 65);
  EXPECT_EQ(lay.top(3), 0);  // no fourth line was started
  EXPECT_EQ(page.stops(0), (Stops{{20, 1}, {31.25, 2}, {42.5, 3}}));
  EXPECT_EQ(page.stops(1), (Stops{{20, 5}, {31.25, 6}, {42.5, 7}}));
  EXPECT_EQ(page.stops(2), (Stops{{20, 9}}));
  // The cell after a line's last stop reads x 0, pos 0; unstarted lines keep stop 1 at x 20.
  EXPECT_EQ(lay.stop(4, 0).x, 0);
  EXPECT_EQ(lay.stop(1, 40).x, 20);
  EXPECT_EQ(lay.stop(1, 40).pos, 0);
  // Lines 0 and 1 go into entries toppara and toppara + 1; the last started line does not.
  for (int e = 0; e <= lastEntry(page.doc); ++e) {
    const ParaEntry want = e == 3 ? ParaEntry{22.5, 1} : e == 4 ? ParaEntry{22.5, 5} : ParaEntry{};
    EXPECT_EQ(page.doc.paratab[e].extent, want.extent) << e;
    EXPECT_EQ(page.doc.paratab[e].start, want.start) << e;
  }
  EXPECT_EQ(page.doc.toppara, 3);
  // The paragraph mark is drawn at x 42.5 on both lines; the third line is blank.
  EXPECT_TRUE(page.inked(43, 20, 64, 42));
  EXPECT_TRUE(page.inked(43, 43, 64, 64));
  EXPECT_FALSE(page.inked(0, 66, 1133, 709));
  EXPECT_TRUE(page.file.retained());
  EXPECT_EQ(page.file.pointer(), Pointer::IBeam);
}

// The page printed as text follows the layout's lines: a long paragraph wraps where the page
// breaks it, marks and composed characters keep their places, the caret and a selection show.
TEST(Dispfile, ThePageReadsAsTextLineByLine) {
  TestPage p;
  const GText composed = T({GText{M}, gbk("鱼"), GText{componentChar(12)}, GText{M}});
  p.doc.selstart = p.doc.selend = 3;
  p.layout(T({gbk("甲乙"), GText{M, u'3'}, gbk("丙"), composed, GText{CR, LF}, GText(60, u'x'), GText{CR, LF}}));
  // At size 3, still in force on the next paragraph, 35 letters fill a line.
  const std::string wrapped = std::string(35, 'x') + "\n" + std::string(25, 'x');
  EXPECT_EQ(test::pageText(p.doc, p.lay), "甲乙|◆3丙◆鱼【#12】◆\n" + wrapped + "\n");
  p.doc.selstart = 2;
  p.doc.selend = 6;
  EXPECT_EQ(test::pageText(p.doc, p.lay), "甲[乙◆3丙]◆鱼【#12】◆\n" + wrapped + "\n");
}

TEST(Dispfile, StartingInsideTheTextLaysOutFromThere) {
  TestPage page;
  page.layout(kAbCd, 5);
  EXPECT_EQ(page.stops(0), (Stops{{20, 5}, {31.25, 6}, {42.5, 7}}));
  EXPECT_EQ(page.stops(1), (Stops{{20, 9}}));
  EXPECT_EQ(page.doc.paratab[0].start, 5);
}

TEST(Dispfile, NothingToLayOutLeavesABlankPageAndNoIndex) {
  for (const auto& [text, start] : std::vector<std::pair<GText, int>>{{u"", 1}, {kAbCd, 9}, {kAbCd, 40}}) {
    TestPage page;
    page.doc.paratab[7] = {4, 9};  // entries are only ever replaced, never cleared
    page.layout(text, start);
    for (int line = 0; line <= kPageLines; ++line) {
      EXPECT_EQ(page.lay.stop(1, line).x, 20);
      EXPECT_EQ(page.lay.stop(1, line).pos, 0);
    }
    EXPECT_EQ(page.lay.top(0), 20);
    EXPECT_EQ(page.lay.top(1), 0);
    EXPECT_EQ(page.doc.paratab[0].start, 0);
    EXPECT_EQ(page.doc.paratab[7].start, 9);
    EXPECT_FALSE(page.inked(0, 0, 1133, 709));
  }
}

TEST(Dispfile, LoneLfMakesNoStopAndShowsNothing) {
  TestPage page;
  page.layout(u"a\nb\r\n");
  EXPECT_EQ(page.stops(0), (Stops{{20, 1}, {31.25, 2}, {42.5, 4}}));
  EXPECT_EQ(page.stops(1), (Stops{{20, 6}}));
}

TEST(Dispfile, SizeMarkerRaisesItsLineAndStaysInForce) {
  TestPage page;
  // a, marker 3, b, CR LF, c, CR LF: the line of the marker grows to 50.625; "a" keeps the top.
  page.layout(T({u"a", {M, '3'}, u"b\r\nc\r\n"}));
  EXPECT_EQ(page.stops(0), (Stops{{20, 1}, {31.25, 2}, {56.5625, 5}}));
  EXPECT_EQ(page.lay.top(1), 70.625);
  EXPECT_EQ(page.stops(1), (Stops{{20, 7}, {45.3125, 8}}));
  EXPECT_EQ(page.lay.top(2), 121.25);  // the size stays across the paragraph break
  EXPECT_EQ(page.doc.paratab[0].extent, 50.625);
  EXPECT_EQ(page.doc.paratab[1].extent, 50.625);
  EXPECT_EQ(page.file.fontSize(), 33.75);
  EXPECT_EQ(page.lay.lineh, 50.625);

  // Laid out again, the text before the marker is in the size left by the previous layout.
  dispfile(page.doc, page.lay, page.caret, page.canvas, 1);
  EXPECT_EQ(page.stops(0), (Stops{{20, 1}, {45.3125, 2}, {70.625, 5}}));
  EXPECT_EQ(page.lay.top(1), 70.625);
}

TEST(Dispfile, SmallerSizeMarkerKeepsTheLineAtItsLargestHeight) {
  TestPage page;
  page.layout(T({u"a", {M, '0'}, u"b\r\nc\r\n"}));
  EXPECT_EQ(page.stops(0), (Stops{{20, 1}, {31.25, 2}, {38.75, 5}}));
  EXPECT_EQ(page.lay.top(1), 42.5);    // 22.5, the height the line began with
  EXPECT_EQ(page.lay.top(2), 57.5);    // the next line has the new height 15
}

TEST(Dispfile, FontMarkersSetTheCanvasAndWorkSurfaceFonts) {
  struct Case { Code letter; const char* name; } cases[] = {
      {'A', "宋体"}, {'B', "楷体_GB2312"}, {'C', "隶书"}, {'D', "黑体"}};
  for (const auto& c : cases) {
    TestPage page;
    page.layout(T({{M, c.letter}, u"x\r\n"}));
    EXPECT_EQ(page.file.fontName(), gbk(c.name));
    EXPECT_EQ(page.bghz.fontName(), gbk(c.name));
    EXPECT_EQ(page.stops(0), (Stops{{20, 1}, {31.25, 4}}));  // the marker makes no stop
  }
  // A lower-case letter is no font marker: it opens a composed character.
  TestPage page;
  page.layout(T({{M, 'b', M}, u"\r\n"}));
  EXPECT_EQ(page.handed.size(), 1u);
}

TEST(Dispfile, ComposedCharactersAreHandedOverAndTakeOneAdvance) {
  struct Case {
    const char* what;
    GText text;
    std::vector<int> elements;
    Stops line0;
  } cases[] = {
      {"one component", T({u"x", {M, 0xA8FD, M}, u"y\r\n"}), {0}, {{20, 1}, {31.25, 2}, {53.75, 5}, {65, 6}}},
      {"empty", T({{M, M}, u"y\r\n"}), {}, {{20, 1}, {42.5, 3}, {53.75, 4}}},
      {"formula", T({{M}, u"a+b", {0xBABA, M}, u"\r\n"}), {-97, -43, -98, 0xBABA - 65536}, {{20, 1}, {42.5, 7}}},
      // Without a closing marker the elements run up to the text's last character, paragraph
      // breaks included; the last character is never laid out.
      {"unclosed", T({{M, 0xA8FD}, u"\r\nz\r\n"}), {0, -13, -10, -122, -13}, {{20, 1}, {42.5, 8}}},
  };
  for (const auto& c : cases) {
    TestPage page;
    page.layout(c.text);
    ASSERT_EQ(page.handed.size(), 1u) << c.what;
    EXPECT_EQ(page.handed[0].elements, c.elements) << c.what;
    EXPECT_EQ(page.lay.zgnum, static_cast<int>(c.elements.size())) << c.what;
    EXPECT_EQ(page.handed[0].cury, 20) << c.what;
    EXPECT_EQ(page.handed[0].lineh, 22.5) << c.what;
    EXPECT_EQ(page.handed[0].fontSize, 15) << c.what;
    EXPECT_EQ(page.stops(0), c.line0) << c.what;
  }
}

TEST(Dispfile, ComposedCharacterWithMoreElementsThanSlotsKeepsTheFirst101) {
  TestPage page;
  page.layout(T({{M}, GText(150, 'a'), {M}, u"b\r\n"}));
  ASSERT_EQ(page.handed.size(), 1u);
  EXPECT_EQ(page.lay.zgnum, kElementSlots);
  EXPECT_EQ(page.handed[0].elements, std::vector<int>(kElementSlots, -97));
  // Its place and the rest of the page are as for any composed character.
  EXPECT_EQ(page.stops(0), (Stops{{20, 1}, {42.5, 153}, {53.75, 154}}));
}

TEST(Dispfile, CharacterPastX900StaysOnItsLine) {
  TestPage page;
  // 40 double-byte characters: the 40th ends at x 920, so the 41st begins line 1.
  page.layout(T({GText(41, 0xBABA), u"\r\n"}));
  const Stops line0 = page.stops(0);
  ASSERT_EQ(line0.size(), 40u);
  EXPECT_EQ(line0.back(), (std::pair<double, int>{897.5, 40}));
  EXPECT_EQ(page.stops(1), (Stops{{20, 41}, {42.5, 42}}));
  EXPECT_EQ(page.lay.top(1), 42.5);
  EXPECT_TRUE(page.inked(898, 20, 920, 42));  // the 40th character is drawn on line 0
  EXPECT_TRUE(page.inked(20, 43, 42, 64));    // the 41st on line 1
}

TEST(Dispfile, LineWhoseTopPassesSixHundredIsStartedButNotDrawn) {
  TestPage page;
  GText text;
  for (int i = 0; i < 30; ++i) text += u"a\r\n";
  page.layout(text);
  // Tops 20 + 22.5 i: line 26 is the first past 600.
  EXPECT_EQ(page.lay.top(25), 582.5);
  EXPECT_EQ(page.lay.top(26), 605);
  EXPECT_EQ(page.lay.top(27), 0);
  EXPECT_EQ(page.stops(26), (Stops{{20, 79}}));
  EXPECT_EQ(page.doc.paratab[25].start, 76);
  EXPECT_EQ(page.doc.paratab[26].start, 0);
  EXPECT_TRUE(page.inked(20, 583, 40, 604));
  EXPECT_FALSE(page.inked(0, 605, 1133, 709));
}

TEST(Dispfile, StopsNeverTakeTheLastColumn) {
  TestPage page;
  page.file.setFontSize(1.5);  // set by the font command; advances of 1.125 pixels
  page.layout(T({GText(300, 'a'), u"\r\n"}));
  const Stops line0 = page.stops(0);
  ASSERT_EQ(line0.size(), static_cast<size_t>(kLineStops));
  EXPECT_EQ(page.lay.stop(kGridCols - 1, 0).pos, 0);
  // The character whose stop would take column 200 stays on line 0; line 1 goes on after it.
  EXPECT_EQ(page.lay.stop(1, 1).pos, 200);
  EXPECT_EQ(page.lay.stop(2, 1).pos, 201);
}

TEST(Dispfile, PageEndsAtLineFifty) {
  TestPage page;
  page.file.setFontSize(1.5);  // lines of 2.25 pixels
  GText text;
  for (int i = 0; i < 100; ++i) text += u"a\r\n";
  page.layout(text);
  EXPECT_EQ(page.lay.stop(1, kPageLines).pos, 3 * kPageLines + 1);
  EXPECT_EQ(page.lay.top(kPageLines + 1), 0);
  EXPECT_EQ(page.doc.paratab[kPageLines - 1].start, 3 * (kPageLines - 1) + 1);
  EXPECT_EQ(page.doc.paratab[kPageLines].start, 0);
}

TEST(Dispfile, TheIndexGrowsToRecordLinesPastItsLastEntry) {
  TestPage page;
  page.doc.toppara = kParaIndexMin - 2;
  GText text;
  for (int i = 0; i < 10; ++i) text += u"a\r\n";
  page.layout(text);
  EXPECT_EQ(page.doc.paratab[kParaIndexMin - 2].start, 1);
  EXPECT_EQ(page.doc.paratab[kParaIndexMin].start, 7);
  EXPECT_EQ(page.doc.paratab[kParaIndexMin + 7].start, 28);
  EXPECT_GT(lastEntry(page.doc), kParaIndexMin + 7);
  EXPECT_EQ(page.stops(10), (Stops{{20, 31}}));  // the page itself is whole
}

TEST(Dispfile, SelectionIsInvertedOnTheScreenOnly) {
  // a1 b2 CR3 LF4 | CR5 LF6 | c7 d8 CR9 LF10 | (line 3 starts at 11)
  const GText text = u"ab\r\n\r\ncd\r\n";
  struct Probe { int x, y; bool inverted; };
  struct Case { const char* what; int selstart, selend; std::vector<Probe> probes; } cases[] = {
      {"two characters", 1, 3, {{25, 25, true}, {40, 40, true}, {45, 25, false}, {10, 25, false}}},
      {"the paragraph end repeats the previous width", 3, 4,
       {{44, 25, true}, {52, 40, true}, {55, 25, false}, {35, 25, false}}},
      {"a whole empty paragraph inverts the margin strip", 5, 7,
       {{2, 45, true}, {18, 62, true}, {22, 50, false}, {2, 30, false}}},
      {"the last started line shows nothing to invert", 11, 12, {{2, 90, false}, {10, 30, false}, {25, 90, false}}},
  };
  for (const auto& c : cases) {
    TestPage page;
    page.doc.selstart = c.selstart;
    page.doc.selend = c.selend;
    page.layout(text);
    EXPECT_FALSE(page.file.retained()) << c.what;
    for (const auto& p : c.probes) {
      const Rgb shown = page.file.screenPixel(p.x, p.y), kept = page.file.pixel(p.x, p.y);
      EXPECT_EQ(shown == (~kept & 0xFFFFFF), p.inverted) << c.what << " at " << p.x << "," << p.y;
    }
  }
}

TEST(Dispfile, NoSelectionKeepsTheCanvasRetained) {
  TestPage page;
  page.doc.selstart = page.doc.selend = 2;
  page.layout(kAbCd);
  EXPECT_TRUE(page.file.retained());
}

TEST(Dispfile, PenIsLeftAtTheCaretStop) {
  struct Case { int col, line; double x, y; } cases[] = {
      {1, 0, 20, 20}, {2, 1, 31.25, 42.5}, {3, 1, 42.5, 42.5}, {1, 2, 20, 65},
      {300, 0, 0, 0}, {1, 90, 0, 0},  // a stop off the grid puts the pen at the origin
  };
  for (const auto& c : cases) {
    TestPage page;
    page.caret.curcol = c.col;
    page.caret.curline = c.line;
    page.layout(kAbCd);
    EXPECT_EQ(page.file.penX, c.x) << c.col << "," << c.line;
    EXPECT_EQ(page.file.penY, c.y) << c.col << "," << c.line;
  }
}

TEST(Dispfile, StartBelowOneLaysOutFromTheStart) {
  TestPage page;
  page.layout(kAbCd, 0);
  EXPECT_EQ(page.stops(0), (Stops{{20, 1}, {31.25, 2}, {42.5, 3}}));
}

TEST(Dispfile, ASingleByteLetterStaysInsideItsOwnCellInEveryFont) {
  // At size step 5 a single-byte character's cell is half a line height wide; a wide Latin
  // letter of a proportional face must not reach into the next cell.
  const GText letters = u"WMHm@w";
  for (Code font : {u'A', u'B', u'C', u'D'}) {
    for (Code letter : letters) {
      TestPage p;
      // The letter, then a space: the next cell is blank, the paragraph mark after it.
      p.layout(GText{kMarker, u'5', kMarker, font, letter, u' ', CR, LF});
      const double x0 = p.lay.stop(1, 0).x, cell = stepLineHeight(5) / 2;
      const int top = static_cast<int>(p.lay.top(0)), bottom = static_cast<int>(p.lay.top(1));
      int left = 10000, right = -1;
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < static_cast<int>(x0 + 2 * cell); ++x)
          if (p.file.pixel(x, y) != kWhite) left = std::min(left, x), right = std::max(right, x);
      ASSERT_GE(right, 0) << "no ink for " << char(letter) << " in font " << char(font);
      EXPECT_GE(left, x0 - 1) << char(letter) << " in font " << char(font);
      EXPECT_LT(right, x0 + cell + 1) << char(letter) << " in font " << char(font) << ": ink to x " << right
                                      << ", cell ends at " << x0 + cell;
    }
  }
}

// The page's extent follows the canvas: the default canvas gives the worked breaks, a narrower or
// wider one breaks lines where its width allows, a shorter one ends the page sooner.
TEST(PageExtent, LinesAreAsLongAndThePageAsTallAsTheCanvasAllows) {
  {
    LayoutState lay;
    pageExtent(lay, 1133, 709);
    EXPECT_EQ(lay.breakX, kBreakX) << "the default canvas";
    EXPECT_EQ(lay.pageEndY, kPageEndY);
  }
  // 3000 Chinese characters of 22.5 pixels in one paragraph (15 points), from x 20: a line breaks
  // once the x passes breakX, so it holds every character whose stop lies at or before it.
  struct Case { int width, height; int perLine; int lines; };
  const Case cases[] = {
      {1133, 709, 40, 26},  // 20 + 39 × 22.5 = 897.5 ≤ 900; 26 lines of 22.5 from 20 reach past 600
      {600, 400, 16, 13},   // breakX 367: 20 + 15 × 22.5 = 357.5; pageEndY 291
      {1600, 900, 60, 35},  // breakX 1367: 20 + 59 × 22.5 = 1347.5; pageEndY 791
  };
  GText text;
  for (int i = 0; i < 3000; ++i) text += gbk("永");
  text += GText{CR, LF};
  for (const Case& c : cases) {
    TestPage page;
    pageExtent(page.lay, c.width, c.height);
    page.layout(text);
    EXPECT_EQ(page.stops(0).size(), static_cast<size_t>(c.perLine)) << c.width;
    EXPECT_EQ(page.stops(1).front().second, 1 + c.perLine) << c.width << ": the next line goes on";
    EXPECT_EQ(lastLineStarted(page.lay), c.lines) << c.width << "×" << c.height;
    EXPECT_LE(page.lay.top(lastLineStarted(page.lay) - 1), page.lay.pageEndY) << c.width;
  }
}

// On paper (breakBefore) a character that would pass the break begins the next line, its size
// mark with it; closing punctuation hangs instead; a line's first character stays however wide.
TEST(Dispfile, OnPaperACharacterThatWouldPassTheEdgeBeginsTheNextLine) {
  const Code A = 0xB0A1;  // 啊
  struct Case {
    const char* what;
    GText text;
    Stops line0, line1;
    double top1;    // where line 1 begins: the height of line 0
    double inkEnd;  // no ink right of this x
  };
  const Case cases[] = {
      // Eight characters of 22.5 reach x 200 exactly; the ninth would pass it.
      {"ten characters", T({GText(10, A), u"\r\n"}),
       {{20, 1}, {42.5, 2}, {65, 3}, {87.5, 4}, {110, 5}, {132.5, 6}, {155, 7}, {177.5, 8}},
       {{20, 9}, {42.5, 10}, {65, 11}},
       22.5, 200},
      // The size mark before the ninth goes with it: line 0 keeps its own height.
      {"size mark", T({GText(8, A), GText{M, '3'}, GText(1, A), u"\r\n"}),
       {{20, 1}, {42.5, 2}, {65, 3}, {87.5, 4}, {110, 5}, {132.5, 6}, {155, 7}, {177.5, 8}},
       {{20, 9}, {20 + 15 * 3.375, 12}},
       22.5, 200},
      // Closing punctuation hangs past the edge; the next character begins line 1.
      {"punctuation", T({GText(8, A), gbk("。"), GText(1, A), u"\r\n"}),
       {{20, 1}, {42.5, 2}, {65, 3}, {87.5, 4}, {110, 5}, {132.5, 6}, {155, 7}, {177.5, 8}, {200, 9}},
       {{20, 10}, {42.5, 11}},
       22.5, 223},
      // A character wider than the line stays first on its line.
      {"too wide", T({GText{M, '7'}, GText(2, A), u"\r\n"}),
       {{20, 1}},
       {{20, 4}},  // the second passes the break too, so the line after begins after it
       15 * 17.0859375, 20 + 15 * 17.0859375},
  };
  for (const Case& c : cases) {
    TestPage page;
    page.lay.breakX = 200;
    page.lay.breakBefore = true;
    page.layout(c.text);
    EXPECT_EQ(page.stops(0), c.line0) << c.what;
    EXPECT_EQ(page.stops(1), c.line1) << c.what;
    EXPECT_DOUBLE_EQ(page.lay.top(1) - page.lay.top(0), c.top1) << c.what;
    EXPECT_FALSE(page.inked(static_cast<int>(std::ceil(c.inkEnd)) + 1, 0, 1133, 709)) << c.what;
    EXPECT_TRUE(page.inked(20, static_cast<int>(page.lay.top(1)) + 1, 1133, static_cast<int>(page.lay.top(2))))
        << c.what << ": line 1 is drawn";
  }
}
