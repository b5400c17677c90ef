// The private use map and files written with its code points: the map's file text read and
// written, a composed character that keeps its code point, and GBK -> UTF-8 with private use
// code points -> GBK giving back every byte; a code point the map lacks stays as it is.
#include "unicode/private_use.h"

#include "compose/expression.h"
#include "unicode/filetext.h"
#include "unicode/ids.h"

#include <gtest/gtest.h>

namespace mh {
namespace {

GText expr(std::initializer_list<Code> codes) {
  GText e(1, kMarker);
  e += GText(codes);
  e.push_back(kMarker);
  return e;
}

TEST(PrivateUseMap, ReadsItsLinesAndNamesThoseThatAreNoEntry) {
  const std::string text =
      "# a comment\n"
      "U+F0000\t\xF3\xB0\x80\x80\tA8FD 22 A8F0\t\xE2\xBF\xB0\xE6\xB0\xB5\xE9\xBE\x98\n"  // ⿰氵龘
      "\n"
      "U+F0002\t?\ta1a2 5A\r\n"                   // lower case hex, CR LF, no description
      "U+E000\t?\t41\tBMP private use\n"         // line 5: outside plane 15
      "U+F0003\t?\tA8FD FF\tthe marker\n"        // line 6: the marker inside
      "U+F0004\t?\t8120\tno trail byte\n"        // line 7: 0x20 is no trail byte
      "U+F0005\t?\t\tempty\n"                    // line 8: no codes
      "U+F0000\t?\t41\ttwice\n"                  // line 9: a code point listed before
      "U+F0006\t?\tA8FD 22 A8F0\tagain\n"        // line 10: an expression listed before
      "U+F0007 A8FD\n";                          // line 11: no tabs
  std::vector<std::string> problems;
  const PrivateUseMap m = PrivateUseMap::parse(text, &problems);
  ASSERT_EQ(m.entries().size(), 2u);
  EXPECT_EQ(m.code(expr({0xA8FD, 0x22, 0xA8F0})), 0xF0000u);
  EXPECT_EQ(m.entries()[0].description, U"⿰氵龘");
  ASSERT_NE(m.expression(0xF0002), nullptr);
  EXPECT_EQ(*m.expression(0xF0002), expr({0xA1A2, 0x5A}));
  EXPECT_EQ(m.expression(0xF0001), nullptr);
  ASSERT_EQ(problems.size(), 7u);
  const char* lines[] = {"line 5:", "line 6:", "line 7:", "line 8:", "line 9:", "line 10:", "line 11:"};
  for (size_t i = 0; i < problems.size(); ++i) EXPECT_EQ(problems[i].rfind(lines[i], 0), 0u) << problems[i];
}

TEST(PrivateUseMap, ACodePointOnceGivenStaysAndNewOnesAreAppended) {
  const GText a = expr({0xA8FD, 0x22, 0xA8F0}), b = expr({0xA1A2, 0x3A, 0xB0A1}), c = expr({0x28, 0xA8FE, 0x29});
  PrivateUseMap m;
  EXPECT_EQ(m.assign(a, U"a"), 0xF0000u);
  EXPECT_EQ(m.assign(b, U"b"), 0xF0001u);
  EXPECT_EQ(m.assign(a, U"a again"), 0xF0000u);  // the same expression, the same code point
  EXPECT_EQ(m.entries().size(), 2u);

  // Written and read again, the map gives the same code points, and continues after the highest.
  const PrivateUseMap again = PrivateUseMap::parse(m.text());
  EXPECT_EQ(again.code(a), 0xF0000u);
  EXPECT_EQ(again.code(b), 0xF0001u);
  EXPECT_EQ(again.text(), m.text());
  PrivateUseMap next = again;
  EXPECT_EQ(next.assign(c, U"c"), 0xF0002u);
  EXPECT_EQ(next.assign(b, U"b"), 0xF0001u);

  // A map with a gap (an entry taken out by hand) is continued after its highest code point: a
  // code point is never given twice.
  PrivateUseMap gap = PrivateUseMap::parse("U+F0000\t-\tA8FD 22 A8F0\t\nU+F0009\t-\tA1A2 3A B0A1\t\n");
  EXPECT_EQ(gap.assign(c, U"c"), 0xF000Au);

  // The area's end: the last code point is given, then nothing.
  PrivateUseMap full = PrivateUseMap::parse("U+FFFFC\t-\tA8FD 22 A8F0\t\n");
  EXPECT_EQ(full.assign(b, U"b"), 0xFFFFDu);
  EXPECT_EQ(full.assign(c, U"c"), 0u);
  EXPECT_EQ(full.entries().size(), 2u);
}

TEST(PrivateUseMap, ExpressionsAreKeptCodeForCode) {
  // Codes an element number would not give back (0xA1A2 lies among the component characters but
  // is none of them) and single bytes above 0x80 come back as they were.
  for (const GText& e : {expr({0xA1A2}), expr({0x81, 0xA8FD, 0x20, 0xFE40}), expr({0x30, 0x31})}) {
    const std::optional<GText> back = expressionFromHex(expressionHex(e));
    ASSERT_TRUE(back) << expressionHex(e);
    EXPECT_EQ(*back, e) << expressionHex(e);
  }
  EXPECT_EQ(expressionHex(expr({0xA8FD, 0x22, 0x9})), "A8FD 22 09");
  for (const char* bad : {"", "  ", "G1", "12345", "FF", "00", "8120", "A8FD 7F7F"})
    EXPECT_FALSE(expressionFromHex(bad)) << bad;
}

class PrivateUseFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tables_ = new Tables;
    ASSERT_FALSE(loadTables(MOHENG_DATA_DIR, *tables_));
  }
  static Tables* tables_;
  Composer composer{*tables_, MOHENG_DATA_DIR};

  // A composed character of a description that stands for no Unicode character.
  GText without(const char* ids) {
    const ComposeAnswer a = composeIds(utf32(ids), unicodeData(MOHENG_DATA_DIR), *tables_);
    EXPECT_TRUE(a.composition) << ids;
    if (!a.composition) return {};
    EXPECT_FALSE(composer.unicodeForm(a.composition->expression, nullptr).character) << ids;
    return a.composition->expression;
  }
  GText joined(const std::vector<GText>& lines) {
    GText t;
    for (const GText& l : lines) t += l + GText{CR, LF};
    return t;
  }
};
Tables* PrivateUseFileTest::tables_ = nullptr;

TEST_F(PrivateUseFileTest, GbkToUnicodeWithPrivateUseAndBackGivesEveryByte) {
  const GText a = without("⿰氵龘"), b = without("⿱龘龘");
  // 𩽾 as reading it composes it: written as itself, not from the map.
  const GText fish = composer.compose(0x29F7E);
  PrivateUseMap map;
  map.assign(a, U"⿰氵龘");
  map.assign(b, U"⿱龘龘");
  const GText docs[] = {
      a + gbk("和") + b + GText{CR, LF},
      gbk("第一行") + a + a + GText{CR, LF} + GText{CR, LF} + b + gbk("，墨衡") + GText{CR, LF},
      gbk("鱼") + fish + a + GText{CR, LF},
  };
  for (const Encoding e : {Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16Le, Encoding::Utf16Be, Encoding::Gb18030}) {
    for (const GText& doc : docs) {
      SCOPED_TRACE(std::string(encodingName(e)) + ": " + toUtf8(doc));
      const std::string gbkBytes = writeText(doc, FileFormat{}, composer);
      FileFormat f{e, LineEnd::Lf, true, true};
      WriteReport report;
      const std::string bytes = writeText(doc, f, composer, nullptr, &report, &map);
      EXPECT_GT(report.asPrivateUse, 0);
      for (const WriteReport::Altered& x : report.altered) EXPECT_NE(x.expression, a) << "written as its description";

      const ReadText r = readText(bytes, composer, &map);
      EXPECT_EQ(r.format.encoding, e);
      EXPECT_TRUE(r.format.privateUse);
      EXPECT_EQ(r.privateUse, report.asPrivateUse);
      EXPECT_TRUE(r.unmappedPrivateUse.empty());
      // Every composed character of the map is back as it was: the GBK file is the same, byte for byte.
      EXPECT_EQ(writeText(joined(r.lines), FileFormat{}, composer), gbkBytes);
      // And written again as it was read, the file is the same too.
      EXPECT_EQ(writeText(joined(r.lines), r.format, composer, &r.origins, nullptr, &map), bytes);
    }
  }
}

TEST_F(PrivateUseFileTest, WithoutTheChoiceOrTheMapNothingChanges) {
  const GText a = without("⿰氵龘");
  PrivateUseMap map;
  map.assign(a, U"⿰氵龘");
  const GText doc = gbk("甲") + a + GText{CR, LF};
  const FileFormat plain{Encoding::Utf8, LineEnd::CrLf, true, false};
  const std::string before = writeText(doc, plain, composer);
  // A map given, but the format does not ask for private use: the description, as always.
  WriteReport report;
  EXPECT_EQ(writeText(doc, plain, composer, nullptr, &report, &map), before);
  EXPECT_EQ(report.asPrivateUse, 0);
  EXPECT_EQ(before.find("\xF3\xB0"), std::string::npos);
  EXPECT_NE(before.find("\xE2\xBF\xB0"), std::string::npos);  // ⿰
  // Asked for, but there is no map, or the map does not list it: the description too.
  FileFormat asked = plain;
  asked.privateUse = true;
  EXPECT_EQ(writeText(doc, asked, composer), before);
  const PrivateUseMap none;
  EXPECT_EQ(writeText(doc, asked, composer, nullptr, nullptr, &none), before);
  // Read without a map, the file reads as it always did.
  const ReadText r = readText(before, composer);
  EXPECT_FALSE(r.format.privateUse);
  EXPECT_EQ(r.privateUse, 0);
}

TEST_F(PrivateUseFileTest, ACodePointTheMapLacksStaysAsItIsAndIsNamed) {
  const GText a = without("⿰氵龘");
  PrivateUseMap map;
  map.assign(a, U"⿰氵龘");  // U+F0000
  struct Case {
    std::u32string text;
    size_t mapped;
    std::vector<char32_t> unmapped;
  } cases[] = {
      {U"甲\U000F0001乙\n", 0, {0xF0001}},
      {U"\U000F0000\U000F0005\U000F0001\U000F0005\n", 1, {0xF0005, 0xF0001}},  // each named once
      {U"\U000FFFFD\U0010FFFD\uE000\n", 0, {0xFFFFD}},  // plane 16 and the BMP's area are not the map's
  };
  for (const Case& c : cases) {
    const std::string bytes = utf8(c.text);
    SCOPED_TRACE(bytes);
    const ReadText r = readText(bytes, composer, &map);
    EXPECT_EQ(static_cast<size_t>(r.privateUse), c.mapped);
    EXPECT_EQ(r.unmappedPrivateUse, c.unmapped);
    for (char32_t u : c.unmapped)
      EXPECT_NE(std::find(r.placeholders.begin(), r.placeholders.end(), u), r.placeholders.end()) << "not shown as the box";
    // Nothing is lost: written back, the file is the same, byte for byte.
    EXPECT_EQ(writeText(joined(r.lines), r.format, composer, &r.origins, nullptr, &map), bytes);
  }
}

}  // namespace
}  // namespace mh
