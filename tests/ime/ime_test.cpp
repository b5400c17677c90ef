// The pending list and its keys, the code lookup and the written text of a list, on a small code
// table built here.
#include "document/document.h"
#include "document/layout.h"
#include "ime/ime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace mh;

namespace {

// A code table as the loader leaves it (-1 everywhere but row 255) with a few codes filled in.
Tables codeTable() {
  Tables t;
  for (int r = 0; r < 255; ++r) t.zgin[r].fill(-1);
  t.zgin[0][2] = 12;     // a12
  t.zgin[19][0] = 190;   // b00
  t.zgin[10][2] = 102;   // b12
  t.zgin[250][3] = 503;  // z13
  t.zgin[4][5] = 955;    // a55: a basic stroke
  t.zgin[5][5] = 1200;   // a65: beyond the atlas
  return t;
}

// Runs keys as typed: each character of `keys` is one key press; "\t" Tab, "\b" Backspace.
ImeState typeKeys(const std::string& keys, const Tables& t, Code keyletter = u'z', std::vector<ImeKey>* out = nullptr) {
  ImeState ime;
  ime.keyletter = keyletter;
  for (unsigned char k : keys) {
    ImeKey r = imekey(ime, t, k);
    if (out) out->push_back(r);
  }
  return ime;
}

std::vector<int> listOf(const ImeState& ime) {
  return std::vector<int>(ime.zglist.begin(), ime.zglist.begin() + ime.zgnum);
}

int lit(char c) { return -static_cast<int>(static_cast<unsigned char>(c)); }

}  // namespace

TEST(CodeKeys, LettersAndDigitsLookUpTheCodeTable) {
  const Tables t = codeTable();
  struct Case {
    const char* keys;
    std::vector<int> list;
    int firstdig;
  };
  const Case cases[] = {
      {"a12", {12}, 0},
      {"b00", {190}, 0},                          // first digit 0 is index 9
      {"13", {503}, 0},                           // right after switching on: the z row
      {"a5b12", {lit('5'), 102}, 0},              // the letter ended the pending first digit
      {"5/", {lit('5')}, 0},                      // slash leaves the literal digit
      {"5/5", {lit('5'), lit('5')}, 1},           // ... and the next digit starts a new code
      {"5+3", {lit('5'), lit('+'), lit('3')}, 1},
      {"Z13", {503}, 0},                          // capital Z selects the z row
      {"z", {lit('z')}, 0},                       // lower-case z is a literal letter
      {"A12", {12}, 0},
      {"a11", {-1}, 0},                           // an empty entry: the character with code 1
      {"a55", {955}, 0},
      {"\t", {0}, 0},                             // Tab is component 0
      {"a1", {lit('1')}, 1},
      {"a12a12", {12, 12}, 0},
  };
  for (const auto& c : cases) {
    const ImeState ime = typeKeys(c.keys, t);
    EXPECT_EQ(listOf(ime), c.list) << c.keys;
    EXPECT_EQ(ime.firstdig, c.firstdig) << c.keys;
    EXPECT_EQ(ime.zgpos, ime.zgnum) << c.keys;
    EXPECT_EQ(ime.inphase, 0) << c.keys;
    for (int i = ime.zgnum; i < kElementSlots; ++i) ASSERT_EQ(ime.zglist[i], 0) << c.keys << " slot " << i;
  }
}

TEST(CodeKeys, ACodeWhoseRowLiesPast254AddsNothing) {
  const Tables t = codeTable();
  // z with first digit 6 is row 255 (never filled), 7, 8, 9 and 0 rows 256 to 259.
  for (const char* keys : {"61", "71", "85", "99", "00", "Z00"}) {
    const ImeState ime = typeKeys(keys, t);
    EXPECT_TRUE(listOf(ime).empty()) << keys;
    EXPECT_EQ(ime.zgpos, 0) << keys;
    EXPECT_EQ(ime.zgcol, 0) << keys;
    EXPECT_EQ(ime.firstdig, 0) << keys;
    EXPECT_EQ(ime.inphase, 0) << keys;
  }
  // Inside the list the first digit goes and the elements after it keep their places; the next
  // element is inserted, not written over anything.
  ImeState ime = typeKeys("+-,", t);
  ASSERT_EQ(ime.zgpos, 1);
  for (unsigned char k : std::string("71*")) imekey(ime, t, k);
  EXPECT_EQ(listOf(ime), (std::vector<int>{lit('+'), lit('*'), lit('-')}));
  EXPECT_EQ(ime.zgpos, 2);
}

TEST(CodeKeys, LettersLoadTheirHintPageAndEndAPendingFirstDigit) {
  const Tables t = codeTable();
  std::vector<ImeKey> r;
  const ImeState ime = typeKeys("5Q", t, u'z', &r);
  EXPECT_EQ(r[0].action, ImeAction::None);
  EXPECT_EQ(r[1].action, ImeAction::Hint);
  EXPECT_EQ(r[1].letter, u'Q');
  EXPECT_EQ(ime.keyletter, u'Q');
  EXPECT_EQ(ime.firstdig, 0);
  EXPECT_EQ(listOf(ime), std::vector<int>{lit('5')});
}

TEST(CodeKeys, QuestionMarkWaitsForOneLiteralCharacter) {
  const Tables t = codeTable();
  std::vector<ImeKey> r;
  ImeState ime = typeKeys("?", t, u'z', &r);
  EXPECT_EQ(r[0].action, ImeAction::AskText1);
  EXPECT_EQ(ime.inphase, 3);
  EXPECT_TRUE(listOf(ime).empty());
  // A letter from Text1 is a literal, not a hint page.
  EXPECT_EQ(imekey(ime, t, 'a').action, ImeAction::None);
  EXPECT_EQ(listOf(ime), std::vector<int>{lit('a')});
  EXPECT_EQ(ime.inphase, 0);
  EXPECT_EQ(ime.keyletter, u'z');

  // A double-byte character is added as it is and hands the focus back to file3.
  const int wide = 0xD6D0 - 65536;  // 中
  ImeState w = typeKeys("?", t);
  EXPECT_EQ(imekey(w, t, wide).action, ImeAction::Wide);
  EXPECT_EQ(listOf(w), std::vector<int>{wide});
  EXPECT_EQ(w.inphase, 0);
}

TEST(CodeKeys, WindowKeysAddNothingAndAskTheWindow) {
  const Tables t = codeTable();
  struct Case { int key; ImeAction action; };
  for (const Case c : {Case{27, ImeAction::Escape}, Case{13, ImeAction::Enter}, Case{32, ImeAction::Write}}) {
    ImeState ime = typeKeys("+", t);
    EXPECT_EQ(imekey(ime, t, c.key).action, c.action) << c.key;
    EXPECT_EQ(listOf(ime), std::vector<int>{lit('+')}) << c.key;
  }
}

TEST(ListKeys, BackspaceCommaAndFullStopMoveAndEditAtTheCursor) {
  const Tables t = codeTable();
  struct Case {
    const char* keys;
    std::vector<int> list;
    int zgpos, zgcol;
  };
  const Case cases[] = {
      {"\b", {}, 0, 0},                                    // Backspace at 0 changes nothing
      {",", {}, 0, 0},
      {".", {}, 0, 0},
      {"+-*", {lit('+'), lit('-'), lit('*')}, 3, 3},
      {"+-*\b", {lit('+'), lit('-')}, 2, 2},
      {"+-*,,", {lit('+'), lit('-'), lit('*')}, 1, 1},
      {"+-*,,\b", {lit('-'), lit('*')}, 0, 0},             // removes the element left of the cursor
      {"+-*,,\b\b", {lit('-'), lit('*')}, 0, 0},
      {"+-*,,=", {lit('+'), lit('='), lit('-'), lit('*')}, 2, 2},  // inserted at the cursor
      {"+-*,,,,.", {lit('+'), lit('-'), lit('*')}, 1, 1},
      {"+-*,.....", {lit('+'), lit('-'), lit('*')}, 3, 3},  // full stop stops at the end
      {"+-*,,a12", {lit('+'), 12, lit('-'), lit('*')}, 2, 2},  // a code inside the list
      {"+5,", {lit('+'), lit('5')}, 1, 1},
  };
  for (const auto& c : cases) {
    const ImeState ime = typeKeys(c.keys, t);
    EXPECT_EQ(listOf(ime), c.list) << c.keys;
    EXPECT_EQ(ime.zgpos, c.zgpos) << c.keys;
    EXPECT_EQ(ime.zgcol, c.zgcol) << c.keys;
    EXPECT_EQ(ime.firstdig, 0) << c.keys;
  }
}

TEST(ListKeys, TheWindowScrollsAtTenAndElevenElements) {
  const Tables t = codeTable();
  ImeState ime = typeKeys(std::string(10, '+'), t);
  EXPECT_EQ(ime.zgpos, 10);
  EXPECT_EQ(ime.zgcol, 10);
  imekey(ime, t, '-');
  EXPECT_EQ(ime.zgpos, 11);
  EXPECT_EQ(ime.zgcol, 3) << "the last three elements stand in columns 0 to 2";
  EXPECT_EQ(ime.zgpos - ime.zgcol, 8);

  // Twenty elements, back to slot 5, then walking right.
  ImeState walk = typeKeys(std::string(20, '+') + std::string(15, ','), t);
  ASSERT_EQ(walk.zgpos, 5);
  ASSERT_EQ(walk.zgcol, 0);
  std::vector<int> cols;
  for (int i = 0; i < 15; ++i) {
    imekey(walk, t, '.');
    cols.push_back(walk.zgcol);
  }
  EXPECT_EQ(cols, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 9, 9, 2}));
  EXPECT_EQ(walk.zgpos, 20);
}

TEST(ListKeys, AFullListRefusesTheKeyAndKeepsTheList) {
  const Tables t = codeTable();
  ImeState full = typeKeys(std::string(kElementSlots, '+'), t);
  ASSERT_EQ(full.zgnum, kElementSlots);
  const ImeState before = full;
  EXPECT_TRUE(imekey(full, t, '-').refused);
  EXPECT_TRUE(imekey(full, t, '7').refused);
  EXPECT_EQ(full.zglist, before.zglist);
  EXPECT_EQ(full.zgnum, before.zgnum);
  EXPECT_EQ(full.zgcol, before.zgcol);
  EXPECT_EQ(full.firstdig, 0);

  // A hundred elements take one more at the end, but none in the middle.
  ImeState hundred = typeKeys(std::string(kElementSlots - 1, '+') + ",", t);
  EXPECT_TRUE(imekey(hundred, t, '-').refused);
  EXPECT_EQ(hundred.zgnum, kElementSlots - 1);
  EXPECT_EQ(hundred.zgpos, kElementSlots - 2);
  imekey(hundred, t, '.');
  EXPECT_FALSE(imekey(hundred, t, '-').refused);
  EXPECT_EQ(hundred.zgnum, kElementSlots);
  EXPECT_EQ(hundred.zglist[kElementSlots - 1], lit('-'));

  // A code completed in a full list replaces its first digit in place.
  ImeState code = typeKeys(std::string(kElementSlots - 1, '+') + "a1", t);
  ASSERT_EQ(code.zgnum, kElementSlots);
  EXPECT_FALSE(imekey(code, t, '2').refused);
  EXPECT_EQ(code.zgnum, kElementSlots);
  EXPECT_EQ(code.zglist[kElementSlots - 1], 12);
}

TEST(WrittenText, EachElementKindHasItsCharacter) {
  struct Case { int element; GText text; };
  const Case cases[] = {
      {0, GText(1, 0xA8FD)},   {1, GText(1, 0xA8FC)},   {123, GText(1, 0xA882)},
      {124, GText(1, 0xA7FE)}, {125, GText(1, 0xA7FD)}, {249, GText(1, 0xA6FE)},
      {949, GText(1, 0xA1B3)}, {950, u"a"},             {951, u"A"},
      {952, u"b"},             {999, u"Y"},             {1000, u""},
      {-43, u"+"},             {-1, GText(1, 1)},       {0xD6D0 - 65536, GText(1, 0xD6D0)},
      {-256, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(elementText(c.element), c.text) << c.element;
  for (int n = 0; n < kFirstStroke; ++n) ASSERT_EQ(elementOf(elementText(n)[0]), n) << n;
}

TEST(WrittenText, TheListIsWrittenBetweenTwoMarkers) {
  auto listed = [](std::vector<int> elements) {
    ImeState ime;
    for (int e : elements) ime.zglist[ime.zgnum++] = e;
    return listExpression(ime);
  };
  EXPECT_EQ(listed({0, -43, 1}), (GText{kMarker, 0xA8FD, u'+', 0xA8FC, kMarker}));
  EXPECT_EQ(listed({}), (GText{kMarker, kMarker}));
  EXPECT_EQ(listed({1000, 5}), (GText{kMarker, 0xA8F8, kMarker}));
  EXPECT_EQ(listed({-69, 3}), (GText{kMarker, u'E', 0xA8FA, kMarker}));
  // A first character that would read as a size or font marker gets a space before it.
  EXPECT_EQ(listed({-53, 3}), (GText{kMarker, u' ', u'5', 0xA8FA, kMarker}));
  EXPECT_EQ(listed({951, 950}), (GText{kMarker, u' ', u'A', u'a', kMarker}));
  EXPECT_EQ(listed({1000, 957}), (GText{kMarker, u' ', u'D', kMarker}));
}

TEST(WrittenText, AFirstDigitOrCapitalReadsBackAsItsCharacterNotAsAMarker) {
  // The page hands every composed character it meets to the composition; a size or font marker
  // would instead change the font and hand nothing.
  // The elements listed, and what the page hands over: the space, then each element as its
  // character reads back (the letter elements 951 "A" and 950 "a" read back as the characters
  // -65 and -97).
  struct Case { std::vector<int> elements, handed; } cases[] = {
      {{-53, 3}, {-32, -53, 3}},
      {{951, 950}, {-32, -65, -97}},
      {{-68, -48}, {-32, -68, -48}},
      {{-48}, {-32, -48}},
  };
  for (const auto& [elements, expected] : cases) {
    ImeState ime;
    for (int e : elements) ime.zglist[ime.zgnum++] = e;
    DocumentState doc;
    doc.doctext = listExpression(ime) + GText{CR, LF};
    LayoutState lay;
    CaretState caret;
    Surface file(1133, 709), bghz(100, 100);
    file.setFontSize(15);
    std::vector<std::vector<int>> handed;
    PageCanvas canvas{file, bghz, [&](const LayoutState& l, Surface&) {
                        handed.emplace_back(l.hzlist.begin(), l.hzlist.begin() + l.zgnum);
                      }};
    dispfile(doc, lay, caret, canvas, 1);
    ASSERT_EQ(handed.size(), 1u) << elements[0];
    EXPECT_EQ(handed[0], expected);
    EXPECT_EQ(file.fontSize(), 15) << "no size marker was read";
  }
}

// The marker as a character (from Text1 after the question mark, or typed) would split the written
// list into two composed characters: it is refused, in the middle of a list as at its start.
TEST(ListKeys, TheMarkerIsRefusedAndTheWrittenListStaysOneCharacter) {
  const Tables t = codeTable();
  for (const char* before : {"", "?", "\t\t,", "\t?"}) {
    ImeState ime = typeKeys(before, t);
    const ImeState was = ime;
    const ImeKey r = imekey(ime, t, kMarker);
    EXPECT_TRUE(r.refused) << before;
    EXPECT_EQ(listOf(ime), listOf(was)) << before;
    EXPECT_EQ(ime.zgpos, was.zgpos) << before;
    EXPECT_EQ(ime.inphase, was.inphase) << before;
    const GText written = listExpression(ime);
    EXPECT_EQ(std::count(written.begin(), written.end(), kMarker), 2) << before;
  }
}

TEST(ListKeys, AnyKeySequenceKeepsTheListWithinItsBounds) {
  // Long runs of keys drawn from every kind the key table knows, in a fixed pseudo-random order.
  const Tables t = codeTable();
  const std::string alphabet = "aZbz0123456789/?,.\b\t+=(-";
  const int wide = 0xD6D0 - 65536;
  ImeState ime;
  ime.keyletter = u'z';
  unsigned seed = 12345;
  int fullest = 0;
  for (int n = 0; n < 200000; ++n) {
    seed = seed * 1103515245u + 12345u;
    const unsigned pick = (seed >> 8) % (alphabet.size() + 1);
    // Keys that add dominate, so that the list often fills up.
    const int k = pick == alphabet.size() ? wide : static_cast<unsigned char>(alphabet[pick]);
    imekey(ime, t, k);
    ASSERT_GE(ime.zgpos, 0) << n;
    ASSERT_LE(ime.zgpos, ime.zgnum) << n;
    ASSERT_LE(ime.zgnum, kElementSlots) << n;
    ASSERT_GE(ime.zgcol, 0) << n;
    ASSERT_LE(ime.zgcol, 10) << n;
    ASSERT_LE(ime.zgcol, ime.zgpos) << n;
    ASSERT_TRUE(ime.inphase == 0 || ime.inphase == 3) << n;
    if (ime.firstdig == 1) {
      ASSERT_GT(ime.zgpos, 0) << n;
      const int e = -ime.zglist[ime.zgpos - 1];
      ASSERT_TRUE(e >= '0' && e <= '9') << n;
    }
    for (int i = ime.zgnum; i < kElementSlots; ++i) ASSERT_EQ(ime.zglist[i], 0) << n << " slot " << i;
    fullest = std::max(fullest, ime.zgnum);
    if (n % 5000 == 4999) clearList(ime);  // as writing the list does
  }
  EXPECT_EQ(fullest, kElementSlots) << "the run filled the list";
}
