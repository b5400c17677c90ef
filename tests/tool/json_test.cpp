// moheng-tool's JSON: every subcommand that prints JSON prints a document that parses, whatever
// its input holds (% signs, quotes, backslashes, control characters, non-ASCII text), with keys in
// their documented order and numbers as numbers.
#include "compose/grid.h"
#include "tables/tables.h"
#include "tool/json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

namespace {

using mh::tool::Json;

// Texts that break a writer that pastes strings together or substitutes into its own output.
const QStringList kNastyTexts = {
    "%01", "%1%2%3", "%%8", "\"quoted\"", "back\\slash\\", "\\u0041", QString(QChar(0)) + "nul",
    "\x01\x02\x1f\x7f", "tab\tnew\nline\rcr", "墨衡 %1 \"字\"", QString::fromUtf8("\xF0\x9F\x98\x80"), "",
};

// Each nasty text is written in every layout as a value, as a key and as an array element, so a
// fault on any of the three paths shows up as a parse error or a value that differs.
TEST(ToolJson, StringsAndKeysReadBackExactlyInTheirOrder) {
  for (const QString& text : kNastyTexts) {
    for (auto layout : {Json::Layout::Spaced, Json::Layout::Compact, Json::Layout::OnePerLine}) {
      Json o = Json::object(layout);
      // The empty text cannot name the second key, so that key is "empty" instead, and the
      // read-back below uses the same rule.
      o.add("z", text).add(text.isEmpty() ? "empty" : text, 7).add("a", Json::array(layout).add(text).add(-0.5));
      const QString written = o.write();
      QJsonParseError e{};
      const QJsonDocument doc = QJsonDocument::fromJson(written.toUtf8(), &e);
      // An ASSERT inside the loop ends the whole test at the first unparsable document, and prints
      // that document with the parser's message.
      ASSERT_EQ(e.error, QJsonParseError::NoError) << written.toStdString() << ": " << e.errorString().toStdString();
      const QJsonObject back = doc.object();
      EXPECT_EQ(back["z"].toString(), text);
      EXPECT_EQ(back[text.isEmpty() ? "empty" : text].toInt(), 7);
      EXPECT_EQ(back["a"].toArray()[0].toString(), text);
      // -0.5 is exact in binary, so comparing with == is sound once it has been written as a
      // number.
      EXPECT_EQ(back["a"].toArray()[1].toDouble(), -0.5);
      // "z" is added before "a", so a writer that sorted its keys would put "a" first and fail
      // this check.
      EXPECT_LT(written.indexOf("\"z\""), written.indexOf("\"a\"")) << "keys keep the order they were added in";
    }
  }
}

// status stays -1 when the process did not end normally, so a crash never passes as exit code 0.
struct ToolRun {
  int status = -1;
  QByteArray out, err;
};

// Runs the built tool with the given arguments and waits up to 60 seconds; both output streams are
// read only after it has finished.
ToolRun tool(const QStringList& args) {
  QProcess p;
  p.setProgram(MOHENG_TOOL);
  p.setArguments(args);
  p.start();
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
          p.readAllStandardError()};
}

// Uses EXPECT rather than ASSERT, so a failed run still returns its (null) document and the
// caller's own checks then fail on empty values.
QJsonDocument parsed(const ToolRun& r, const QStringList& args) {
  QJsonParseError e{};
  const QJsonDocument doc = QJsonDocument::fromJson(r.out, &e);
  EXPECT_EQ(r.status, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
  EXPECT_EQ(e.error, QJsonParseError::NoError)
      << args.join(' ').toStdString() << " at " << e.offset << ": " << r.out.left(400).toStdString();
  return doc;
}

// Zero codes are dropped from the cell's text before the comparison, so the printed text must
// leave them out; -99999 makes a missing key fail instead of reading as 0.
void expectCell(const QJsonObject& j, const mh::HzCell& c, const std::string& where) {
  mh::GText kept;
  for (mh::Code code : c.text)
    if (code != 0) kept.push_back(code);
  EXPECT_EQ(j.keys().size(), 8) << where;
  EXPECT_EQ(j["code"].toInt(-99999), c.code) << where;
  EXPECT_EQ(j["rel"].toInt(-99999), c.rel) << where;
  EXPECT_EQ(j["text"].toString().toStdString(), mh::toUtf8(kept)) << where;
  EXPECT_EQ(j["weight"].toInt(-99999), c.weight) << where;
  EXPECT_EQ(j["left"].toInt(-99999), c.left) << where;
  EXPECT_EQ(j["right"].toInt(-99999), c.right) << where;
  EXPECT_EQ(j["top"].toInt(-99999), c.top) << where;
  EXPECT_EQ(j["bottom"].toInt(-99999), c.bottom) << where;
}

// A profile-band shape whose cell text is "%01": the grid as printed equals the grid composed here,
// cell by cell, and the "%01" cell is among them.
TEST(ToolJson, ComposeOfACellHoldingAPercentSignPrintsTheGridItComposed) {
  const QString list = "385,373,644,-34,-65,-66,-42,-49,719,-58,-91,-97,-98,-93,-37,-48,-49,-64,-53,-56,294";
  const QStringList args{"compose", "--elements", list, "--json", "--data", MOHENG_DATA_DIR};
  const QJsonDocument doc = parsed(tool(args), args);

  auto tables = std::make_unique<mh::Tables>();
  // loadTables gives a false value on success, as this check takes it.
  ASSERT_FALSE(mh::loadTables(MOHENG_DATA_DIR, *tables));
  auto state = std::make_unique<mh::ComposeState>();
  for (const QString& e : list.split(',')) {
    // Stops at kElementSlots, so zglist is never written past its end, however long the list is.
    if (state->zgnum >= mh::kElementSlots) break;
    state->zglist[static_cast<size_t>(state->zgnum++)] = static_cast<mh::Element>(e.toInt());
  }
  mh::composeGrid(*state, *tables);

  const QJsonArray rows = doc.object()["rows"].toArray();
  // The rows run from 0 to lastrow, so a grid whose lastrow is 4 must print 5 rows.
  ASSERT_EQ(rows.size(), state->lastrow + 1);
  bool sawPercent = false;
  for (int r = 0; r <= state->lastrow; ++r) {
    // Column 0 of each grid row is its header, and its rel gives how many cells follow it in
    // columns 1 onward.
    const mh::HzCell& h = state->hzgrid[r][0];
    const QJsonObject row = rows[r].toObject();
    expectCell(row["header"].toObject(), h, "row " + std::to_string(r) + " header");
    const QJsonArray cells = row["cells"].toArray();
    // rel is clamped to the columns left after the header: rel 3 gives 3 cells, a negative rel
    // gives 0, and a rel of kHzCols or more gives kHzCols-1.
    ASSERT_EQ(cells.size(), std::clamp<int>(h.rel, 0, mh::kHzCols - 1));
    for (int k = 1; k <= cells.size(); ++k) {
      expectCell(cells[k - 1].toObject(), state->hzgrid[r][k], "row " + std::to_string(r) + " cell " + std::to_string(k));
      sawPercent |= cells[k - 1].toObject()["text"].toString() == "%01";
    }
  }
  // Guards the input itself, so the test cannot quietly stop covering the percent case.
  EXPECT_TRUE(sawPercent) << "the list no longer yields a cell whose text is %01";
}

// A file whose text is nothing but characters JSON has to escape, laid out at every size step.
TEST(ToolJson, LayoutOfAFileFullOfEscapesParses) {
  // The directory and the file in it are removed when dir goes out of scope at the end of the
  // test.
  QTemporaryDir dir;
  const QString path = dir.filePath("nasty.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  QByteArray bytes;
  for (int i = 0; i < 40; ++i) {
    bytes += "%01 %1%2 \"q\" \\n\\ \x01\x02\x1b\x7f\t";
    bytes += QByteArray("\xc4\xab\xba\xe2 ");  // 墨衡 in GBK
    // A two-byte pair whose lead byte is 0x81+i and whose trail byte is 0x40+i, so the 40 passes
    // write 40 different pairs.
    bytes += QByteArray(1, static_cast<char>(0x81 + i)) + QByteArray(1, static_cast<char>(0x40 + i));
    // Passes 0, 7, 14, 21, 28 and 35 end with CRLF, which gives six line breaks in all.
    if (i % 7 == 0) bytes += "\r\n";
  }
  f.write(bytes);
  f.close();
  for (int step : {0, 1, 5, 9}) {
    const QStringList args{"layout", path, "--size", QString::number(step), "--start", "3"};
    const QJsonObject o = parsed(tool(args), args).object();
    // QJsonObject::keys comes back sorted, so this checks which keys are present, not the order
    // they were written in.
    EXPECT_EQ(o.keys(), (QStringList{"lines", "paratab"}));
    const QJsonArray lines = o["lines"].toArray();
    ASSERT_FALSE(lines.isEmpty());
    for (const auto& line : lines) {
      EXPECT_TRUE(line.toObject()["top"].isDouble());
      for (const auto& stop : line.toObject()["stops"].toArray()) {
        ASSERT_EQ(stop.toArray().size(), 2);
        EXPECT_TRUE(stop.toArray()[0].isDouble());
        // Each stop is a pair: a number, then a positive integer.
        EXPECT_GT(stop.toArray()[1].toInt(), 0);
      }
    }
  }
}

// --width and --height lay the page out as a window of that size would: lines as long as the
// width allows, the page as tall; the default size is the default layout.
TEST(ToolJson, LayoutTakesTheCanvasOfAWindowOfAnotherSize) {
  QTemporaryDir dir;
  const QString path = dir.filePath("long.txt");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  for (int i = 0; i < 80; ++i) f.write(QByteArray("\xd3\xc0").repeated(100) + "\r\n");  // 永 × 100
  f.close();
  // size holds the extra arguments; perLine is the stop count expected on the first line, and
  // lines is the line count expected for the page.
  struct Case { QStringList size; int perLine; int lines; };
  const Case cases[] = {
      {{}, 40, 27},                                       // 20 + 39 × 22.5 ≤ 900; tops to past 600
      {{"--width", "1133", "--height", "709"}, 40, 27},   // the same, said
      {{"--width", "600", "--height", "400"}, 16, 14},    // break 367, page end 291
      {{"--width", "1600", "--height", "900"}, 60, 36},   // break 1367, page end 791
  };
  for (const Case& c : cases) {
    const QStringList args = QStringList{"layout", path, "--data", MOHENG_DATA_DIR} + c.size;
    const QJsonArray lines = parsed(tool(args), args).object()["lines"].toArray();
    EXPECT_EQ(lines.size(), c.lines) << c.size.join(" ").toStdString();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0].toObject()["stops"].toArray().size(), c.perLine) << c.size.join(" ").toStdString();
  }
  // A width of 100 must be refused with exit status 2, and the message must name the option.
  const ToolRun tooSmall = tool({"layout", path, "--width", "100"});
  EXPECT_EQ(tooSmall.status, 2);
  EXPECT_TRUE(tooSmall.err.contains("--width")) << tooSmall.err.toStdString();
}

// The subcommands that take free text, each fed every nasty text it accepts.
TEST(ToolJson, AnalyseOutlineAndTablesParseWhateverTheyAreGiven) {
  // The hand-picked formulas are joined by the nasty texts, except for the one holding NUL, the
  // empty one, and the one whose UTF-8 is the four bytes given in hex.
  QStringList formulas = {"a[bc]z2d", "-2[g", "%01", "%1\"\\", "墨[衡]", "\x01\x1f{", "((((", "]]]>"};
  for (const QString& t : kNastyTexts)
    if (!t.contains(QChar(0)) && !t.isEmpty() && t.toUtf8() != QByteArray::fromHex("f09f9880")) formulas << t;
  for (const QString& formula : formulas) {
    for (const char* cmd : {"analyse", "outline"}) {
      // The formula follows "--", so texts that begin with "-", such as "-2[g", are read as the
      // formula and not as options.
      const QStringList args{QString(cmd), "--data", MOHENG_DATA_DIR, "--", formula};
      const QJsonDocument doc = parsed(tool(args), args);
      if (QString(cmd) == "analyse") {
        // The sorted key list only pins down the key set; the order of the top-level keys is
        // checked through raw byte offsets for tables further down.
        EXPECT_EQ(doc.object().keys(), (QStringList{"extent", "levels"}));
        EXPECT_GE(doc.object()["levels"].toArray().size(), 1);
      } else {
        // The outline must be an array of 281 entries, whatever formula it is given.
        EXPECT_EQ(doc.array().size(), 281);
      }
    }
  }
  const QStringList args{"tables", "--data", MOHENG_DATA_DIR};
  const ToolRun r = tool(args);
  const QJsonObject t = parsed(r, args).object();
  EXPECT_EQ(t["zgin"].toArray().size(), 256);
  EXPECT_EQ(t["zgdata"].toArray().size(), 1001);
  EXPECT_EQ(t["bhdata"].toArray().size(), 53);
  // Sorted keys would put bhdata before zgdata and zgdata before zgin, so these offset checks fail
  // on any writer that reorders them.
  EXPECT_LT(r.out.indexOf("\"zgin\""), r.out.indexOf("\"zgdata\""));
  EXPECT_LT(r.out.indexOf("\"zgdata\""), r.out.indexOf("\"bhdata\""));
}

// An argument that begins with "-" is read after "--", and every subcommand's help says so.
TEST(ToolJson, ArgumentsBeginningWithADashFollowTheDoubleDash) {
  // "-34,5" comes straight after --elements, with no "--", and must still be accepted as the
  // element list.
  const ToolRun negative = tool({"compose", "--json", "--data", MOHENG_DATA_DIR, "--elements", "-34,5"});
  EXPECT_EQ(negative.status, 0) << negative.err.toStdString();
  EXPECT_TRUE(QJsonDocument::fromJson(negative.out).isObject());
  // Runs --help for each listed subcommand and expects its text to explain that an argument
  // beginning with "-" is given after "--".
  for (const char* cmd : {"analyse", "outline", "compose", "count", "layout", "render", "stroke", "tables"}) {
    const ToolRun help = tool({cmd, "--help"});
    EXPECT_EQ(help.status, 0) << cmd;
    EXPECT_TRUE(help.out.contains("--")) << cmd;
    EXPECT_TRUE(help.out.contains("after \"--\"")) << cmd << ": " << help.out.toStdString();
  }
}

}  // namespace
