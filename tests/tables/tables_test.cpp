#include "tables/tables.h"
#include "platform/textfile.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

using namespace mh;

namespace {

// Writes the three data files (GBK, CR LF) into a fresh folder. Lines not given are blank.
struct DataDir {
  QTemporaryDir dir;
  std::vector<std::string> zgin = std::vector<std::string>(256, "");
  std::vector<std::string> zgdata = std::vector<std::string>(938, "");
  std::vector<std::string> bhdata = std::vector<std::string>(53, "");

  std::string path() const { return dir.path().toStdString(); }
  static void write(const std::string& file, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += textToBytes(gbk(l)) + "\r\n";
    ASSERT_TRUE(writeFileBytes(file, bytes));
  }
  void writeAll() {
    write((std::filesystem::path(path()) / "zgin.txt").string(), zgin);
    write((std::filesystem::path(path()) / "zgdata.txt").string(), zgdata);
    write((std::filesystem::path(path()) / "bhdata.txt").string(), bhdata);
  }
};

std::string pad(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

}  // namespace

TEST(LeadingNumberRule, ReadsTheLongestNumericPrefix) {
  struct Case { const char* field; double value; } cases[] = {
      {"     ", 0}, {"", 0}, {"0", 0}, {"abc", 0}, {"中12", 0}, {" 12  ", 12}, {"1 2", 12},
      {"2.5", 2.5}, {"-3.5", -3.5}, {"+7", 7}, {"1E3", 1000}, {"1D2", 100}, {"2e-1", 0.2},
      {"1E", 1}, {"&H1F", 31}, {"&h ff", 255}, {"&O17", 15}, {"&X1", 0}, {"12abc", 12},
      {".5", 0.5}, {"3.", 3}, {"-", 0}, {"\t4\t2", 42},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(leadingNumber(gbk(c.field)), c.value) << c.field;
}

TEST(LeadingNumberRule, RoundsHalvesToEvenAndRejectsOverflow) {
  EXPECT_EQ(toInt16(2.5), 2);
  EXPECT_EQ(toInt16(3.5), 4);
  EXPECT_EQ(toInt16(-2.5), -2);
  EXPECT_EQ(toInt16(32767.4), 32767);
  EXPECT_EQ(toInt16(-32768), -32768);
  EXPECT_FALSE(toInt16(32767.5).has_value());  // rounds to 32768
  EXPECT_FALSE(toInt16(-32769).has_value());
  EXPECT_FALSE(toInt16(1e300 * 1e300).has_value());
}

TEST(LoadTables, CodeTableFieldsCountCharactersAndEmptyBecomesMinusOne) {
  DataDir d;
  //             label(5)  f0     f1     f2     f3     f4     f5
  d.zgin[1] = "a0   " "     " "0    " "x9   " " 12  " "1 2  " "7";
  d.zgin[2] = "汉字   " "   33";  // two double-byte characters and three blanks fill the label
  d.zgin[3] = "b";                  // a short line: every field empty
  d.writeAll();
  Tables t;
  ASSERT_FALSE(loadTables(d.path(), t).has_value());
  const std::int16_t row0[10] = {-1, -1, -1, 12, 12, 7, -1, -1, -1, -1};
  for (int f = 0; f < 10; ++f) EXPECT_EQ(t.zgin[0][f], row0[f]) << "field " << f;
  EXPECT_EQ(t.zgin[1][0], 33);
  for (int f = 0; f < 10; ++f) {
    EXPECT_EQ(t.zgin[2][f], -1);
    EXPECT_EQ(t.zgin[255][f], 0) << "row 255 is never loaded";
  }
}

TEST(LoadTables, ComponentAndStrokeRecords) {
  DataDir d;
  const std::string label = "氵" + std::string(13, ' ');  // 14 characters, 16 bytes
  d.zgdata[2] = label + pad("3", 21) + pad("5", 21) + pad("2.5", 21) + pad("3.5", 21);
  d.zgdata[3] = label + pad("4", 21) + pad("6", 21);  // 56 characters: bhs and jg read 0
  d.zgdata[937] = label + pad("1", 21) + pad("1", 21) + pad("1", 21) + "-9";
  d.bhdata[1] = "a37";
  d.bhdata[2] = "b5";   // two characters long: bhh reads 0
  d.bhdata[3] = "c中9";  // a Chinese character reads 0
  d.writeAll();
  Tables t;
  ASSERT_FALSE(loadTables(d.path(), t).has_value());
  EXPECT_EQ(t.zgdata[0].zgw, 3);
  EXPECT_EQ(t.zgdata[0].zgh, 5);
  EXPECT_EQ(t.zgdata[0].bhs, 2);
  EXPECT_EQ(t.zgdata[0].jg, 4);
  EXPECT_EQ(t.zgdata[1].zgw, 4);
  EXPECT_EQ(t.zgdata[1].zgh, 6);
  EXPECT_EQ(t.zgdata[1].bhs, 0);
  EXPECT_EQ(t.zgdata[1].jg, 0);
  EXPECT_EQ(t.zgdata[935].jg, -9);
  EXPECT_EQ(t.zgdata[936].zgw, 0) << "records past 935 are never loaded";
  EXPECT_EQ(t.zgdata[5].zgtext, GText(30, u'\0'));
  EXPECT_EQ(t.bhdata[0].bhw, 3);
  EXPECT_EQ(t.bhdata[0].bhh, 7);
  EXPECT_EQ(t.bhdata[1].bhw, 5);
  EXPECT_EQ(t.bhdata[1].bhh, 0);
  EXPECT_EQ(t.bhdata[2].bhw, 0);
  EXPECT_EQ(t.bhdata[2].bhh, 9);
}

TEST(LoadTables, FailuresNameTheFileAndLineAndLeaveTheTablesAlone) {
  struct Case {
    const char* what;
    std::function<void(DataDir&)> spoil;
    std::string file;
    int line;
  };
  const Case cases[] = {
      {"935 component lines", [](DataDir& d) { d.zgdata.pop_back(); d.writeAll(); }, "zgdata.txt", 938},
      {"no header only", [](DataDir& d) { d.bhdata.assign(1, ""); d.writeAll(); }, "bhdata.txt", 2},
      {"missing file", [](DataDir& d) { d.writeAll(); QFile::remove(d.dir.filePath("zgin.txt")); }, "zgin.txt", 0},
      {"overflow", [](DataDir& d) { d.zgin[10] = "x    40000"; d.writeAll(); }, "zgin.txt", 11},
      {"overflow in a record", [](DataDir& d) { d.zgdata[5] = pad("", 14) + "-32769"; d.writeAll(); }, "zgdata.txt", 6},
  };
  for (const auto& c : cases) {
    DataDir d;
    c.spoil(d);
    Tables t;
    t.zgin[0][0] = 77;
    auto e = loadTables(d.path(), t);
    ASSERT_TRUE(e.has_value()) << c.what;
    EXPECT_EQ(e->file, c.file) << c.what;
    EXPECT_EQ(e->line, c.line) << c.what;
    EXPECT_NE(e->message().find(c.file), std::string::npos) << c.what;
    EXPECT_EQ(t.zgin[0][0], 77) << c.what << ": nothing is half-loaded";
  }
}
