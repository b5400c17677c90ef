// Deciding between GBK and UTF-8 when the bytes are valid UTF-8: the more plausible reading wins.
#include "unicode/detect.h"
#include "unicode/filetext.h"

#include "platform/textfile.h"
#include "unicode/ids.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iostream>

namespace mh {
namespace {

std::string fileBytes(const std::string& path) {
  std::string bytes;
  EXPECT_TRUE(readFileBytes(path, bytes)) << path;
  return bytes;
}

// GBK bytes of a text written here in UTF-8.
std::string gbkBytes(std::string_view utf8) { return textToBytes(gbk(utf8)); }

bool validUtf8(std::string_view s) { return utf8(utf32(s)) == s; }

TEST(DetectEncoding, ChoosesTheMorePlausibleReading) {
  struct Case {
    const char* what;
    std::string bytes;
    Encoding expected;
    bool validAsUtf8;  // the case only means something when both readings exist
  };
  const Case cases[] = {
      // GBK whose bytes are also valid UTF-8.
      {"木森 (UTF-8 would read ľɭ)", "\xC4\xBE\xC9\xAD", Encoding::Gbk, true},
      {"学习 (UTF-8 would read ѧϰ)", gbkBytes("学习"), Encoding::Gbk, true},
      {"每 alone (UTF-8 would read ÿ)", gbkBytes("每"), Encoding::Gbk, true},
      {"莽 alone (UTF-8 would read é)", gbkBytes("莽"), Encoding::Gbk, true},
      {"木 alone", gbkBytes("木"), Encoding::Gbk, true},
      {"a line of such hanzi (UTF-8 would read «έããÿƪľĿ©ª)", gbkBytes("芦苇茫茫每篇木目漏陋\r\n"), Encoding::Gbk, true},
      {"熏逊 (UTF-8 would read two old Cyrillic letters, Ѭѷ)", gbkBytes("熏逊"), Encoding::Gbk, true},
      // GBK that is no UTF-8 at all.
      {"联通", gbkBytes("联通"), Encoding::Gbk, false},
      {"中 alone", gbkBytes("中"), Encoding::Gbk, false},
      {"a GBK sentence", gbkBytes("墨衡汉字编辑系统，用部件组成字库里没有的字。\r\n"), Encoding::Gbk, false},
      // UTF-8 Chinese, short and long.
      {"中 alone in UTF-8", "中", Encoding::Utf8, true},
      {"𩽾 alone in UTF-8", "𩽾", Encoding::Utf8, true},
      {"中文", "中文", Encoding::Utf8, true},
      {"汉字测试", "汉字测试\n", Encoding::Utf8, true},
      {"UTF-8 Chinese beside ASCII", "Qt 6 编辑器 (GBK)\n", Encoding::Utf8, true},
      {"UTF-8 full-width punctuation", "“墨衡”，《说明》。\n", Encoding::Utf8, true},
      // European UTF-8.
      {"café", "café", Encoding::Utf8, true},
      {"naïve", "naïve\n", Encoding::Utf8, true},
      {"ÿ in a name", "L'Haÿ-les-Roses\n", Encoding::Utf8, true},
      {"ÿ before a digit and A-D", "Haÿ1 Haÿ2 aÿA\n", Encoding::Utf8, true},
      {"Straße", "Straße und Übermaß\n", Encoding::Utf8, true},
      {"Polish", "Zażółć gęślą jaźń\n", Encoding::Utf8, true},
      {"Russian", "Привет, мир\n", Encoding::Utf8, true},
      {"Greek", "Καλημέρα κόσμε\n", Encoding::Utf8, true},
      // ASCII only is GBK (the editor's own encoding; nothing tells them apart).
      {"ASCII", "plain text\r\n", Encoding::Gbk, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(validUtf8(c.bytes), c.validAsUtf8);
    const Encoding e = detectEncoding(c.bytes);
    EXPECT_EQ(e, c.expected) << encodingName(e);
  }
}

TEST(DetectEncoding, TheEditorsOwnDocumentsAndTheTangPoemsReadRight) {
  const std::string data = MOHENG_DATA_DIR;
  for (const char* sample : {"samples/rare.txt", "samples/formulas.txt", "samples/shapes.txt", "samples/sizes.txt", "gbhz.txt"}) {
    SCOPED_TRACE(sample);
    EXPECT_EQ(detectEncoding(fileBytes(data + "/" + sample)), Encoding::Gbk);
  }
  const std::string poems = std::string(MOHENG_TEST_DIR) + "/../commands/data/";
  EXPECT_EQ(detectEncoding(fileBytes(poems + "tang_poems_gbk.txt")), Encoding::Gbk);
  EXPECT_EQ(detectEncoding(fileBytes(poems + "tang_poems_utf8_lf.txt")), Encoding::Utf8);
  // A document of the editor's own that would be valid UTF-8 but for its marker: GBK.
  const std::string marked = "\xFF" "3" + gbkBytes("木森") + "\xFF" "1\r\n";
  EXPECT_EQ(detectEncoding(marked), Encoding::Gbk);
}

TEST(DetectEncoding, ThePriceOfAReadingCountsItsCharacters) {
  // 木森 as GBK: two common hanzi. As UTF-8: a Latin letter and an IPA letter, each alone.
  const ReadingCost c = readingCost("\xC4\xBE\xC9\xAD");
  EXPECT_LT(c.gbk, c.utf8);
  // A stray byte makes a reading dear: 中 in UTF-8 is one hanzi, in GBK a hanzi and a stray byte.
  const ReadingCost d = readingCost("中");
  EXPECT_LT(d.utf8, d.gbk);
  // Only the first limit bytes are priced.
  const std::string longText = std::string(100, 'a') + "中文";
  EXPECT_EQ(readingCost(longText, 50).gbk, readingCost(std::string(50, 'a')).gbk);
}

// A small generator of our own, so that the texts are the same on every platform.
struct Random {
  std::uint64_t s;
  std::uint32_t next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(s >> 33);
  }
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

// GBK level 1, the 3755 common hanzi: B0A1..D7F9.
std::vector<Code> commonHanzi() {
  std::vector<Code> out;
  for (unsigned lead = 0xB0; lead <= 0xD7; ++lead)
    for (unsigned trail = 0xA1; trail <= 0xFE; ++trail)
      if (!(lead == 0xD7 && trail > 0xF9)) out.push_back(static_cast<Code>(lead * 256 + trail));
  return out;
}

// Not a timing: how many of 10,000 random texts of 1..6 common hanzi are read in the wrong
// encoding, counted by length. Two or more hanzi must always be read right.
TEST(DetectEncoding, RandomShortChineseTextsAreReadInTheirOwnEncoding) {
  const std::vector<Code> hanzi = commonHanzi();
  ASSERT_EQ(hanzi.size(), 3755u);
  Random rnd{20261213};
  std::array<int, 7> gbkTexts{}, gbkAsUtf8{}, gbkValidUtf8{}, utf8Texts{}, utf8AsGbk{};
  for (int i = 0; i < 10000; ++i) {
    const size_t n = 1 + rnd.below(6);
    GText t;
    for (size_t k = 0; k < n; ++k) t.push_back(hanzi[rnd.below(static_cast<std::uint32_t>(hanzi.size()))]);
    const std::string bytes = textToBytes(t);
    ++gbkTexts[n];
    if (validUtf8(bytes)) ++gbkValidUtf8[n];
    if (detectEncoding(bytes) != Encoding::Gbk) {
      ++gbkAsUtf8[n];
      std::cout << "GBK read as UTF-8: " << toUtf8(t) << " = " << bytes << "\n";
    }
  }
  for (int i = 0; i < 10000; ++i) {
    const size_t n = 1 + rnd.below(6);
    GText t;
    for (size_t k = 0; k < n; ++k) t.push_back(hanzi[rnd.below(static_cast<std::uint32_t>(hanzi.size()))]);
    const std::string bytes = toUtf8(t);
    ++utf8Texts[n];
    if (detectEncoding(bytes) != Encoding::Utf8) {
      ++utf8AsGbk[n];
      std::cout << "UTF-8 read as GBK: " << bytes << "\n";
    }
  }
  int wrongGbk = 0, wrongUtf8 = 0;
  for (size_t n = 1; n <= 6; ++n) {
    std::cout << n << " hanzi: GBK read as UTF-8 " << gbkAsUtf8[n] << " of " << gbkTexts[n] << " (valid UTF-8: "
              << gbkValidUtf8[n] << "); UTF-8 read as GBK " << utf8AsGbk[n] << " of " << utf8Texts[n] << "\n";
    wrongGbk += gbkAsUtf8[n];
    wrongUtf8 += utf8AsGbk[n];
    if (n >= 2) {
      EXPECT_EQ(gbkAsUtf8[n], 0) << n << " hanzi";
      EXPECT_EQ(utf8AsGbk[n], 0) << n << " hanzi";
    }
  }
  std::cout << "of 10,000: GBK read as UTF-8 " << wrongGbk << ", UTF-8 read as GBK " << wrongUtf8 << "\n";
  RecordProperty("gbk_read_as_utf8", wrongGbk);
  RecordProperty("utf8_read_as_gbk", wrongUtf8);
}

}  // namespace
}  // namespace mh
