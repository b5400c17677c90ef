// Find and replace on the document's characters: composed characters as units, markers passed
// over, no hit inside an expression or across half of a double-byte character, wrap-around; and
// the clipboard's plain text.
#include "compose/expression.h"
#include "document/clipboard.h"
#include "document/find.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace mh;

namespace {

GText t(const char* s) { return gbk(s); }
// A composed character of the given element characters.
GText composed(const GText& elements) { return GText(1, kMarker) + elements + GText(1, kMarker); }
GText size(char d) { return GText{kMarker, static_cast<Code>(d)}; }
GText font(char l) { return GText{kMarker, static_cast<Code>(l)}; }

TEST(Find, TheFindTable) {
  const GText comp = composed(GText{0xA8FD});      // component 0
  const GText other = composed(GText{0xA8FC});     // component 1
  const GText formula = composed(t("木+") + GText{0xA8FD});
  struct Case {
    const char* what;
    GText text, needle;
    bool matchCase;
    std::vector<Hit> hits;
  };
  const Case cases[] = {
      {"plain text, every hit", t("abcabc\r\n"), t("bc"), false, {{2, 4}, {5, 7}}},
      {"double-byte characters are one position each", t("中文和中文\r\n"), t("中文"), false, {{1, 3}, {4, 6}}},
      {"a composed character is one unit", t("a") + comp + t("b") + comp, comp, false, {{2, 5}, {6, 9}}},
      {"it matches only the identical expression", t("a") + comp + t("b"), other, false, {}},
      {"with its neighbours", t("xa") + comp + t("b"), t("a") + comp + t("b"), false, {{2, 7}}},
      {"nothing matches inside an expression", t("x") + formula + t("+"), t("+"), false, {{7, 8}}},
      {"an element character alone does not match", t("x") + formula, t("木"), false, {}},
      {"part of an expression does not match", formula, composed(t("木+")), false, {}},
      {"text split by a size marker still matches", t("ab") + size('2') + t("cd"), t("bc"), false, {{2, 6}}},
      {"and by a font marker", t("中") + font('B') + t("文"), t("中文"), false, {{1, 5}}},
      {"a hit begins at its character, not at the marker before it", t("ab") + size('3') + t("cd"), t("cd"), false,
       {{5, 7}}},
      {"markers in the needle are passed over too", t("abcd"), t("b") + size('1') + t("c"), false, {{2, 4}}},
      {"a needle of markers only finds nothing", t("a") + size('1') + t("b"), size('1'), false, {}},
      {"an empty needle finds nothing", t("abc"), GText(), false, {}},
      {"never across half of a double-byte character", bytesToText("\xD6\xD0\xD6\xD0"), bytesToText("\xD0\xD6"),
       false, {}},
      {"a single byte never matches half of a double-byte one", bytesToText("\xD6\xD0"), GText{0xD6}, false, {}},
      {"Latin letters ignore case", t("Abc aBC abc"), t("abc"), false, {{1, 4}, {5, 8}, {9, 12}}},
      {"unless case is to match", t("Abc aBC abc"), t("abc"), true, {{9, 12}}},
      {"full-width letters are not folded", t("ＡＢ ａｂ"), t("ａｂ"), false, {{4, 6}}},
      {"a paragraph break is one unit", t("a\r\nb"), t("a\r\nb"), false, {{1, 5}}},
      {"hits do not overlap", t("aaaa"), t("aa"), false, {{1, 3}, {3, 5}}},
  };
  for (const Case& c : cases) EXPECT_EQ(findAll(c.text, c.needle, FindOptions{c.matchCase}), c.hits) << c.what;
}

TEST(Find, ComposedCharactersMatchByTheCharacterTheyStandFor) {
  // Two compositions of one character (as a GBK file made with the component input method holds
  // it, and as typing the character composes it), one of another character, one of none.
  const GText fishA = composed(GText{0xA8FD, 0xA8FC});
  const GText fishB = composed(t("鱼安"));
  const GText other = composed(t("木+") + GText{0xA8FD});
  const GText none = composed(GText{0xA8FB});
  const GText noneToo = composed(GText{0xA8FA});
  // Unclosed at the end of the text, with the same codes as the fish's key (marker, high, low):
  // an expression, not the character.
  const GText lookalike = GText{kMarker, 0x0002, 0x9F7E};
  std::map<GText, char32_t> stands{{fishA, 0x29F7E}, {fishB, 0x29F7E}, {other, 0x3406}};
  FindOptions opt;
  opt.characterOf = [&](const GText& e) {
    auto it = stands.find(e);
    return it == stands.end() ? char32_t{0} : it->second;
  };
  struct Case {
    const char* what;
    GText text, needle;
    std::vector<Hit> hits;
  };
  const Case cases[] = {
      {"either composition finds both", t("a") + fishA + t("b") + fishB, fishB, {{2, 6}, {7, 11}}},
      {"and the other way round", t("a") + fishA + t("b") + fishB, fishA, {{2, 6}, {7, 11}}},
      {"with its neighbours", t("xa") + fishA + t("b"), t("a") + fishB + t("b"), {{2, 8}}},
      {"not another character's", t("a") + other + fishA, fishB, {{7, 11}}},
      {"not one that stands for none", none + fishA, fishB, {{4, 8}}},
      {"one that stands for none matches only its own expression", none + noneToo + none, none, {{1, 4}, {7, 10}}},
      {"codes that happen to equal a character's key do not match it", t("a") + lookalike, fishA, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(findAll(c.text, c.needle, opt), c.hits) << c.what;

  // Replace-all by character: both compositions replaced.
  GText text = fishA + t("-") + fishB;
  EXPECT_EQ(replaceAll(text, fishB, t("鱼"), opt).size(), 2u);
  EXPECT_EQ(text, t("鱼-鱼"));

  // A needle without a composed character that stands for one never asks about the text's.
  int asked = 0;
  FindOptions counting;
  counting.characterOf = [&](const GText& e) {
    ++asked;
    return opt.characterOf(e);
  };
  EXPECT_EQ(findAll(t("a") + fishA + t("b"), t("ab"), counting), std::vector<Hit>{});
  EXPECT_EQ(findAll(t("a") + fishA + none, none, counting), (std::vector<Hit>{{6, 9}}));
  EXPECT_EQ(asked, 1) << "only the needle's own composed character";
}

TEST(Find, FromAPositionForwardAndBackWithWrapAround) {
  const GText text = t("x ab x ab x\r\n");  // hits of "x" at 1, 6, 11
  struct Case { int from; bool forward; bool wrap; int start; bool wrapped; };
  const Case cases[] = {
      {1, true, true, 1, false},  // a hit at the position itself
      {2, true, true, 6, false},
      {12, true, true, 1, true},  // past the last hit: on from the start
      {12, true, false, 0, false},
      {6, false, true, 1, false},  // back: the last hit that starts before the position
      {11, false, true, 6, false},
      {1, false, true, 11, true},  // before the first hit: on from the end
      {1, false, false, 0, false},
  };
  for (const Case& c : cases) {
    const auto f = findFrom(text, t("x"), c.from, c.forward, c.wrap);
    if (c.start == 0) {
      EXPECT_FALSE(f) << c.from << (c.forward ? " forward" : " back");
      continue;
    }
    ASSERT_TRUE(f) << c.from;
    EXPECT_EQ(f->hit.start, c.start) << c.from << (c.forward ? " forward" : " back");
    EXPECT_EQ(f->wrapped, c.wrapped) << c.from << (c.forward ? " forward" : " back");
  }
  EXPECT_FALSE(findFrom(text, t("zz"), 1, true, true));
}

TEST(Replace, EveryHitOnceKeepingTheMarkersInsideHits) {
  struct Case { const char* what; GText text, needle, with, result; int count; };
  const Case cases[] = {
      {"plain", t("a-b-c\r\n"), t("-"), t("+"), t("a+b+c\r\n"), 2},
      {"a longer replacement that holds the needle", t("aa"), t("a"), t("aa"), t("aaaa"), 2},
      {"to nothing", t("中a文a"), t("a"), GText(), t("中文"), 2},
      {"the marker inside a hit stays after its replacement", t("ab") + size('2') + t("cd"), t("bc"), t("X"),
       t("aX") + size('2') + t("d"), 1},
      {"composed characters replaced whole", t("1") + composed(GText{0xA8FD}) + t("2"), composed(GText{0xA8FD}),
       t("字"), t("1字2"), 1},
      {"no hit, no change", t("abc"), t("z"), t("y"), t("abc"), 0},
  };
  for (const Case& c : cases) {
    GText text = c.text;
    const auto edits = replaceAll(text, c.needle, c.with);
    EXPECT_EQ(text, c.result) << c.what;
    EXPECT_EQ(static_cast<int>(edits.size()), c.count) << c.what;
    // The edits, taken back in reverse, give the text back.
    DocText back = text;
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) revertEdit(back, *it);
    EXPECT_EQ(back.flat(), c.text) << c.what;
  }
}

TEST(ClipboardText, PlainTextForOtherProgramsAndBack) {
  GText doc = t("a") + size('2') + t("中") + composed(t("木+") + GText{0xA8FD}) + t("\r\nb\r\n");
  const std::string plain = plainTextOf(doc);
  EXPECT_EQ(plain, "a中〖木+" + toUtf8(GText{0xA8FD}) + "〗\nb\n");

  struct Case { const char* utf8; GText doc; bool ok; };
  const Case cases[] = {
      {"x\r\ny\nz\rw", t("x\r\ny\r\nz\r\nw"), true},
      {"中文 text", t("中文 text"), true},
      {"\xF0\x9F\x98\x80 emoji", GText(), false},
      {"a\xC3\xBF", GText(), false},  // ÿ: never a marker
  };
  for (const Case& c : cases) {
    bool ok = !c.ok;
    EXPECT_EQ(textFromPlain(c.utf8, &ok), c.doc) << c.utf8;
    EXPECT_EQ(ok, c.ok) << c.utf8;
  }
}

}  // namespace
