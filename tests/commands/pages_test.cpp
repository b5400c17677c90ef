// The page loop of print and export: where each page begins, and what it leaves alone.
#include "commands/pages.h"

#include <gtest/gtest.h>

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
