// Which characters are ideographs (the block table), and that every block's characters compose
// from the shipped table's descriptions. Runs over the shipped data.
#include "unicode/convert.h"
#include "unicode/ids.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace mh {
namespace {

TEST(IdeographBlocks, AnIdeographIsWhatAnAssignedBlockRangeHolds) {
  struct Case {
    char32_t c;
    const char* block;  // null: no ideograph
  };
  const Case cases[] = {
      {0x4E00, "URO"},     {0x9FFF, "URO"},     {0x3400, "A"},      {0x4DBF, "A"},
      {0x4DC0, nullptr},   // a hexagram, between Extension A and the basic block
      {0x20000, "B"},      {0x2A6DF, "B"},      {0x2A6E0, nullptr}, {0x2B73F, "C"},
      {0x2B740, "D"},      {0x2B81D, "D"},      {0x2B81E, nullptr}, {0x2B820, "E"},
      {0x2CEAD, "E"},      {0x2CEAE, nullptr},  {0x2CEB0, "F"},     {0x2EBE0, "F"},
      {0x2EBE1, nullptr},  {0x2EBF0, "I"},      {0x2EE5D, "I"},     {0x2EE5E, nullptr},
      {0x30000, "G"},      {0x3134A, "G"},      {0x3134B, nullptr}, {0x31350, "H"},
      {0x323AF, "H"},      {0x323B0, "J"},      {0x33479, "J"},     {0x3347A, nullptr},
      {0xF900, "Compatibility"}, {0xFA6D, "Compatibility"}, {0xFA6E, nullptr},
      {0xFA70, "Compatibility"}, {0xFAD9, "Compatibility"}, {0xFADA, nullptr},
      {0x2F800, "Compatibility Supplement"}, {0x2FA1D, "Compatibility Supplement"}, {0x2FA1E, nullptr},
      {U'a', nullptr},     {0x3007, nullptr},   {U'⿰', nullptr},    {0x2F00, nullptr},  // 〇, a Kangxi radical
  };
  for (const Case& k : cases) {
    const IdeographBlock* b = ideographBlock(k.c);
    EXPECT_EQ(isIdeograph(k.c), k.block != nullptr) << codePointName(k.c);
    EXPECT_EQ(b ? std::string(b->name) : std::string("none"), k.block ? std::string(k.block) : std::string("none"))
        << codePointName(k.c);
  }
}

// tools/idsdb.py decides which characters the table describes; its BLOCKS must be this table.
TEST(IdeographBlocks, IdeographBlocksMatchTheGenerator) {
  std::ifstream f(std::string(MOHENG_TEST_DIR) + "/../../tools/idsdb.py");
  ASSERT_TRUE(f) << "tools/idsdb.py";
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string text = ss.str();
  const size_t from = text.find("BLOCKS = [");
  ASSERT_NE(from, std::string::npos);
  const std::string list = text.substr(from, text.find("\n]", from) - from);
  const std::regex entry("\\(\"([^\"]+)\", 0x([0-9A-Fa-f]+), 0x([0-9A-Fa-f]+)\\)");
  std::vector<std::string> theirs, ours;
  for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it)
    theirs.push_back((*it)[1].str() + " " + codePointName(static_cast<char32_t>(std::stoul((*it)[2].str(), nullptr, 16))) +
                     " " + codePointName(static_cast<char32_t>(std::stoul((*it)[3].str(), nullptr, 16))));
  for (const IdeographBlock& b : ideographBlocks())
    ours.push_back(std::string(b.name) + " " + codePointName(b.first) + " " + codePointName(b.last));
  EXPECT_EQ(ours, theirs);
}

class ShippedTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tables_ = new Tables;
    ASSERT_FALSE(loadTables(MOHENG_DATA_DIR, *tables_));
    data_ = &unicodeData(MOHENG_DATA_DIR);
    ASSERT_TRUE(data_->error.empty()) << data_->error;
  }
  static Tables* tables_;
  static const UnicodeData* data_;
};

Tables* ShippedTable::tables_ = nullptr;
const UnicodeData* ShippedTable::data_ = nullptr;

// One character of every extension and a compatibility ideograph (whose description is the
// unified ideograph it stands for, here one of Extension B): a description, composed, no
// placeholder. The first of E, F, G and H and the dialog's own examples were placeholders once.
TEST_F(ShippedTable, EveryExtensionComposesFromADescription) {
  const char32_t cases[] = {0x3401,  0x20000, 0x2A6D6, 0x2A700, 0x2B740, 0x2B820, 0x2CEB0,
                            0x2EBF0, 0x30000, 0x31350, 0x323B0, 0x2F803};
  for (char32_t c : cases) {
    SCOPED_TRACE(codePointName(c));
    EXPECT_FALSE(data_->table.ids(c).empty());
    const auto comp = composeCharacter(c, *data_, *tables_);
    ASSERT_TRUE(comp);
    EXPECT_FALSE(comp->placeholder);
    EXPECT_TRUE(comp->missing.empty());
    // What was composed is a structure of parts, not the character as one cell.
    ASSERT_FALSE(comp->ids.empty());
    EXPECT_GT(idsArity(comp->ids[0]), 0) << utf8(comp->ids);
  }
}

TEST_F(ShippedTable, ACodePointThatIsNoIdeographIsRefusedClearly) {
  for (std::u32string t : {std::u32string(U"U+2EE5E"), std::u32string(U"U+4DC0"), std::u32string(U"FA6E"),
                           std::u32string(1, char32_t(0x1F600))}) {
    const ComposeAnswer a = composeInput(t, *data_, *tables_);
    EXPECT_FALSE(a.composition) << utf8(t);
    EXPECT_NE(a.error.find("不是汉字"), std::string::npos) << utf8(t) << ": " << a.error;
  }
  const ComposeAnswer a = composeInput(U"U+2EBF0", *data_, *tables_);
  EXPECT_TRUE(a.composition) << a.error;
}

// Every part a description names resolves: to an atlas component, a GBK character cell or
// another described character; a reference chain ends within the composition's depth.
TEST_F(ShippedTable, NoDescriptionNamesAPartNothingDraws) {
  size_t placeholders = 0, composed = 0;
  for (char32_t c : data_->table.characters()) {
    if (!isIdeograph(c)) continue;
    const auto comp = composeCharacter(c, *data_, *tables_);
    ASSERT_TRUE(comp) << codePointName(c);
    EXPECT_TRUE(comp->missing.empty()) << codePointName(c) << " " << utf8(data_->table.ids(c));
    (comp->placeholder ? placeholders : composed) += 1;
  }
  // Too big for the composition's room (101 elements, 20 groups): the placeholder, rarely.
  EXPECT_LT(placeholders * 1000, composed) << placeholders << " of " << composed + placeholders;
}

}  // namespace
}  // namespace mh
