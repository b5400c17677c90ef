// GBK documents through a Unicode file and back: what a save says will change is exactly what
// changes, and nothing else does.
#include "unicode/filetext.h"

#include "platform/textfile.h"
#include "unicode/describe.h"
#include "unicode/ids.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

#include <algorithm>

namespace mh {
namespace {

GText joined(const std::vector<GText>& lines) {
  GText t;
  for (const GText& l : lines) t += l + GText{CR, LF};
  return t;
}


class RoundTripTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tables_ = new Tables;
    ASSERT_FALSE(loadTables(MOHENG_DATA_DIR, *tables_));
  }
  static Tables* tables_;

  // What reading text (written for one composed character) alone from a file in encoding gives.
  GText readBack(const std::u32string& text, Encoding encoding) {
    Composer fresh(*tables_, MOHENG_DATA_DIR);
    if (encoding == Encoding::Gbk) {  // a GB18030 file without a four-byte character
      const QByteArray b = QStringEncoder("GB18030").encode(QString::fromStdString(utf8(text)));
      const ReadText r = readText(std::string(b.constData(), static_cast<size_t>(b.size())), fresh);
      return r.lines.empty() ? GText() : r.lines[0];
    }
    if (encoding != Encoding::Gb18030) {
      const ReadText r = readText(utf8(text), fresh);
      return r.lines.empty() ? GText() : r.lines[0];
    }
    // After a four-byte character, so that the file is GB18030.
    const QString s = QString::fromStdString(utf8(U"𠀀" + text));
    const QByteArray b = QStringEncoder("GB18030").encode(s);
    const ReadText r = readText(std::string(b.constData(), static_cast<size_t>(b.size())), fresh);
    EXPECT_EQ(r.format.encoding, Encoding::Gb18030);
    return r.lines.empty() ? GText() : r.lines[0].substr(fresh.compose(U'𠀀').size());
  }

  // The document as it must come back from a file written with report: size and font marks left
  // out, every composed character the report names as altered read as what was written for it,
  // everything else as it was.
  GText expectedBack(const GText& doc, const WriteReport& report, Encoding encoding) {
    GText out;
    for (size_t i = 0; i < doc.size(); ++i) {
      if (doc[i] != kMarker) {
        out.push_back(doc[i]);
        continue;
      }
      if (i + 1 < doc.size() && isMarkLetter(doc[i + 1])) {
        ++i;
        continue;
      }
      const size_t close = doc.find(kMarker, i + 1);
      const GText e = doc.substr(i, close - i + 1);
      auto named = std::find_if(report.altered.begin(), report.altered.end(),
                                [&](const WriteReport::Altered& a) { return a.expression == e; });
      out += named == report.altered.end() ? e : readBack(named->form.text, encoding);
      i = close;
    }
    return out;
  }

  // Saves the GBK file's document in encoding, reads that file, saves it as GBK: checks the
  // result against what the report said.
  void throughEncoding(const std::string& gbkBytes, Encoding encoding, WriteReport& report) {
    Composer composer(*tables_, MOHENG_DATA_DIR);
    const ReadText r = readText(gbkBytes, composer);
    ASSERT_EQ(r.format.encoding, Encoding::Gbk);
    const GText doc = joined(r.lines);
    const std::string file = writeText(doc, FileFormat{encoding, LineEnd::CrLf, true}, composer, &r.origins, &report);

    Composer reader(*tables_, MOHENG_DATA_DIR);  // another session opens the file
    const ReadText back = readText(file, reader);
    const GText backDoc = joined(back.lines);
    const std::string gbkAgain = writeText(backDoc, FileFormat{}, reader, &back.origins);
    if (!report.changes()) {
      EXPECT_EQ(gbkAgain, gbkBytes) << "nothing was to change";
    } else {
      // GB18030 without a four-byte character cannot be told from GBK.
      if (encoding != Encoding::Gb18030 || back.format.encoding != Encoding::Gbk) EXPECT_EQ(back.format.encoding, encoding);
      const GText expected = expectedBack(doc, report, back.format.encoding);
      EXPECT_EQ(toUtf8(backDoc), toUtf8(expected));
      EXPECT_EQ(backDoc, expected);
    }
  }
};
Tables* RoundTripTest::tables_ = nullptr;

TEST_F(RoundTripTest, EverySampleAndTheTangPoemsComeBackExceptWhatTheSaveNames) {
  struct Case {
    std::string path;
    bool hasMarks;
  };
  const std::string data = MOHENG_DATA_DIR;
  const Case files[] = {
      {data + "/samples/rare.txt", true},
      {data + "/samples/formulas.txt", true},
      {data + "/samples/shapes.txt", true},
      {data + "/samples/sizes.txt", true},
      {std::string(MOHENG_TEST_DIR) + "/../commands/data/tang_poems_gbk.txt", false},
  };
  for (const Case& f : files) {
    std::string bytes;
    ASSERT_TRUE(readFileBytes(f.path, bytes)) << f.path;
    for (Encoding e : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Gb18030}) {
      SCOPED_TRACE(f.path + " as " + encodingName(e));
      WriteReport report;
      throughEncoding(bytes, e, report);
      EXPECT_EQ(report.marks > 0, f.hasMarks);
      EXPECT_EQ(report.changes(), f.hasMarks || !report.altered.empty());
    }
  }
}

TEST_F(RoundTripTest, RareCharactersAreWrittenAsTheCharactersTheirPartsMake) {
  std::string bytes;
  ASSERT_TRUE(readFileBytes(std::string(MOHENG_DATA_DIR) + "/samples/rare.txt", bytes));
  Composer composer(*tables_, MOHENG_DATA_DIR);
  const ReadText r = readText(bytes, composer);
  WriteReport report;
  const std::u32string text = utf32(writeText(joined(r.lines), FileFormat{Encoding::Utf8, LineEnd::Lf, true},
                                              composer, nullptr, &report));
  // Each line of characters names its character after it: "𩽾  U+29F7E  ān".
  int named = 0;
  for (size_t at = text.find(U"  U+"); at != std::u32string::npos; at = text.find(U"  U+", at + 1)) {
    const char32_t c = static_cast<char32_t>(std::stoul(utf8(text.substr(at + 4, 5)), nullptr, 16));
    SCOPED_TRACE(codePointName(c));
    ASSERT_GT(at, 0u);
    // The character named, or one the table describes with the same parts in the same arrangement.
    const UnicodeData& data = unicodeData(MOHENG_DATA_DIR);
    auto described = [&](char32_t x) { return normalizedIds(composeCharacter(x, data, *tables_)->ids); };
    EXPECT_TRUE(text[at - 1] == c || described(text[at - 1]) == described(c)) << codePointName(text[at - 1]);
    ++named;
  }
  EXPECT_EQ(named, 15);
  EXPECT_EQ(text.find(U'ÿ'), std::u32string::npos) << "no marks in the file";
}

TEST_F(RoundTripTest, DescriptionsOfEveryOriginComeBackAsTheSaveSays) {
  const UnicodeData& data = unicodeData(MOHENG_DATA_DIR);
  Composer composer(*tables_, MOHENG_DATA_DIR);
  const GText fromCharacter = composer.compose(U'𩽾');
  const GText fromDescription = composeIds(U"⿱安鱼", data, *tables_).composition->expression;
  const GText nested = composeIds(U"⿰氵⿱安鱼", data, *tables_).composition->expression;
  // Made with the component input method: the component 氵 beside the character 龘, no weights
  // (no encoded character has these parts so).
  const GText madeByHand = expressionText({3, static_cast<Element>(gbkCode(U'龘') - 65536)});
  const GText doc = gbk("甲") + fromCharacter + fromDescription + nested + madeByHand +
                    gbk("。⿰ 是左右结构，⿰鱼 少一个部件") + GText{CR, LF};
  for (Encoding e : {Encoding::Utf8, Encoding::Utf16Be, Encoding::Gb18030}) {
    SCOPED_TRACE(encodingName(e));
    WriteReport report;
    throughEncoding(textToBytes(doc), e, report);
    ASSERT_EQ(report.altered.size(), 1u) << "only the one made by hand is named";
    EXPECT_EQ(report.altered[0].expression, madeByHand);
    EXPECT_EQ(utf8(report.altered[0].form.text), "⿰氵龘");
    EXPECT_TRUE(report.altered[0].form.recomposes);
    EXPECT_EQ(report.marks, 0);
    EXPECT_EQ(report.literalDescriptions, 0) << "a lone ⿰ and one with too few parts stay text";
  }
  // Read again, the one made by hand has the same parts in the same arrangement.
  const GText again = composeIds(U"⿰氵龘", data, *tables_).composition->expression;
  EXPECT_EQ(composer.describe(again), U"⿰氵龘");
}

TEST_F(RoundTripTest, TextThatHappensToBeADescriptionIsNamed) {
  // GBK holds ⿰ only as a user-defined code (A98A), which GB18030 reads as ⿰ itself.
  Composer composer(*tables_, MOHENG_DATA_DIR);
  const GText doc = gbk("写作") + GText{0xA98A} + gbk("鱼安的字") + composer.compose(U'𠀀') + GText{CR, LF};
  WriteReport report;
  const std::string file = writeText(doc, FileFormat{Encoding::Gb18030, LineEnd::CrLf, true}, composer, nullptr, &report);
  EXPECT_EQ(report.literalDescriptions, 1);
  EXPECT_EQ(utf8(report.firstLiteral), "⿰鱼安");
  EXPECT_TRUE(report.changes());
  EXPECT_EQ(readText(file, composer).descriptions, 1) << "which is why the save names it";
}

}  // namespace
}  // namespace mh
