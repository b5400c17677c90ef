// The data that ships beside the program: tables, atlas, hint pages, instructions, samples.
#include "compose/expression.h"
#include "platform/gbk.h"
#include "platform/surface.h"
#include "platform/textfile.h"
#include "tables/tables.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <QDir>

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace mh;

namespace {

constexpr int kComponents = 936;  // components 0..935; atlas cells 936..949 hold none
constexpr int kFirstStroke = 950;

const std::string kData = MOHENG_DATA_DIR;

std::string dataFile(const std::string& name) { return (std::filesystem::path(kData) / name).string(); }

// Darkness of a pixel: 0 for white, 255 for black.
int ink(Rgb p) { return 255 - static_cast<int>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3); }

// The window of atlas cell v within its picture, in a copy drawn at scale times the size.
RectI cellWindow(int v, int scale = 1) {
  int rest = v % 100;
  return {scale * 65 * (rest % 10), scale * (64 * (rest / 10) + 3), scale * 55, scale * 56};
}

int darkPixels(const Surface& s, RectI r, int threshold = 128) {
  int n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) n += ink(s.pixel(x, y)) >= threshold;
  return n;
}

const Tables& shippedTables() {
  static Tables t;
  static bool loaded = [] {
    auto err = loadTables(kData, t);
    if (err) ADD_FAILURE() << err->message();
    return !err;
  }();
  EXPECT_TRUE(loaded);
  return t;
}

// Component number of a double-byte character of the component code rows, or -1.
int componentOf(Code g) {
  if (g < 0xA180 || g > 0xA8FE) return -1;
  int t = 0xA8FE - g;
  return 125 * (t / 256) + t % 256 - 1;
}

}  // namespace

TEST(ShippedTables, LoadWithoutError) {
  Tables t;
  auto err = loadTables(kData, t);
  EXPECT_FALSE(err.has_value()) << (err ? err->message() : "");
}

TEST(ShippedTables, FilesHaveTheirFixedLineCountsAndCrLfEnds) {
  struct Case { const char* file; size_t lines; } cases[] = {
      {"zgin.txt", 256}, {"zgdata.txt", 938}, {"bhdata.txt", 53}};
  for (const auto& c : cases) {
    std::string bytes;
    ASSERT_TRUE(readFileBytes(dataFile(c.file), bytes)) << c.file;
    size_t crlf = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << c.file << " byte " << i;
      }
      if (bytes[i] == '\r') {
        ASSERT_LT(i + 1, bytes.size()) << c.file;
        EXPECT_EQ(bytes[i + 1], '\n') << c.file << " byte " << i;
        ++crlf;
      }
    }
    EXPECT_EQ(crlf, c.lines) << c.file;
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << c.file;
  }
}

TEST(ShippedTables, EveryCodeNamesAnElementThatExists) {
  const Tables& t = shippedTables();
  std::map<int, int> uses;
  for (int row = 0; row < 255; ++row) {
    for (int field = 0; field < 10; ++field) {
      int v = t.zgin[row][field];
      ASSERT_TRUE(v == -1 || (v >= 0 && v <= 999)) << "row " << row << " field " << field << ": " << v;
      if (v == -1) continue;
      EXPECT_TRUE(v < kComponents || v >= kFirstStroke)
          << "row " << row << " field " << field << " names the empty atlas cell " << v;
      ++uses[v];
    }
  }
  for (int field = 0; field < 10; ++field) EXPECT_EQ(t.zgin[255][field], 0);

  // Every component but 0 (typed with Tab) has exactly one code; every basic stroke has one, on
  // the z rows (250..254), in stroke order.
  EXPECT_EQ(uses.count(0), 0u);
  for (int v = 1; v < kComponents; ++v) EXPECT_EQ(uses[v], 1) << "component " << v;
  for (int s = 0; s < 50; ++s) {
    int row = 250 + s / 10, field = (s % 10 + 1) % 10;
    EXPECT_EQ(t.zgin[row][field], kFirstStroke + s) << "stroke " << s;
  }
}

TEST(ShippedTables, ComponentRecordsHoldSizesWeightsAndKnownRelations) {
  const Tables& t = shippedTables();
  for (int n = 0; n < kComponents; ++n) {
    const zgrec& r = t.zgdata[n];
    EXPECT_TRUE(r.zgw >= 1 && r.zgw <= 9) << "component " << n << " zgw " << r.zgw;
    EXPECT_TRUE(r.zgh >= 1 && r.zgh <= 9) << "component " << n << " zgh " << r.zgh;
    EXPECT_TRUE(r.bhs >= 1 && r.bhs <= 36) << "component " << n << " bhs " << r.bhs;
    // Side by side (0), stacked (100), or an enclosure class 2..7, 9 that leaves room inside.
    int cls = r.jg / 100, i = r.jg / 10 % 10, f = r.jg % 10;
    if (r.jg == 0 || r.jg == 100) continue;
    EXPECT_TRUE(cls >= 2 && cls <= 9 && cls != 8) << "component " << n << " jg " << r.jg;
    EXPECT_TRUE(i <= 6 && f <= 6 && i + f > 0) << "component " << n << " jg " << r.jg;
  }
  for (int n = kComponents; n <= 1000; ++n) {
    EXPECT_EQ(t.zgdata[n].zgw, 0);
    EXPECT_EQ(t.zgdata[n].bhs, 0);
  }
}

TEST(ShippedTables, BasicStrokeSizesAreDigits) {
  const Tables& t = shippedTables();
  for (int s = 0; s < 50; ++s) {
    EXPECT_TRUE(t.bhdata[s].bhw >= 1 && t.bhdata[s].bhw <= 9) << "stroke " << s;
    EXPECT_TRUE(t.bhdata[s].bhh >= 1 && t.bhdata[s].bhh <= 9) << "stroke " << s;
  }
  for (int s = 50; s < 53; ++s) EXPECT_EQ(t.bhdata[s].bhw + t.bhdata[s].bhh, 0);
}

// The atlas the program reads, and its master copy at four times the size.
TEST(ShippedAtlas, EveryCellHoldsItsGlyphInsideItsWindow) {
  struct Copy { const char* prefix; int scale; } copies[] = {{"zg", 1}, {"master/zg", 4}};
  for (const auto& copy : copies) {
    const int side = 640 * copy.scale, area = 55 * 56 * copy.scale * copy.scale;
    for (int k = 0; k < 10; ++k) {
      Surface pic(1, 1);
      std::string path = dataFile(copy.prefix + std::to_string(k) + ".png");
      ASSERT_TRUE(pic.loadPicture(path)) << path;
      ASSERT_EQ(pic.width(), side) << path;
      ASSERT_EQ(pic.height(), side) << path;

      std::vector<std::vector<bool>> inWindow(side, std::vector<bool>(side, false));
      for (int c = 0; c < 100; ++c) {
        int v = 100 * k + c;
        RectI w = cellWindow(v, copy.scale);
        for (int y = w.y; y < w.y + w.h; ++y)
          for (int x = w.x; x < w.x + w.w; ++x) inWindow[y][x] = true;
        int dark = darkPixels(pic, w);
        if (v < kComponents || v >= kFirstStroke) {
          // A recognisable glyph needs more than a speck of ink, and must not be a solid block.
          EXPECT_GE(dark, area / 150) << path << " cell " << v << " is blank";
          EXPECT_LE(dark, area * 3 / 4) << path << " cell " << v << " is nearly solid";
        } else {
          EXPECT_EQ(darkPixels(pic, w, 1), 0) << path << " cell " << v << " has no component but holds ink";
        }
      }
      // Whatever lies outside the windows is never read: it must be white, or a glyph was cut.
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
          if (!inWindow[y][x]) {
            ASSERT_EQ(ink(pic.pixel(x, y)), 0) << path << " at " << x << "," << y;
          }
    }
  }
}

TEST(ShippedHintPages, EveryLetterHasAPageThatFillsTheHintBox) {
  std::string letters = "abcdefghijklmnopqrstuvwxyz";
  for (char c : letters) {
    std::string path = dataFile(std::string(1, c) + ".jpg");
    Surface page(1, 1);
    ASSERT_TRUE(page.loadPicture(path)) << path;
    // The hint box shows 220 x 231 pixels; the slide show copies 250 x 250.
    EXPECT_EQ(page.width(), 250) << path;
    EXPECT_EQ(page.height(), 250) << path;
    EXPECT_GT(darkPixels(page, {0, 0, 220, 231}), 200) << path << " charts nothing";
    EXPECT_EQ(darkPixels(page, {222, 0, 28, 250}, 64), 0) << path << " draws outside the hint box";
  }
}

TEST(ShippedInstructions, AreGbkLinesEndingInCrLf) {
  std::string bytes;
  ASSERT_TRUE(readFileBytes(dataFile("gbhz.txt"), bytes));
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  GText text = bytesToText(bytes);
  bool ok = false;
  std::string utf8 = toUtf8(text);
  fromUtf8(utf8, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(utf8.find("Esc"), std::string::npos);
  EXPECT_NE(utf8.find("部件输入法"), std::string::npos);
  for (Code c : text) EXPECT_NE(c, kMarker) << "the instructions hold a marker byte";
}

// Every composed character of a sample closes on its own line, has at most 101 elements and
// names only components that exist; markers that start with 0..9 or A..D are size and font
// markers.
TEST(ShippedSamples, ComposedCharactersAreWellFormed) {
  QDir dir(QString::fromStdString(dataFile("samples")));
  QStringList files = dir.entryList({"*.txt"}, QDir::Files, QDir::Name);
  ASSERT_GE(files.size(), 3);
  for (const QString& name : files) {
    std::string path = dataFile("samples/" + name.toStdString());
    std::string bytes;
    ASSERT_TRUE(readFileBytes(path, bytes));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << path;
    int composed = 0;
    for (const GText& line : splitLines(bytesToText(bytes))) {
      for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != kMarker) continue;
        ASSERT_LT(i + 1, line.size()) << path << ": marker at the end of a line";
        Code next = line[i + 1];
        if ((next >= '0' && next <= '9') || (next >= 'A' && next <= 'D')) {
          ++i;
          continue;
        }
        size_t close = i + 1;
        while (close < line.size() && line[close] != kMarker) ++close;
        ASSERT_LT(close, line.size()) << path << ": composed character not closed on its line";
        EXPECT_LE(close - i - 1, 101u) << path;
        EXPECT_GT(close - i - 1, 0u) << path;
        for (size_t k = i + 1; k < close; ++k) {
          int n = componentOf(line[k]);
          if (n >= 0) {
            EXPECT_LT(n, kComponents) << path << ": component " << n;
          }
        }
        ++composed;
        i = close;
      }
    }
    EXPECT_GT(composed, 0) << path << " shows no composed character";
  }
}
