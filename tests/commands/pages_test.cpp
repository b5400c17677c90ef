// The page loop of print and export: where each page begins, and what it leaves alone.
#include "commands/pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

using namespace mh;

namespace {

// n paragraphs "第i段文字。" of the 15-point size: 26 lines fit a page.
DocumentState paragraphs(int n, std::vector<int>* starts = nullptr) {
  DocumentState doc;
  for (int i = 1; i <= n; ++i) {
    if (starts) starts->push_back(static_cast<int>(doc.doctext.size()) + 1);
    doc.doctext += gbk("第" + std::to_string(i) + "段文字。\r\n");
  }
  return doc;
}

}  // namespace

TEST(PageLoop, EachPageBeginsWithTheLineThePageBeforeCouldNotHold) {
  struct Case {
    int paragraphs;
    std::vector<int> firstParagraphs;  // 1-based paragraph at the top of each page
  };
  const Case cases[] = {
      {0, {1}},  // an empty document still prints one (blank) page
      {1, {1}},
      {26, {1}},
      {27, {1, 27}},
      {52, {1, 27}},
      {53, {1, 27, 53}},
      {70, {1, 27, 53}},
  };
  Surface bghz(600, 600);
  for (const Case& c : cases) {
    std::vector<int> paraStarts;
    const DocumentState doc = paragraphs(c.paragraphs, &paraStarts);
    std::vector<int> expected;
    for (int p : c.firstParagraphs) expected.push_back(c.paragraphs == 0 ? 1 : paraStarts[static_cast<size_t>(p - 1)]);
    EXPECT_EQ(pageStarts(doc, PageRun{bghz, {}}), expected) << c.paragraphs << " paragraphs";
  }
}

TEST(PageLoop, StartsAtTheGivenPositionStopsAfterMaxPagesAndRestoresTheWorkSurfaceFont) {
  std::vector<int> paraStarts;
  const DocumentState doc = paragraphs(70, &paraStarts);
  Surface bghz(600, 600);
  bghz.setFontName(gbk("黑体"));
  bghz.setFontSize(33);
  PageRun run{bghz, {}};
  run.start = paraStarts[40];
  EXPECT_EQ(pageStarts(doc, run), (std::vector<int>{paraStarts[40], paraStarts[66]}));
  run.start = 1;
  run.maxPages = 2;
  EXPECT_EQ(pageStarts(doc, run).size(), 2u);
  EXPECT_EQ(bghz.fontName(), gbk("黑体"));
  EXPECT_EQ(bghz.fontSize(), 33);
}

TEST(PageLoop, AFailedOutputIsReported) {
  const DocumentState doc = paragraphs(3);
  Surface bghz(600, 600);
  auto out = openPdf("/nonexistent-folder/x.pdf", kPageWidth, kPageHeight, "");
  EXPECT_EQ(writePages(doc, PageRun{bghz, {}}, *out), -1);
  EXPECT_FALSE(out->finish());
  EXPECT_FALSE(out->error().empty());
}

namespace {

// n paragraphs of 60 characters, a 22.5-point heading before every twentieth: wrapped lines,
// lines of two heights.
DocumentState longParagraphs(int n) {
  DocumentState doc;
  for (int i = 1; i <= n; ++i) {
    if (i % 20 == 1) doc.doctext += GText{kMarker, '3'} + gbk("第" + std::to_string(i) + "段起的一节") + GText{kMarker, '1'} + gbk("\r\n");
    GText para = gbk("第" + std::to_string(i) + "段");
    while (para.size() < 60) para += gbk("墨衡排版，abc ");
    para.resize(60);
    doc.doctext += para + gbk("\r\n");
  }
  return doc;
}

}  // namespace

// On paper no ink reaches a margin, and every sheet but the last is filled to within one line of
// its printable area's bottom.
TEST(PageLoop, OnPaperTheTextStaysInThePrintableAreaAndFillsEachSheet) {
  const DocumentState doc = longParagraphs(60);
  struct Case {
    const char* paper;
    bool landscape;
    double margins;
  };
  const Case cases[] = {{"A4", false, 25}, {"A5", false, 15}, {"Letter", true, 20}};
  const double dpi = 48;
  for (const Case& c : cases) {
    Paper paper;
    ASSERT_TRUE(namedPaper(c.paper, c.landscape, c.margins, paper));
    Surface bghz(600, 600);
    PageRun run{bghz, {}};
    {
      auto probe = openSheetImage("/dev/null", paper, dpi);
      run.sheet = sheetOf(*probe);
    }
    const size_t sheets = pageStarts(doc, run).size();
    ASSERT_GE(sheets, 2u) << c.paper;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "moheng-pages-test";
    std::filesystem::create_directories(dir);
    for (size_t n = 1; n <= sheets; ++n) {
      const std::string path = (dir / "sheet.png").string();
      auto out = openSheetImage(path, paper, dpi);
      PageRun one = run;
      one.sheet = sheetOf(*out);
      one.skipPages = static_cast<int>(n) - 1;
      one.maxPages = static_cast<int>(n);
      ASSERT_EQ(writePages(doc, one, *out), 1) << c.paper << " sheet " << n;
      ASSERT_TRUE(out->finish());
      Surface sheet(1, 1);
      ASSERT_TRUE(sheet.loadPicture(path));
      // The printable area in the picture's pixels (the margins rounded to whole canvas pixels).
      const double k = dpi / 25.4;
      const int left = static_cast<int>(std::floor(c.margins * k)) - 1;
      const int top = static_cast<int>(std::floor(c.margins * k)) - 1;
      const int right = sheet.width() - left, bottom = sheet.height() - top;
      int lowest = -1;
      for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) {
          if (sheet.pixel(x, y) == kWhite) continue;
          lowest = std::max(lowest, y);
          ASSERT_TRUE(x >= left && x < right && y >= top && y < bottom)
              << c.paper << " sheet " << n << ": ink in the margin at " << x << ", " << y;
        }
      // The tallest line (the heading) is 50.625 canvas pixels.
      if (n < sheets) EXPECT_GT(lowest, bottom - 50.625 * dpi / 96 - 2) << c.paper << " sheet " << n << " is not full";
    }
  }
}

// The text layer of a page: every character in its cell, a composed character as composedText
// gives it, no paragraph break.
TEST(PageLoop, ThePageTextHoldsEveryCharacterInItsCell) {
  DocumentState doc;
  doc.doctext = GText{'a', ' '} + gbk("啊") + GText{kMarker, 'a', 'b', kMarker} + gbk("\r\n") + GText{kMarker, '3'} + gbk("大\r\n");
  Surface bghz(600, 600);
  PageRun run{bghz, {}};
  run.sheet = Sheet{600, 800};
  std::vector<GText> asked;
  run.composedText = [&asked](const GText& e) {
    asked.push_back(e);
    return std::u32string(U"𩽾");
  };
  // The layout of the one page, as the page loop sees it.
  LayoutState lay;
  DocumentState copy = doc;
  CaretState caret;
  Surface file(700, 900);
  PageCanvas canvas{file, bghz, {}};
  lay.breakBefore = true;
  lay.breakX = 620;
  file.setFontSize(stepFontSize(1));
  dispfile(copy, lay, caret, canvas, 1);
  const std::vector<TextPiece> pieces = pageText(copy, lay, run);
  ASSERT_EQ(pieces.size(), 5u);
  const struct {
    double x, y, w, h;
    std::u32string text;
  } expected[] = {{20, 20, 11.25, 22.5, U"a"}, {31.25, 20, 11.25, 22.5, U" "}, {42.5, 20, 22.5, 22.5, U"啊"},
                  {65, 20, 22.5, 22.5, U"𩽾"}, {20, 42.5, 50.625, 50.625, U"大"}};
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_DOUBLE_EQ(pieces[i].cell.x, expected[i].x) << i;
    EXPECT_DOUBLE_EQ(pieces[i].cell.y, expected[i].y) << i;
    EXPECT_DOUBLE_EQ(pieces[i].cell.w, expected[i].w) << i;
    EXPECT_DOUBLE_EQ(pieces[i].cell.h, expected[i].h) << i;
    EXPECT_EQ(pieces[i].text, expected[i].text) << i;
  }
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (GText{kMarker, 'a', 'b', kMarker}));
}
