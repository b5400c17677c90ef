// The paragraph index rebuilt from the text, the paragraph of a position, and the markers in
// force at a position.
#include "document/document.h"

#include <gtest/gtest.h>

using namespace mh;

namespace {

TEST(ParagraphIndex, RebuiltFromTheTextAsReadingAFileBuildsIt) {
  DocumentState doc;
  doc.doctext = gbk("ab\r\n\r\ncde\rf\r\nlast");  // a lone CR breaks too; the last has no break
  doc.paratab[7] = ParaEntry{9, 99};  // stale
  indexParagraphs(doc);
  const ParaEntry want[] = {{4, 1}, {2, 5}, {4, 7}, {3, 11}, {4, 14}};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(doc.paratab[k].extent, want[k].extent) << k;
    EXPECT_EQ(doc.paratab[k].start, want[k].start) << k;
  }
  EXPECT_EQ(doc.paratab[5].start, 0);
  EXPECT_EQ(doc.paratab[7].start, 0);

  struct Case { int pos, start, number; };
  const Case cases[] = {{1, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 5, 1}, {7, 7, 2}, {10, 7, 2}, {11, 11, 3}, {18, 14, 4}};
  for (const Case& c : cases) {
    int n = -1;
    EXPECT_EQ(paragraphStart(doc.doctext, c.pos, &n), c.start) << c.pos;
    EXPECT_EQ(n, c.number) << c.pos;
  }
  reindexAt(doc, 12);
  EXPECT_EQ(doc.toppara, 3);
}

TEST(ParagraphIndex, GrowsWithALongDocumentAndKeepsAFreeEntryAfterItsLast) {
  const int n = kParaIndexMin + 50;
  DocumentState doc;
  for (int i = 0; i < n; ++i) doc.doctext += gbk("x\r\n");
  indexParagraphs(doc);
  EXPECT_EQ(doc.paratab[n - 1].start, 3.0 * (n - 1) + 1);
  ASSERT_GT(lastEntry(doc), n - 1);
  EXPECT_EQ(doc.paratab[n].start, 0);
  reindexAt(doc, 3 * (kParaIndexMin + 10) + 1);
  EXPECT_EQ(doc.toppara, kParaIndexMin + 10);
  // A shorter document again: the index is a new one's size.
  doc.doctext = gbk("x\r\n");
  indexParagraphs(doc);
  EXPECT_EQ(lastEntry(doc), kParaIndexMin);
}

TEST(MarkersAt, TheLastSizeAndFontBeforeAPositionOutsideComposedCharacters) {
  // a, size 3, b, composed character whose expression holds "2" after its closing marker's
  // place, font C, c.
  GText t = gbk("a") + GText{kMarker, '3'} + gbk("b") + GText{kMarker, 0xA8FD, kMarker} + gbk("2") +
            GText{kMarker, 'C'} + gbk("c");
  struct Case { int pos, step; Code letter; };
  const Case cases[] = {{1, -1, 0}, {2, -1, 0}, {4, 3, 0}, {9, 3, 0}, {11, 3, u'C'}, {13, 3, u'C'}};
  for (const Case& c : cases) {
    const MarkersAt m = markersAt(t, c.pos);
    EXPECT_EQ(m.step, c.step) << c.pos;
    EXPECT_EQ(m.letter, c.letter) << c.pos;
  }
}

}  // namespace
