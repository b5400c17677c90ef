#include "document/document.h"

#include <gtest/gtest.h>

using namespace mh;

TEST(Elements, ElementCharactersReadAsSpecifiedValues) {
  struct Case { Code c; int element; } cases[] = {
      {0xA8FD, 0},          // the first component
      {0xA881, 124},
      {0xA7FD, 125},        // the next lead byte goes on at 125
      {0xA7FE, 124},        // what the input method writes for 124
      {0xA180, 1000},       // the low end of the component range
      {0xA8FE, -1},         // the top of the range, by the same rule
      {'+', -43},
      {'a', -97},
      {CR, -13},
      {LF, -10},
      {0x80, -128},
      {0x81, -129},         // a lone lead byte kept from an invalid file is still single-byte
      {0xBABA, 0xBABA - 65536},  // 汉: a character, not a component
      {0xA17F, 0xA17F - 65536},  // just below the component range
      {0xA8FF, 0xA8FF - 65536},  // just above it
      {0x8140, -32448},
      {0xFEFE, -258},
  };
  for (const auto& c : cases) EXPECT_EQ(elementOf(c.c), c.element) << std::hex << static_cast<int>(c.c);
}

TEST(Elements, EveryComponentCharacterReadsBackAsItsComponent) {
  for (int n = 0; n < 950; ++n) {
    const Code c = componentChar(n);
    ASSERT_GE(c, 0xA180);
    ASSERT_LE(c, 0xA8FE);
    ASSERT_EQ(elementOf(c), n) << n;
  }
}

TEST(Edits, InsertAndRemoveWorkOnCharacterPositions) {
  const GText doc = u"ab\r\ncd\r\n";
  struct Ins { int p; GText s; GText out; } ins[] = {
      {1, u"x", u"xab\r\ncd\r\n"},
      {3, u"x", u"abx\r\ncd\r\n"},
      {9, u"x", u"ab\r\ncd\r\nx"},  // the end of the text
      {0, u"x", u"xab\r\ncd\r\n"},  // before the start: at the start
      {20, u"x", u"ab\r\ncd\r\nx"}, // past the end: at the end
      {2, GText{0xBABA, kMarker}, GText{'a', 0xBABA, kMarker, 'b', CR, LF, 'c', 'd', CR, LF}},
  };
  for (const auto& c : ins) {
    DocText t = doc;
    insertText(t, c.p, c.s);
    EXPECT_EQ(t.flat(), c.out) << c.p;
  }
  struct Rem { int p, q; GText out; } rem[] = {
      {3, 5, u"abcd\r\n"},      // joins two paragraphs
      {1, 2, u"b\r\ncd\r\n"},
      {1, 9, u""},
      {4, 4, doc},              // empty range
      {5, 3, doc},              // p > q: nothing
      {7, 30, u"ab\r\ncd"},     // cut to the text
  };
  for (const auto& c : rem) {
    DocText t = doc;
    removeText(t, c.p, c.q);
    EXPECT_EQ(t.flat(), c.out) << c.p << "," << c.q;
  }
}

TEST(Elements, SizeStepsGiveFontSizesAndLineHeights) {
  const double sizes[] = {10, 15, 22.5, 33.75, 50.625, 75.9375, 113.90625, 170.859375, 256.2890625, 384.43359375};
  const double heights[] = {15, 22.5, 33.75, 50.625, 75.9375, 113.90625, 170.859375, 256.2890625, 384.43359375, 576.650390625};
  for (int d = 0; d <= 9; ++d) {
    EXPECT_EQ(stepFontSize(d), sizes[d]);
    EXPECT_EQ(stepLineHeight(d), heights[d]);
  }
}
