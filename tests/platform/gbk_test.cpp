#include "platform/controls.h"
#include "platform/gbk.h"

#include <gtest/gtest.h>

using namespace mh;

TEST(GbkCodes, EveryDoubleByteCodeAndTheSingleBytes80AndFFRoundTripThroughUnicode) {
  int checked = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const Code c = static_cast<Code>(lead * 256 + trail);
      bool ok = false;
      const GText back = fromUtf8(toUtf8(GText(1, c)), &ok);
      ASSERT_TRUE(ok) << std::hex << int(c);
      ASSERT_EQ(back, GText(1, c)) << std::hex << int(c);
      ++checked;
    }
  EXPECT_EQ(checked, 126 * 190);
  for (Code c : {Code{0x80}, Code{0xFF}, Code{'a'}}) EXPECT_EQ(fromUtf8(toUtf8(GText(1, c))), GText(1, c));
}

TEST(GbkCodes, FileBytesRoundTripByteForByteEvenWhenNotValidGbk) {
  const std::string cases[] = {
      "\xba\xba\xd7\xd6\r\n",       // 汉字
      "ab\xff" "3cd\xff\xff\r\n",   // markers
      "\x81",                       // a lone lead byte at the end
      "\x81\x30z",                  // a lead byte with a bad trail byte
      "\xa8\xfd\xff\x7f\x80",       // component character, DEL, euro sign
      std::string("\0\x01", 2),
  };
  for (const auto& bytes : cases) EXPECT_EQ(textToBytes(bytesToText(bytes)), bytes);
  EXPECT_EQ(bytesToText("\xba\xba" "a"), (GText{0xBABA, u'a'}));
  EXPECT_EQ(bytesToText("\x81\x30"), (GText{0x81, u'0'}));
}

TEST(GbkCodes, CharactersGbkCannotHoldAreReportedNotReplaced) {
  bool ok = true;
  const GText g = fromUtf8("a\U0001F600汉", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(g, (GText{u'a', 0xBABA}));
  EXPECT_EQ(toUtf8(gbk("墨衡汉字")), "墨衡汉字");
}

TEST(GbkCodes, MessageBoxesGivenUnicodeNameWhatGbkLacksWhenTheyShowOnlyGbk) {
  // A box that shows only GBK: a message given as Unicode keeps every character GBK lacks as its
  // code point instead of dropping it.
  class GbkOnly : public Dialogs {
   public:
    std::vector<std::string> shown;
    GText inputBox(const GText&, const GText& def) override { return def; }
    bool messageBox(const GText& text, bool) override {
      shown.push_back(toUtf8(text));
      return true;
    }
  };
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {
      {"已自动组字：𩽾（U+29F7E）", "已自动组字：U+29F7E（U+29F7E）"},
      {"⿰鱼安", "U+2FF0鱼安"},
      {"\xF0\xA0\x80\x86", "U+20006"},
      {"ÿ and 中", "U+00FF and 中"},
      {"all GBK 墨衡", "all GBK 墨衡"},
  };
  for (const auto& c : cases) {
    GbkOnly d;
    d.messageBoxUnicode(c.given);
    d.warningBoxUnicode(c.given);
    d.askChoiceUnicode(c.given, {gbk("是")}, 0);
    d.askSaveUnicode(c.given);
    ASSERT_EQ(d.shown.size(), 4u) << c.given;
    for (const std::string& s : d.shown) EXPECT_EQ(s, c.shown) << c.given;
  }
}
