// Files of every encoding and line-end style: what is detected, what the document holds, and the
// bytes a save gives back. Runs over the fixture files beside this test and the shipped data.
#include "unicode/filetext.h"

#include "platform/textfile.h"
#include "unicode/ids.h"

#include <gtest/gtest.h>

#include <numeric>

namespace mh {
namespace {

std::string fixture(const std::string& name, const std::string& folder = "data") {
  std::string bytes;
  EXPECT_TRUE(readFileBytes(std::string(MOHENG_TEST_DIR) + "/" + folder + "/" + name, bytes)) << name;
  return bytes;
}

GText joined(const std::vector<GText>& lines) {
  GText t;
  for (const GText& l : lines) t += l + GText{CR, LF};
  return t;
}

class FileTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tables_ = new Tables;
    ASSERT_FALSE(loadTables(MOHENG_DATA_DIR, *tables_));
  }
  static Tables* tables_;
  Composer composer{*tables_, MOHENG_DATA_DIR};
};
Tables* FileTextTest::tables_ = nullptr;

struct FixtureCase {
  const char* file;
  Encoding encoding;
  LineEnd lineEnd;
  bool finalLineEnd;
  size_t paragraphs;
  std::u32string text;  // the document as Unicode, paragraph breaks as LF
  int composed;
  bool exact;
  std::string savedAs = {};  // what a save writes when it cannot give the file back
};

TEST_F(FileTextTest, FixtureFilesReadAndSaveBack) {
  const FixtureCase cases[] = {
      {"gbk_crlf.txt", Encoding::Gbk, LineEnd::CrLf, true, 2, U"汉字测试\n第二行，墨衡\n", 0, true},
      {"gbk_lf.txt", Encoding::Gbk, LineEnd::Lf, true, 2, U"汉字测试\n第二行，墨衡\n", 0, true},
      {"utf8_lf_ext_b.txt", Encoding::Utf8, LineEnd::Lf, true, 2, U"汉字测试 UTF-8 文件\n𠀆𪚥 和 𩽾\n", 3, true},
      {"utf8_bom_crlf.txt", Encoding::Utf8Bom, LineEnd::CrLf, true, 1, U"墨衡编辑\n", 0, true},
      {"utf16le_bom.txt", Encoding::Utf16Le, LineEnd::CrLf, true, 2, U"墨衡 𠀀\n第二行\n", 1, true},
      {"utf16be_bom.txt", Encoding::Utf16Be, LineEnd::CrLf, true, 2, U"墨衡 𠀀\n第二行\n", 1, true},
      {"gb18030_four_byte.txt", Encoding::Gb18030, LineEnd::CrLf, true, 1, U"甲𠀀乙\n", 1, true},
      // Not UTF-8, so GBK: every byte is kept, the stray ones as they are.
      {"invalid_utf8.txt", Encoding::Gbk, LineEnd::CrLf, true, 1, U"abc 姹 \uFFFD( \uFFFD\n", 0, true},
      {"empty.txt", Encoding::Gbk, LineEnd::CrLf, true, 0, U"", 0, true},
      {"only_line_ends.txt", Encoding::Gbk, LineEnd::Lf, true, 3, U"\n\n\n", 0, true},
      // Nothing composes an emoji: it is shown as the placeholder box and still saved as itself.
      {"utf8_emoji_no_final_end.txt", Encoding::Utf8, LineEnd::Lf, false, 2, U"笑😀\n二\n", 1, true},
      // Mostly CR LF: the lone LF stays inside its line, as GBK files have always been read.
      {"utf8_mixed_line_ends.txt", Encoding::Utf8, LineEnd::CrLf, true, 2, U"一\n二\n三\n", 0, true},
      {"gbk_crlf_lone_lf.txt", Encoding::Gbk, LineEnd::CrLf, true, 2, U"一\n二\n三\n", 0, true},
      // Mostly LF: every line end ends a paragraph, and a save writes them all as LF.
      {"utf8_lf_mostly.txt", Encoding::Utf8, LineEnd::Lf, true, 3, U"一\n二\n三\n", 0, false, "一\n二\n三\n"},
      // A GBK document always ends with a paragraph break, and so does its file once saved.
      {"gbk_no_final_end.txt", Encoding::Gbk, LineEnd::CrLf, true, 2, U"ab\ncd\n", 0, false, "ab\r\ncd\r\n"},
      // Each stray byte is read as U+FFFD (shown as its box), so the save cannot give them back.
      {"utf8_bom_invalid.txt", Encoding::Utf8Bom, LineEnd::CrLf, true, 1, U"一\uFFFD\uFFFD\n", 2, false,
       "\xEF\xBB\xBF一\uFFFD\uFFFD\r\n"},
      // A character cut off by the end of the file is no character either.
      {"utf8_bom_cut_off_at_end.txt", Encoding::Utf8Bom, LineEnd::Lf, false, 2, U"一\n\uFFFD\uFFFD\n", 2, false},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string bytes = fixture(c.file);
    const ReadText r = readText(bytes, composer);
    EXPECT_EQ(r.format.encoding, c.encoding) << encodingName(r.format.encoding);
    EXPECT_EQ(r.format.lineEnd, c.lineEnd) << lineEndName(r.format.lineEnd);
    EXPECT_EQ(r.format.finalLineEnd, c.finalLineEnd);
    EXPECT_EQ(r.lines.size(), c.paragraphs);
    EXPECT_EQ(r.composed, c.composed);
    EXPECT_EQ(r.exact, c.exact);
    const GText doc = joined(r.lines);
    EXPECT_EQ(utf8(unicodeTextOf(doc, composer, &r.origins)), utf8(c.text));
    const std::string saved = writeText(doc, r.format, composer, &r.origins);
    if (c.exact) EXPECT_EQ(saved, bytes);
    else EXPECT_NE(saved, bytes);
    if (!c.savedAs.empty()) EXPECT_EQ(saved, c.savedAs);
  }
}

TEST_F(FileTextTest, CharactersGbkLacksBecomeTheirComposedCharacters) {
  const ReadText r = readText(fixture("utf8_lf_ext_b.txt"), composer);
  ASSERT_EQ(r.lines.size(), 2u);
  const UnicodeData& data = unicodeData(MOHENG_DATA_DIR);
  GText expected;
  for (char32_t c : std::u32string(U"𠀆𪚥")) expected += composeCharacter(c, data, *tables_)->expression;
  expected += gbk(" 和 ") + composeCharacter(U'𩽾', data, *tables_)->expression;
  EXPECT_EQ(r.lines[1], expected);
  // 𠀆 has no description in the table: it is the one shown as the placeholder box.
  EXPECT_EQ(r.placeholders, std::vector<char32_t>{U'𠀆'});
}

TEST_F(FileTextTest, ThePlaceholderIsListedAndSavesAsItsCharacter) {
  const ReadText r = readText(fixture("utf8_emoji_no_final_end.txt"), composer);
  EXPECT_EQ(r.placeholders, std::vector<char32_t>{U'😀'});
  WriteReport report;
  writeText(joined(r.lines), r.format, composer, nullptr, &report);  // no origins: read from the box itself
  EXPECT_EQ(report.asCharacters, 1);
  EXPECT_FALSE(report.changes());
}

TEST_F(FileTextTest, InvalidBytesInAUnicodeFileAreCountedAndMakeTheReadInexact) {
  const ReadText r = readText(fixture("utf8_bom_invalid.txt"), composer);
  EXPECT_EQ(r.invalid, 2);  // the two bytes of a cut-off character
  EXPECT_FALSE(r.exact);
}

// Two faults the fuzz target found in GB18030 files: after four bytes that are no character, every
// later four-byte character was read as stray bytes; and a stray lead byte written back before a
// composed character (saved as its four-byte character) paired with that character's first byte.
TEST_F(FileTextTest, Gb18030StrayBytesAreCountedAndSpoilNothingAfterThem) {
  const std::string noChar = "\x8C\x32\x8C\x32";      // four-byte form in an unassigned range
  const std::string ext = "\x95\x32\x82\x36";         // U+20000 in GB18030
  const ReadText r = readText("\xBC\xD7" + noChar + ext + "\r\n", composer);
  EXPECT_EQ(r.format.encoding, Encoding::Gb18030);
  EXPECT_EQ(r.composed, 1) << "the character after the bad bytes is read as itself";
  EXPECT_EQ(utf8(unicodeTextOf(joined(r.lines), composer, &r.origins)), utf8(U"甲\uFFFD2\uFFFD2𠀀\n"));
  EXPECT_EQ(r.invalid, 2);  // the two 0x8C, each without a partner

  // A stray 0xA8 before the composed character of component A8D2: counted, so a save asks first.
  const ReadText s = readText(ext + "\xA8\xFF\xA8\xD2\xFF\r\n", composer);
  EXPECT_EQ(s.format.encoding, Encoding::Gb18030);
  EXPECT_EQ(s.invalid, 1);
}

TEST_F(FileTextTest, TheTangPoemsInUtf8OpenToTheSameDocumentAsInGbk) {
  const std::string gbkBytes = fixture("tang_poems_gbk.txt", "../commands/data");
  const std::string utf8Bytes = fixture("tang_poems_utf8_lf.txt", "../commands/data");
  const ReadText fromGbk = readText(gbkBytes, composer);
  const ReadText fromUtf8 = readText(utf8Bytes, composer);
  EXPECT_EQ(fromGbk.format, (FileFormat{Encoding::Gbk, LineEnd::CrLf, true}));
  EXPECT_EQ(fromUtf8.format, (FileFormat{Encoding::Utf8, LineEnd::Lf, true}));
  EXPECT_EQ(fromUtf8.lines.size(), 304u);
  EXPECT_EQ(fromUtf8.lines, fromGbk.lines);
  EXPECT_TRUE(fromUtf8.exact);
  EXPECT_EQ(writeText(joined(fromUtf8.lines), fromUtf8.format, composer), utf8Bytes);
  // And the GBK document saved as UTF-8 with LF is the UTF-8 file.
  EXPECT_EQ(writeText(joined(fromGbk.lines), FileFormat{Encoding::Utf8, LineEnd::Lf, true}, composer), utf8Bytes);
}

TEST_F(FileTextTest, ADocumentOfTheEditorsOwnIsNotTakenForUtf16) {
  // The marker byte, then an element character with lead byte 0xFE: FF FE, as UTF-16 LE begins.
  const std::string own = textToBytes(GText{kMarker, 0xFE50, 0xB0A1, kMarker, CR, LF});
  EXPECT_EQ(detectEncoding(own), Encoding::Gbk);
  const ReadText r = readText(own, composer);
  EXPECT_TRUE(r.exact);
  EXPECT_EQ(writeText(joined(r.lines), r.format, composer), own);
  // Real UTF-16 LE with the same first bytes still is.
  EXPECT_EQ(detectEncoding(std::string("\xFF\xFE\x41\x00", 4)), Encoding::Utf16Le);
}

TEST_F(FileTextTest, ComposedCharactersWithoutACharacterAreWrittenAsDescriptionsAndComposedAgain) {
  // 安 above 鱼 is no character of the table: it can only be described.
  const UnicodeData& data = unicodeData(MOHENG_DATA_DIR);
  const ComposeAnswer fishSafe = composeIds(U"⿱安鱼", data, *tables_);
  ASSERT_TRUE(fishSafe.composition);
  const GText doc = gbk("甲") + fishSafe.composition->expression + GText{CR, LF};
  ASSERT_EQ(composer.character(fishSafe.composition->expression, nullptr), char32_t(0));
  WriteReport report;
  const std::string out = writeText(doc, FileFormat{Encoding::Utf8, LineEnd::Lf, true}, composer, nullptr, &report);
  EXPECT_EQ(out, "甲⿱安鱼\n");
  ASSERT_EQ(report.described.size(), 1u);
  EXPECT_FALSE(report.changes()) << "the description composes to the same expression again";
  const ReadText back = readText(out, composer);
  EXPECT_EQ(back.descriptions, 1);
  EXPECT_EQ(joined(back.lines), doc);
  EXPECT_TRUE(back.exact);
  EXPECT_EQ(writeText(joined(back.lines), back.format, composer, &back.origins), out);
  // In GBK the composed character stays exactly as held.
  WriteReport native;
  EXPECT_EQ(writeText(doc, FileFormat{}, composer, nullptr, &native), textToBytes(doc));
  EXPECT_FALSE(native.changes());
}

TEST_F(FileTextTest, SizeAndFontMarksAreLeftOutOfUnicodeFilesAndYIsALetterThere) {
  const GText doc = GText{kMarker, u'3'} + gbk("大字") + GText{kMarker, u'B', CR, LF};
  for (Encoding e : {Encoding::Utf8, Encoding::Utf16Le, Encoding::Gb18030}) {
    SCOPED_TRACE(encodingName(e));
    WriteReport report;
    const std::string out = writeText(doc, FileFormat{e, LineEnd::Lf, true}, composer, nullptr, &report);
    EXPECT_EQ(report.marks, 2);
    EXPECT_TRUE(report.changes());
    const GText plain = gbk("大字") + GText{CR, LF};
    EXPECT_EQ(joined(readText(out, composer).lines), plain);
  }
  // "ÿ" before a digit or A-D in a UTF-8 file is a letter, kept as it stands.
  const std::string text = "aÿ3 ÿB\n";
  const ReadText r = readText(text, composer);
  EXPECT_EQ(r.format.encoding, Encoding::Utf8);
  ASSERT_EQ(r.lines.size(), 1u);
  EXPECT_EQ(std::count(r.lines[0].begin(), r.lines[0].end(), kMarker), 4) << "two composed characters, no marks";
  EXPECT_TRUE(r.exact);
  EXPECT_EQ(writeText(joined(r.lines), r.format, composer, &r.origins), text);
  // On the clipboard the marks are left out.
  EXPECT_EQ(utf8(unicodeTextOf(doc, composer)), "大字\n");
}

TEST_F(FileTextTest, EveryEncodingWritesWhatReadsBack) {
  const ReadText r = readText(fixture("utf8_lf_ext_b.txt"), composer);
  const GText doc = joined(r.lines);
  for (Encoding e : {Encoding::Gbk, Encoding::Gb18030, Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16Le,
                     Encoding::Utf16Be}) {
    for (LineEnd l : {LineEnd::CrLf, LineEnd::Lf}) {
      SCOPED_TRACE(std::string(encodingName(e)) + " " + lineEndName(l));
      const FileFormat f{e, l, true};
      WriteReport report;
      const std::string bytes = writeText(doc, f, composer, &r.origins, &report);
      EXPECT_FALSE(report.changes());
      const ReadText back = readText(bytes, composer);
      EXPECT_EQ(back.format, f);
      EXPECT_EQ(back.lines, r.lines);
      EXPECT_TRUE(back.exact);
    }
  }
}

TEST_F(FileTextTest, TwoCharactersComposedAlikeAreToldApartByWhereTheyCameFrom) {
  // Find two listed characters whose compositions are the same expression.
  const UnicodeData& data = unicodeData(MOHENG_DATA_DIR);
  std::map<GText, char32_t> seen;
  char32_t first = 0, second = 0;
  for (char32_t c : data.table.characters()) {
    if (gbkCode(c) != 0) continue;
    auto comp = composeCharacter(c, data, *tables_);
    if (!comp || comp->placeholder) continue;
    auto [it, added] = seen.emplace(comp->expression, c);
    if (!added) {
      first = it->second, second = c;
      break;
    }
  }
  if (!second) GTEST_SKIP() << "no two characters of the table compose alike";
  const std::string one = utf8(std::u32string{second, U'\n'});
  const ReadText r = readText(one, composer);
  EXPECT_TRUE(r.exact);
  EXPECT_EQ(writeText(joined(r.lines), r.format, composer, &r.origins), one);
  // Both in one file cannot both come back.
  const ReadText both = readText(utf8(std::u32string{first, second, U'\n'}), composer);
  EXPECT_FALSE(both.exact);
}

TEST(FileFormatNames, KeysAndNamesRoundTrip) {
  for (Encoding e : {Encoding::Gbk, Encoding::Gb18030, Encoding::Utf8, Encoding::Utf8Bom, Encoding::Utf16Le,
                     Encoding::Utf16Be})
    EXPECT_EQ(encodingFromKey(encodingKey(e)), e);
  EXPECT_FALSE(encodingFromKey("latin1"));
}

// Text from the Unicode edges: every road (typing, the input method, paste) goes through one
// composer, which keeps GBK text as it is and asks once for each character it composes.
TEST_F(FileTextTest, EdgeTextComposesWhatGbkLacksAndRefusesWhatIsNoIdeograph) {
  const GText fish = composer.compose(U'𩽾');
  struct Case {
    std::u32string text;
    Composer::Unknown unknown;
    GText doc;
    int composed;
    std::u32string refused;
  };
  const Case cases[] = {
      {U"墨衡 ab", Composer::Unknown::Refuse, gbk("墨衡 ab"), 0, U""},
      // CR LF, CR and LF are each one paragraph break.
      {U"甲\r\n乙\r丙\n丁", Composer::Unknown::Refuse, gbk("甲\r\n乙\r\n丙\r\n丁"), 0, U""},
      {U"鱼𩽾", Composer::Unknown::Refuse, gbk("鱼") + fish, 1, U""},
      // An emoji is refused where the document would only show a box for it...
      {U"甲😀乙", Composer::Unknown::Refuse, gbk("甲乙"), 0, U"😀"},
      // ...and shown as its placeholder box where nothing may be dropped.
      {U"甲😀", Composer::Unknown::Placeholder, gbk("甲") + composer.compose(U'😀'), 1, U""},
      // The marker byte's character is never taken for a marker.
      {U"ÿ", Composer::Unknown::Refuse, GText{}, 0, U"ÿ"},
      {U"ÿ", Composer::Unknown::Placeholder, composer.compose(U'ÿ'), 1, U""},
  };
  for (const Case& c : cases) {
    const ComposedText t = composer.composeText(c.text, c.unknown);
    EXPECT_EQ(t.text, c.doc) << utf8(c.text);
    EXPECT_EQ(t.composed, c.composed) << utf8(c.text);
    EXPECT_EQ(std::u32string(t.refused.begin(), t.refused.end()), c.refused) << utf8(c.text);
  }
  const ComposedText t = composer.composeText(U"𩽾", Composer::Unknown::Refuse);
  ASSERT_EQ(t.origins.size(), 1u);
  EXPECT_EQ(t.origins.begin()->first, fish);
  EXPECT_EQ(t.origins.begin()->second, U"𩽾");
  EXPECT_NE(fish.find(kMarker, 1), GText::npos) << "a composed character between two markers";
}

TEST(ComposedReports, SayWhatWasComposedAndWhatIsShownAsABox) {
  ComposedText t;
  t.composed = 3;
  EXPECT_EQ(composedReport(t, ""), "已自动组字 3 个");
  t.placeholders = {U'😀', 0x2FFFF};
  EXPECT_EQ(composedReport(t, "组字表读不出"), "已自动组字 3 个（组字表读不出）；以下字无法分解，以方框显示： 😀（U+1F600） \U0002FFFF（U+2FFFF）");
}

}  // namespace
}  // namespace mh

namespace mh {
namespace {

// 打开 reads a file straight into the document's text (a large file is then held once, and its
// UTF-8 decoded a part at a time): every file reads there exactly as its lines read, with the same
// counts and format, including files longer than a part with a line end, a description and an
// invalid byte near where the parts meet.
TEST_F(FileTextTest, ReadingIntoTheDocumentTextReadsAsTheLinesDo) {
  std::string longUtf8, longCrLf;
  for (int i = 0; i < 60000; ++i) {
    longUtf8 += "第" + std::to_string(i) + "行：汉字 \xF0\xA0\x80\x80 ⿰木木 and some words\n";
    longCrLf += "墨衡 " + std::to_string(i) + (i % 7 ? " ⿱日月\r\n" : " \xEF\xBF\xBD lone\nfeed\r\n");
  }
  // With a byte-order mark: invalid bytes do not make it a GBK file.
  std::string longInvalid = "\xEF\xBB\xBF" + longUtf8;
  longInvalid[longInvalid.size() / 2] = '\xC3';  // a lead byte without its follower, mid-file
  longInvalid += "\xEF\xBF\xBD at the end, read as it stands";
  const std::string cases[] = {
      "",
      "a",
      "ab\ncd\n",
      "ab\r\ncd\r\nno end",
      "ab\rcd\r",
      "mixed\r\nends\nand\rall",
      "crlf\r\nwith a lone\nfeed\r\n",
      "\xEF\xBB\xBF\xEF\xBB\xBFtwo marks\n",
      "\xEF\xBB\xBF" "bad \xFF\xFE byte\nand \xEF\xBF\xBD\n",
      "\xEF\xBF\xBD only a replacement, no error\n",
      "rare \xF0\xA0\x80\x80 and ⿰木木 and ⿰木 cut\n",
      "\xBA\xBA\xD7\xD6 gbk\r\n",
      std::string("\xFF\xFEh\0i\0\n\0", 8),
      longUtf8,
      longCrLf,
      longInvalid,
  };
  for (const std::string& bytes : cases) {
    const ReadText lines = readText(bytes, composer);
    const ReadText doc = readDocumentText(bytes, composer);
    const std::string what = bytes.substr(0, 40) + " (" + std::to_string(bytes.size()) + " bytes)";
    EXPECT_TRUE(doc.lines.empty()) << what;
    EXPECT_EQ(doc.paragraphs, lines.lines.size()) << what;
    EXPECT_TRUE(doc.document == joined(lines.lines)) << what;
    EXPECT_EQ(doc.format, lines.format) << what;
    EXPECT_EQ(doc.composed, lines.composed) << what;
    EXPECT_EQ(doc.descriptions, lines.descriptions) << what;
    EXPECT_EQ(doc.invalid, lines.invalid) << what;
    EXPECT_EQ(doc.mixedLineEnds, lines.mixedLineEnds) << what;
    EXPECT_EQ(doc.exact, lines.exact) << what;
    EXPECT_EQ(doc.origins, lines.origins) << what;
    EXPECT_EQ(doc.placeholders, lines.placeholders) << what;
  }
  // The long files really are read in parts, and the invalid byte is counted once.
  EXPECT_GT(longUtf8.size(), size_t{2} << 20);
  EXPECT_EQ(readDocumentText(longInvalid, composer).invalid, 2);
}

}  // namespace
}  // namespace mh
