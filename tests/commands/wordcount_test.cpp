/*
 * Checks the word count over document text built from GBK codes and markers. Each row of the
 * result table holds a count in column 0, and the composed row also holds its bytes in column 1.
 * Cases cover every kind of code, selections that cut through a composed character, and the
 * report's exact text and number form.
 */
#include "compose/expression.h"
#include "commands/wordcount.h"

#include <gtest/gtest.h>

using namespace mh;

namespace {

// Builds document text from pieces: UTF-8 text, and raw GBK codes for markers and components.
GText doc(std::initializer_list<GText> parts) {
  GText t;
  for (const auto& p : parts) t += p;
  return t;
}
const GText M(1, kMarker);
const GText crlf = u"\r\n";
GText code(Code c) { return GText(1, c); }

struct Expect {
  long composed, composedBytes, dbl, single, breaks, markers;
};

// Only the composed row's bytes column is checked; the other rows are compared on column 0 alone.
void expectCounts(const TjTab& t, const Expect& e, const std::string& what) {
  EXPECT_EQ(t[tjComposed][0], e.composed) << what;
  EXPECT_EQ(t[tjComposed][1], e.composedBytes) << what;
  EXPECT_EQ(t[tjDouble][0], e.dbl) << what;
  EXPECT_EQ(t[tjSingle][0], e.single) << what;
  EXPECT_EQ(t[tjBreak][0], e.breaks) << what;
  EXPECT_EQ(t[tjMarker][0], e.markers) << what;
}

}  // namespace

TEST(WordCount, CountsEachKindOfTheDocumentFormat) {
  struct Case {
    const char* what;
    GText text;
    Expect e;
  };
  // In the byte sums, M M gives 2, so a marker counts 1 byte; the component codes then count 2
  // each, giving 1+2+1+2+1 = 7. A lone CR is a break and a lone LF a single character. A digit
  // after a closing marker stays a single character, not a size marker.
  const Case cases[] = {
      {"new document", crlf, {0, 0, 0, 0, 1, 0}},
      {"汉字ab", doc({gbk("汉字ab"), crlf}), {0, 0, 2, 2, 1, 0}},
      {"component 0 + component 1", doc({M, code(0xA8FD), u"+", code(0xA8FC), M, crlf}), {1, 7, 0, 0, 1, 0}},
      {"size and font marker", doc({M, u"3", M, u"B", u"x", crlf}), {0, 0, 0, 1, 1, 2}},
      {"lone LF", doc({u"a\nb", crlf}), {0, 0, 0, 3, 1, 0}},
      {"lone CR", doc({u"a\rb", crlf}), {0, 0, 0, 2, 2, 0}},
      {"empty composed character", doc({M, M, crlf}), {1, 2, 0, 0, 1, 0}},
      {"closing marker followed by a digit", doc({M, u"x", M, u"5", crlf}), {1, 3, 0, 1, 1, 0}},
      {"no closing marker", doc({M, u"ab", gbk("汉")}), {1, 5, 0, 0, 0, 0}},
      {"marker as the last character", doc({u"a", M}), {0, 0, 0, 2, 0, 0}},
  };
  for (const auto& c : cases) expectCounts(countWords(c.text, 1, 1), c.e, c.what);
}

TEST(WordCount, ALongComposedCharacterIsCountedWhole) {
  GText elements(30, u'a');
  const TjTab t = countWords(doc({M, elements, M, u"z", crlf}), 1, 1);
  expectCounts(t, {1, 32, 0, 1, 1, 0}, "30 element characters");
}

TEST(WordCount, ASelectionCountsOnlyItsPositionsButWholeCharacters) {
  const GText text = doc({u"ab", gbk("汉"), M, u"x+", M, u"cd", crlf});  // positions 1..11
  expectCounts(countWords(text, 2, 4), {0, 0, 1, 1, 0, 0}, "b 汉");
  // Positions run a1 b2 汉3 #4 x5 +6 #7 c8 d9, and the end is exclusive. So 2..4 counts b and 汉,
  // while 4..5 touches only the opening marker yet counts the whole four-byte composed character.
  expectCounts(countWords(text, 4, 5), {1, 4, 0, 0, 0, 0}, "a composed character starting inside");
}

TEST(WordCount, ReportHasTheExactLabelsAndNumberForm) {
  const GText text = doc({M, code(0xA8FD), u"+", code(0xA8FC), M, crlf});
  // Total bytes 9 are the composed 7 plus CR and LF.
  EXPECT_EQ(toUtf8(wordCountReport(countWords(text, 1, 1), false)),
            "      全文统计结果:\r\n"
            "\r\n"
            " 合成汉字数            1\r\n"
            "   每个汉字平均字节数  7\r\n"
            " 双字节汉字数          0\r\n"
            " 单字节字符数          0\r\n"
            " 回车数(段落数)        1\r\n"
            " 字体改变次数          0\r\n"
            "\r\n"
            " 合计字数(总字数)      1\r\n"
            " 合计字节数(长度)      9");
  // With no composed characters the average line is left out, and a selection gets its own
  // heading.
  const std::string sel = toUtf8(wordCountReport(countWords(crlf, 1, 2), true));
  EXPECT_EQ(sel.rfind("   指定部分统计结果:\r\n\r\n 合成汉字数            0\r\n 双字节", 0), 0u) << sel;
}

TEST(WordCount, AverageRoundsToTwoDecimalsHalvesToEven) {
  struct Case { long count, bytes; const char* text; } cases[] = {
      {2, 7, " 3.5"}, {8, 9, " 1.12"}, {8, 11, " 1.38"}, {3, 10, " 3.33"}, {1, 5, " 5"}};
  // 9/8 = 1.125 rounds down to 1.12 and 11/8 = 1.375 rounds up to 1.38, both to the even digit; a
  // whole average such as 5 prints without decimals.
  for (const auto& c : cases) {
    TjTab t{};
    t[tjComposed] = {c.count, c.bytes};
    const std::string r = toUtf8(wordCountReport(t, false));
    EXPECT_NE(r.find(std::string("   每个汉字平均字节数 ") + c.text + "\r\n"), std::string::npos) << r;
  }
  // Positive numbers get a leading space where a minus sign would go.
  EXPECT_EQ(reportNumber(12), " 12");
  EXPECT_EQ(reportNumber(4.5), " 4.5");
  EXPECT_EQ(reportNumber(-2), "-2");
}
