// Outline construction: worked slot values, descriptors that build nothing, and the bounds every
// descriptor keeps.
#include "strokes/outline.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace mh {
namespace {

struct SlotValue {
  int slot, x, y;
};

struct SlotCase {
  const char* descriptor;
  int last;  // the highest slot written
  std::vector<SlotValue> values;
};

// Hand-checked slot values of the worked examples.
const std::vector<SlotCase> kSlotCases = {
    // Horizontal bar through the centre, 32 units thick; the same bar stood up.
    {"!", 4, {{0, 647, 366}, {1, 647, 334}, {2, 53, 334}, {3, 53, 366}, {4, 647, 366}}},
    {"!5", 4, {{0, 366, 53}, {1, 334, 53}, {2, 334, 647}, {3, 366, 647}, {4, 366, 53}}},
    // Solid dot of radius 50, closing at slot 72.
    {"@", 72, {{0, 400, 350}, {35, 300, 350}, {72, 400, 350}}},
    // Ring from radius 275 to 300: the inner edge starts at 72 pi / 35 and runs backwards.
    {"@5", 144, {{0, 650, 350}, {72, 621, 399}, {143, 624, 375}, {144, 650, 350}}},
    // Hooked ring with d4 = d5 = 0: the inner edge retraces the outer one.
    {"@6", 146, {{0, 650, 350}, {18, 350, 50}, {72, 650, 350}, {73, 650, 350}, {127, 350, 50}, {146, 650, 350}}},
    // Opening turned below 0 degrees: outer edge from -10 to 320 degrees, inner radius 233.4.
    {"@61205", 134, {{0, 645, 402}, {66, 580, 543}, {67, 529, 500}, {133, 580, 391}, {134, 645, 402}}},
    // Half ring open to the right with arms: arc 90..270, arms after the closing slot 74.
    {"@693", 85, {{0, 350, 50}, {36, 350, 650}, {37, 350, 550}, {73, 350, 150}, {74, 350, 50},
                  {75, 350, 50}, {76, 650, 50}, {77, 650, 150}, {78, 350, 150}, {84, 350, 650}, {85, 350, 50}}},
    // Spiral with the start block: the inward edge ends on slot 247, equal to slot 0.
    {"&11", 247, {{0, 335, 350}, {15, 365, 350}, {247, 335, 350}}},
    // Spiral without it: last = 138, closing slot 278.
    {"&01", 278, {{0, 335, 350}, {138, 474, 440}, {277, 350, 350}, {278, 335, 350}}},
    // Wave: 600 long, 60 thick, amplitude 270.
    {"$", 242, {{0, 0, 320}, {1, 5, 306}, {30, 150, 50}, {120, 600, 320}, {121, 600, 380}, {241, 0, 380}, {242, 0, 320}}},
    // Triangle ring: outer corners at radius 360, the top one above the canvas.
    {"#011", 9, {{0, 350, -10}, {1, 38, 530}, {2, 662, 530}, {3, 350, -10}, {4, 350, 30}, {7, 350, 30},
                 {8, 350, -10}, {9, 350, -10}}},
    // Three-pointed star with inner radius 30.
    {"#01", 8, {{0, 350, 50}, {1, 324, 335}, {2, 90, 500}, {7, 324, 335}, {8, 350, 50}}},
    // Knot path, width 45, smoothed: rounded tip at slot 10.
    {"~2QX", 21, {{0, 395, 50}, {1, 395, 110}, {2, 395, 170}, {3, 395, 231}, {10, 356, 557},
                  {19, 305, 110}, {20, 305, 50}, {21, 395, 50}}},
    // The same, angular: slot 12 holds the right offset of centre point 8.
    {"~7QX", 21, {{0, 395, 50}, {9, 395, 592}, {10, 395, 652}, {11, 305, 652}, {12, 305, 532},
                  {20, 305, 50}, {21, 395, 50}}},
    // Width code 0: half width 15, knots from position 2.
    {"~QX", 21, {{0, 365, 50}, {10, 352, 557}, {20, 335, 50}, {21, 365, 50}}},
    // A break: the vertical stroke, a link of no width, then a horizontal stroke along y = 50.
    {"~2QX0Ai", 81, {{3, 395, 231}, {20, 236, 308}, {35, 350, 5}, {45, 350, 95}, {60, 236, 308},
                     {79, 305, 110}, {80, 305, 50}, {81, 395, 50}}},
    // Profile band: the rectangle (50, 50) to (650, 350), 7.5-steps rounded to even.
    {"%60505050505", 200, {{0, 50, 50}, {1, 58, 50}, {3, 72, 50}, {80, 650, 50}, {90, 650, 200},
                           {100, 650, 350}, {179, 58, 350}, {180, 50, 350}, {200, 50, 50}}},
    {"%70505050505", 200, {{0, 50, 50}, {1, 50, 58}, {3, 50, 72}, {80, 50, 650}, {100, 350, 650}, {200, 50, 50}}},
    // Whole outline smoothed; near the end the window wraps onto slots already smoothed.
    {"%01234567890", 200, {{195, 51, 126}, {196, 52, 125}, {197, 54, 124}, {198, 56, 123},
                           {199, 59, 124}, {200, 60, 122}, {0, 60, 122}}},
};

TEST(OutlineConstruction, WorkedExamplesGiveTheirSlotValues) {
  for (const SlotCase& c : kSlotCases) {
    SCOPED_TRACE(c.descriptor);
    const Outline o = buildOutline(c.descriptor);
    EXPECT_EQ(o.last, c.last);
    EXPECT_EQ(o.refused, 0);
    for (const SlotValue& v : c.values) {
      EXPECT_EQ(o.vertex[v.slot].x, v.x) << "slot " << v.slot;
      EXPECT_EQ(o.vertex[v.slot].y, v.y) << "slot " << v.slot;
    }
    for (int i = c.last + 1; i < kSlotCount; ++i) {
      ASSERT_EQ(o.vertex[i].x, 0) << "slot " << i;
      ASSERT_EQ(o.vertex[i].y, 0) << "slot " << i;
    }
  }
}

TEST(OutlineConstruction, DescriptorsThatBuildNothing) {
  const char* const cases[] = {
      "",        // no kind
      "Z",       // blank kind
      "Z123",    // blank kind, digits ignored
      "A12",     // unknown kind
      "?",       // unknown kind
      " !",      // a blank before the kind
      "  ",      // blanks only
      "~",       // knot path without a knot
      "~2",      // a width digit and no knot
      "&1",      // spiral of band width 0
      "&9",      // likewise
      "#001",    // polygon ring with corner step 0
      "#5050",   // likewise, with a rotation
  };
  for (const char* d : cases) {
    SCOPED_TRACE(std::string("[") + d + "]");
    const Outline o = buildOutline(d);
    EXPECT_EQ(o.last, -1);
    for (const PointI& p : o.vertex) {
      ASSERT_EQ(p.x, 0);
      ASSERT_EQ(p.y, 0);
    }
  }
}

TEST(OutlineConstruction, OneKnotIsTheKnotTwice) {
  const Outline o = buildOutline("~2Q");
  EXPECT_EQ(o.last, 1);
  EXPECT_EQ(o.vertex[0].x, 350);
  EXPECT_EQ(o.vertex[0].y, 50);
  EXPECT_EQ(o.vertex[1].x, 350);
  EXPECT_EQ(o.vertex[1].y, 50);
}

bool sameOutline(const Outline& a, const Outline& b) {
  if (a.last != b.last) return false;
  for (int i = 0; i < kSlotCount; ++i)
    if (a.vertex[i].x != b.vertex[i].x || a.vertex[i].y != b.vertex[i].y) return false;
  return true;
}

TEST(OutlineConstruction, TrailingBlanksAreRemovedBeforeTheKnotsAreCounted) {
  // The knot count comes from the length, so trailing blanks must not add knots at the origin.
  EXPECT_TRUE(sameOutline(buildOutline("~7QX   "), buildOutline("~7QX")));
  EXPECT_TRUE(sameOutline(buildOutline("%6050505 "), buildOutline("%6050505")));
  // A blank inside the text is a character like any other: no digit, no knot.
  EXPECT_TRUE(sameOutline(buildOutline("! 5"), buildOutline("!05")));
}

TEST(OutlineConstruction, DoubleByteCharactersAreOneCharacterEach) {
  // "~7Q", a double-byte character, "X": three knots, the middle one not a grid character, so it
  // stays at the origin.
  GText text = u"~7Q";
  text.push_back(0xB0A1);
  text.push_back(u'X');
  const Outline o = buildOutline(text);
  EXPECT_EQ(o.last, 41);  // two segments
  // A double-byte code whose low byte is a digit is not a digit.
  GText bar = u"!";
  bar.push_back(0xB035);
  EXPECT_TRUE(sameOutline(buildOutline(bar), buildOutline("!")));
}

TEST(OutlineConstruction, KnotsBeyondTheLimitAreIgnored) {
  // Fourteen knots without a width digit, thirteen after one: the closing slot is at most 261.
  const Outline plain = buildOutline("~A1A1A1A1A1A1A1A1A1A");
  EXPECT_EQ(plain.last, 261);
  EXPECT_TRUE(sameOutline(plain, buildOutline("~A1A1A1A1A1A1A1")));
  const Outline wide = buildOutline("~7A1A1A1A1A1A1A1A1A1A");
  EXPECT_EQ(wide.last, 241);
  EXPECT_TRUE(sameOutline(wide, buildOutline("~7A1A1A1A1A1A1A")));
}

// The highest slot each kind may write.
int maxLast(char kind, int d2, int d3, int d4) {
  switch (kind) {
    case '!': return 4;
    case '@': return d2 <= 5 ? 144 : d3 == 9 ? 85 : 146;
    case '&': return 278;
    case '$': return 242;
    case '#': return d4 == 0 ? 26 : 53;
    case '%': return 200;
  }
  return -1;
}

TEST(OutlineConstruction, EveryDigitCombinationStaysWithinItsKindsSlots) {
  // All 100000 digit strings of positions 2 to 6 for every formula kind: no write is refused,
  // the last slot stays within the kind's limit and the outline closes on slot 0.
  for (char kind : {'!', '@', '&', '$', '#', '%'}) {
    char d[7] = {kind, '0', '0', '0', '0', '0', 0};
    for (int v = 0; v < 100000; ++v) {
      int rest = v;
      for (int p = 5; p >= 1; --p, rest /= 10) d[p] = static_cast<char>('0' + rest % 10);
      const Outline o = buildOutline(d);
      ASSERT_EQ(o.refused, 0) << d;
      const int limit = maxLast(kind, d[1] - '0', d[2] - '0', d[3] - '0');
      ASSERT_LE(o.last, limit) << d;
      if (o.last < 0) continue;
      ASSERT_EQ(o.vertex[o.last].x, o.vertex[0].x) << d;
      ASSERT_EQ(o.vertex[o.last].y, o.vertex[0].y) << d;
    }
  }
}

TEST(OutlineConstruction, AnyTextKeepsWithinTheList) {
  // Random descriptors of every kind over digits, knot characters, breaks, blanks and bytes
  // outside the grid, of lengths 0 to 40.
  const std::string alphabet = "0123456789AHIPQXahipqxyY9 ~!@&$#%Z\x80\xff";
  std::mt19937 rng(4);
  for (int n = 0; n < 200000; ++n) {
    std::string d(1, "~!@&$#%"[rng() % 7]);
    const int len = static_cast<int>(rng() % 40);
    for (int i = 0; i < len; ++i) d.push_back(alphabet[rng() % alphabet.size()]);
    const Outline o = buildOutline(d);
    ASSERT_EQ(o.refused, 0) << d;
    ASSERT_LE(o.last, 278) << d;
    if (o.last >= 0) {
      ASSERT_EQ(o.vertex[o.last].x, o.vertex[0].x) << d;
      ASSERT_EQ(o.vertex[o.last].y, o.vertex[0].y) << d;
    }
  }
  // A very long descriptor reads no further than it needs.
  const Outline longPath = buildOutline(std::string("~2") + std::string(1 << 20, 'Q'));
  EXPECT_EQ(longPath.refused, 0);
  EXPECT_EQ(longPath.last, 241);
}

}  // namespace
}  // namespace mh
