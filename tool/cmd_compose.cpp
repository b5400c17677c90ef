// moheng-tool compose --elements 3,-43,5 | --char C | --ids IDS [--json] [--size PT]
// [-o OUT.png|.svg|.pdf]: one composed character, as its placed grid (JSON) and/or as a picture
// of its character box. moheng-tool compose --list FILE -o SHEET.png: many, in one sheet.
// moheng-tool decompose CHAR: the expression written for a character.
// moheng-tool analyse FORMULA: the stroke layout table of one stroke formula as JSON.
#include "subcommand.h"
#include "json.h"
#include "compose/form.h"
#include "platform/gbk.h"
#include "platform/output.h"
#include "platform/surface.h"
#include "strokes/txdrw.h"
#include "tables/shipped.h"
#include "tables/tables.h"
#include "unicode/convert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace mh::tool {
namespace {

// A cell's text as UTF-8, without its empty (0) codes.
QString cellText(const GText& t) {
  GText kept;
  for (Code c : t)
    if (c != 0) kept.push_back(c);
  return QString::fromStdString(toUtf8(kept));
}

Json cellJson(const HzCell& c) {
  Json o = Json::object();
  o.add("code", c.code).add("rel", c.rel).add("text", cellText(c.text)).add("weight", c.weight);
  o.add("left", c.left).add("right", c.right).add("top", c.top).add("bottom", c.bottom);
  return o;
}

QString gridJson(const ComposeState& s) {
  Json rows = Json::array(Json::Layout::OnePerLine);
  for (int r = 0; r <= s.lastrow; ++r) {
    const HzCell& h = s.hzgrid[r][0];
    Json cells = Json::array();
    // The header cell in column 0 holds in rel the count of cells that follow it in the row;
    // clamping to 0..kHzCols-1 keeps the loop inside the row, so rel 3 gives cells 1 to 3 and a
    // negative rel gives an empty cells array.
    for (int k = 1; k <= std::clamp<int>(h.rel, 0, kHzCols - 1); ++k) cells.add(cellJson(s.hzgrid[r][k]));
    rows.add(Json::object().add("header", cellJson(h)).add("cells", std::move(cells)));
  }
  // The trailing newline makes the printed JSON end its line.
  return Json::object().add("rows", std::move(rows)).write() + "\n";
}

// Returns null after printing the loader's message prefixed with the command name; each caller
// then exits with 1.
std::unique_ptr<Tables> loadOrReport(const QString& dataDir, const QString& cmd) {
  auto t = std::make_unique<Tables>();
  if (auto e = loadTables(dataDir.toStdString(), *t)) {
    err("moheng-tool " + cmd + ": " + QString::fromStdString(e->message()) + "\n");
    return nullptr;
  }
  return t;
}

// Splits on commas and skips empty pieces, so "3,,5" and a trailing comma are accepted; each piece
// is trimmed and must be an integer from -32768 to 32767, and any bad piece rejects the whole
// list, e.g. "3, -43,5" gives {3,-43,5} while "3,x" gives nullopt; an empty list gives an empty
// vector, not nullopt.
std::optional<std::vector<Element>> parseElements(const QString& list) {
  std::vector<Element> out;
  for (const QString& part : list.split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767) return std::nullopt;
    out.push_back(static_cast<Element>(v));
  }
  return out;
}

// The elements to compose: --elements, or --char / --ids through the decomposition table.
std::optional<std::vector<Element>> elementsOf(const QCommandLineParser& p, const QString& dataDir,
                                               const Tables& tables) {
  // runCompose has already made sure exactly one source option is set, so this order only picks
  // which one it is.
  if (p.isSet("elements")) {
    auto e = parseElements(p.value("elements"));
    if (!e) err("moheng-tool compose: --elements takes numbers from -32768 to 32767, separated by commas\n");
    return e;
  }
  // --char and --ids take the same path: composeInput is given the text whichever option held it.
  const QString text = p.isSet("char") ? p.value("char") : p.value("ids");
  const UnicodeData& data = unicodeData(dataDir.toStdString());
  // A non-empty error means the Unicode data could not be loaded, and nothing can be composed from
  // characters.
  if (!data.error.empty()) {
    err("moheng-tool compose: " + QString::fromStdString(data.error) + "\n");
    return std::nullopt;
  }
  const Shaping shaping = p.isSet("plain") ? Shaping::Plain : Shaping::Learned;
  const ComposeAnswer a = composeInput(utf32(text.toStdString()), data, tables, shaping);
  if (!a.composition) {
    err("moheng-tool compose: " + QString::fromStdString(a.error) + "\n");
    return std::nullopt;
  }
  // A placeholder is only a warning: the elements are still returned, drawn, and the command can
  // still exit with 0.
  if (a.composition->placeholder) {
    QString names;
    for (char32_t m : a.composition->missing) names += " " + QString::fromStdString(codePointName(m));
    err("moheng-tool compose: no part holds" + names + "; drawn as a placeholder\n");
  }
  return a.composition->elements;
}

// Returns false after printing the loader's message, so callers exit with 1.
bool loadAtlasOrReport(const QString& dataDir, Atlas& zg) {
  if (auto e = loadAtlas(dataDir.toStdString(), zg)) {
    err("moheng-tool compose: " + QString::fromStdString(e->message()) + "\n");
    return false;
  }
  return true;
}

// Draws each composed character of a list (one character, code point or description a line)
// into a sheet of columns x rows character boxes, in order: what the evaluation in tools/ reads.
// A list too long for one picture (a whole block of ideographs) is drawn into several sheets,
// OUT-1.png, OUT-2.png, …, each at most --rows rows (by default as many as keep a sheet within
// 16,000 pixels); a line nothing composes leaves its box blank.
int runList(const QCommandLineParser& p, const QString& dataDir, const Tables& tables, double size) {
  QFile f(p.value("list"));
  if (!f.open(QIODevice::ReadOnly)) {
    err("moheng-tool compose: cannot read " + p.value("list") + "\n");
    return 1;
  }
  // Lines are split on LF only; trimming then strips the CR of CRLF files and surrounding spaces,
  // and lines that were only whitespace are dropped, so blank lines take no box and the line
  // numbers in messages count only the kept lines.
  QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  for (QString& l : lines) l = l.trimmed();
  lines.removeAll(QString());
  // A non-numeric --columns reads as 0 and becomes 1, so the column count is always at least 1.
  const int columns = p.isSet("columns") ? std::max(1, p.value("columns").toInt()) : 50;
  // The box side in pixels, rounded up so a fractional scale never clips the character.
  const int box = static_cast<int>(std::ceil(kBoxSize * hzscaleFor(size)));
  // Rows needed for the whole list, rounded up and at least 1: 120 lines in 50 columns give 3
  // rows, and an empty list still gives one row.
  const int allRows = std::max<int>(1, (static_cast<int>(lines.size()) + columns - 1) / columns);
  // Rows that keep a sheet within 16,000 pixels high: a 100-pixel box gives 160 rows.
  const int fitRows = std::max(1, 16000 / std::max(box, 1));
  // A sheet never has more rows than the list needs, whatever --rows asks.
  const int sheetRows = std::min(allRows, p.isSet("rows") ? std::max(1, p.value("rows").toInt()) : fitRows);
  // Sheets, rounded up: 3 rows at 2 rows a sheet give 2 sheets; an empty list gives one blank
  // one-row sheet.
  const int sheets = (allRows + sheetRows - 1) / sheetRows;
  Atlas zg;
  if (!loadAtlasOrReport(dataDir, zg)) return 1;
  const UnicodeData& data = unicodeData(dataDir.toStdString());
  const Shaping shaping = p.isSet("plain") ? Shaping::Plain : Shaping::Learned;
  CellCache cache;
  PartForms forms;
  forms.load(dataDir.toStdString());
  const QString output = p.value("output");
  const QFileInfo outInfo(output);
  for (int k = 0; k < sheets; ++k) {
    // This sheet's half-open range of line indices; with 120 lines, 50 columns and 2 rows a sheet,
    // sheet 0 takes 0 to 100 and sheet 1 takes 100 to 120 with (20+49)/50 = 1 row, so the last
    // sheet may be shorter.
    const int first = k * sheetRows * columns;
    const int last = std::min<int>(static_cast<int>(lines.size()), first + sheetRows * columns);
    const int rows = std::max(1, (last - first + columns - 1) / columns);
    Surface sheet(box * columns, box * rows);
    sheet.setFontSize(size);
    sheet.clear();
    Surface bghz(600, 600);
    bghz.setFontName(gbk("宋体"));
    bghz.setFontSize(72);
    StrokeState strokes;
    Canvases cv{sheet, bghz, strokes.file0, {}};
    for (size_t i = 0; i < 10; ++i) cv.zg[i] = zg[i].get();
    cv.forms = &forms;
    for (int i = first; i < last; ++i) {
      // Each line is read as --char or --ids would be; a failure prints its message and leaves
      // that box blank while the rest still draw.
      const ComposeAnswer a = composeInput(utf32(lines[i].toStdString()), data, tables, shaping);
      if (!a.composition) {
        err(QString("moheng-tool compose: line %1: ").arg(i + 1) + QString::fromStdString(a.error) + "\n");
        continue;
      }
      ComposeState st;
      const auto& e = a.composition->elements;
      // Elements beyond kElementSlots are dropped here without the warning the single-character
      // path prints.
      st.zgnum = static_cast<int>(std::min<size_t>(e.size(), kElementSlots));
      std::copy(e.begin(), e.begin() + st.zgnum, st.zglist.begin());
      const int j = i - first;
      // The line's place on the sheet: index j = 57 in 50 columns lands in column 7, row 1, at
      // (7*box, box); the one cache serves every line of every sheet.
      disphz(st, st.zglist.data(), st.zgnum, ComposeContext{tables, cv, &cache}, (j % columns) * box, (j / columns) * box);
    }
    // One sheet keeps the given name; several get -1, -2, … before the suffix in the same
    // directory, so out/s.png becomes out/s-2.png.
    const QString path = sheets == 1 ? output
                                     : QDir(outInfo.path()).filePath(outInfo.completeBaseName() + QString("-%1.").arg(k + 1) +
                                                                     outInfo.suffix());
    if (!sheet.savePng(path.toStdString())) {
      err("moheng-tool compose: cannot write " + path + "\n");
      return 1;
    }
    // Only split output reports each sheet's 1-based, inclusive line range.
    if (sheets > 1) out(QString("%1: lines %2 to %3\n").arg(path).arg(first + 1).arg(last));
  }
  return 0;
}

int runCompose(const QCommandLineParser& p, const QString& dataDir) {
  // Exactly one input source is allowed; the bools add up to the number given.
  const int given = int(p.isSet("elements")) + int(p.isSet("char")) + int(p.isSet("ids")) + int(p.isSet("list"));
  if (given != 1) {
    err("moheng-tool compose: give one of --elements LIST, --char C, --ids IDS, --list FILE\n");
    return 2;
  }
  // At least one output is needed; both may be given, and then the picture is written before the
  // JSON is printed.
  if (!p.isSet("json") && !p.isSet("output")) {
    err("moheng-tool compose: give --json, -o OUT.png (or .svg, .pdf) or both\n");
    return 2;
  }
  // Without -o the suffix check is made against "png" and so passes, leaving --json alone valid.
  const QString ext = p.isSet("output") ? QFileInfo(p.value("output")).suffix().toLower() : QString("png");
  if (ext != "png" && ext != "svg" && ext != "pdf") {
    err("moheng-tool compose: cannot tell the format of " + p.value("output") +
        ": the output's name must end in .png, .svg or .pdf\n");
    return 2;
  }
  bool sizeOk = true;
  const double size = p.isSet("size") ? p.value("size").toDouble(&sizeOk) : 72.0;
  if (!sizeOk || !(size > 0) || size > 2000) {
    err("moheng-tool compose: --size takes a font size in points above 0 and at most 2000\n");
    return 2;
  }
  // The tables are loaded before the --list branch because both the list and the single character
  // need them.
  auto tables = loadOrReport(dataDir, "compose");
  if (!tables) return 1;
  // A list is only ever drawn; --json does nothing for it, and -o is required.
  if (p.isSet("list")) {
    if (!p.isSet("output")) {
      err("moheng-tool compose: --list needs -o OUT.png\n");
      return 2;
    }
    return runList(p, dataDir, *tables, size);
  }
  const auto elements = elementsOf(p, dataDir, *tables);
  // elementsOf has already printed why it failed.
  if (!elements) return 2;
  // Too many elements is only a warning; the extra ones are cut off when state is filled below.
  if (elements->size() > static_cast<size_t>(kElementSlots))
    err(QString("moheng-tool compose: a composed character holds at most %1 elements; the rest is ignored\n")
            .arg(kElementSlots));

  ComposeState state;
  state.zgnum = static_cast<int>(std::min<size_t>(elements->size(), kElementSlots));
  std::copy(elements->begin(), elements->begin() + state.zgnum, state.zglist.begin());

  if (p.isSet("output")) {
    Atlas zg;
    MasterAtlas master;
    if (!loadAtlasOrReport(dataDir, zg)) return 1;
    const int box = static_cast<int>(std::ceil(kBoxSize * hzscaleFor(size)));
    // PNG: the box at screen resolution, as the page shows it. SVG and PDF: the box as a page,
    // the character composed at 600 dpi from the master atlas.
    const double k = ext == "png" ? 1.0 : 6.25;
    // The surface side in pixels, at least 1: a 100-pixel box gives 625 for SVG and PDF and 100
    // for PNG.
    const int side = std::max(static_cast<int>(std::ceil(box * k)), 1);
    Surface file(side, side);
    // The font size grows by the same factor so the character fills the larger surface as it fills
    // the box.
    file.setFontSize(size * k);
    file.clear();
    Surface bghz(600, 600);
    bghz.setFontName(gbk("宋体"));
    bghz.setFontSize(72);
    StrokeState strokes;
    Canvases cv{file, bghz, strokes.file0, {}};
    for (size_t i = 0; i < 10; ++i) cv.zg[i] = zg[i].get();
    PartForms forms;
    forms.load(dataDir.toStdString());
    cv.forms = &forms;
    // Only SVG and PDF load the master atlas and set fine; PNG draws from the ordinary atlas
    // alone.
    if (k > 1) {
      const Atlas& fine = master.load(dataDir.toStdString());
      for (size_t i = 0; i < 10; ++i) cv.master[i] = fine[i].get();
      cv.fine = true;
    }
    // Drawing works on a copy, so whatever disphz does leaves state holding just the elements when
    // composeGrid runs for --json.
    ComposeState drawn = state;
    disphz(drawn, drawn.zglist.data(), drawn.zgnum, ComposeContext{*tables, cv, nullptr}, 0, 0);
    const QString path = p.value("output");
    if (ext == "png") {
      if (!file.savePng(path.toStdString())) {
        err("moheng-tool compose: cannot write " + path + "\n");
        return 1;
      }
    } else {
      // The page measures one box; the ink of the enlarged surface is placed in a rectangle of
      // side/k, so 625 pixels map back to about 100 page units.
      const int w = std::max(box, 1);
      auto out = ext == "pdf" ? openPdf(path.toStdString(), w, w, "") : openSvg(path.toStdString(), w, w, "");
      // When the page cannot begin nothing is drawn, but finish still runs and its error is
      // reported.
      if (out->beginPage()) out->drawInk(file, RectF{0, 0, side / k, side / k});
      if (!out->finish()) {
        err("moheng-tool compose: " + QString::fromStdString(out->error()) + "\n");
        return 1;
      }
    }
  }
  // composeGrid fills state's grid only here, after any drawing, and gridJson prints it.
  if (p.isSet("json")) {
    composeGrid(state, *tables);
    out(gridJson(state));
  }
  return 0;
}

// moheng-tool decompose CHAR: the expression the editor writes for a character or description.
int runDecompose(const QCommandLineParser& p, const QString& dataDir) {
  const QStringList args = p.positionalArguments();
  if (args.size() != 1) {
    err("moheng-tool decompose: expected one argument: a character, a code point or a description\n");
    return 2;
  }
  auto tables = loadOrReport(dataDir, "decompose");
  if (!tables) return 1;
  const UnicodeData& data = unicodeData(dataDir.toStdString());
  if (!data.error.empty()) {
    err("moheng-tool decompose: " + QString::fromStdString(data.error) + "\n");
    return 1;
  }
  const Shaping shaping = p.isSet("plain") ? Shaping::Plain : Shaping::Learned;
  const ComposeAnswer a = composeInput(utf32(args[0].toStdString()), data, *tables, shaping);
  if (!a.composition) {
    err("moheng-tool decompose: " + QString::fromStdString(a.error) + "\n");
    return 1;
  }
  const Composition& c = *a.composition;
  const GText& ex = c.expression;
  QString elements;
  // The elements come out comma-separated, the form --elements accepts, so they can be given back
  // to compose.
  for (Element e : c.elements) elements += (elements.isEmpty() ? "" : ",") + QString::number(e);
  // The first and last codes, the markers around the expression, are left out of this line; the
  // bytes line below keeps them.
  out("expression: " + QString::fromStdString(toUtf8(ex.substr(1, ex.size() - 2))) + "\n");
  out("elements: " + elements + "\n");
  // The bytes the document file holds, markers included: some component characters have no
  // Unicode character, so the expression line above cannot show every one of them.
  QString bytes;
  // Each byte is printed as two uppercase hex digits separated by spaces, as in "0A FF".
  for (unsigned char b : textToBytes(ex)) bytes += QString(bytes.isEmpty() ? "" : " ") + QString("%1").arg(b, 2, 16, QChar('0')).toUpper();
  out("bytes: " + bytes + "\n");
  out("ids: " + QString::fromStdString(utf8(c.ids)) + "\n");
  // Here the placeholder is reported on standard output as part of the answer, and the exit code
  // stays 0.
  if (c.placeholder) {
    QString names;
    for (char32_t m : c.missing) names += " " + QString::fromStdString(codePointName(m));
    out("placeholder: no part holds" + names + "\n");
  }
  return 0;
}

// One entry as a fixed-order array: kind, flag, x0, x1, y0, y1.
Json entryJson(const BhEntry& e) {
  Json o = Json::array();
  o.add(e.kind).add(e.flag).add(e.x0).add(e.x1).add(e.y0).add(e.y1);
  return o;
}

// Entry 0 of a level is its header, and its kind gives the item count; items 1..kind are printed,
// clamped to kPositions-1.
Json levelJson(const Bhtab& t, int level) {
  const auto& lv = t[static_cast<size_t>(level)];
  Json items = Json::array();
  for (int p = 1; p <= std::clamp<int>(lv[0].kind, 0, kPositions - 1); ++p)
    items.add(entryJson(lv[static_cast<size_t>(p)]));
  Json o = Json::object();
  o.add("level", level).add("header", entryJson(lv[0])).add("items", std::move(items));
  return o;
}

int runAnalyse(const QCommandLineParser& p, const QString& dataDir) {
  const QStringList args = p.positionalArguments();
  if (args.size() != 1) {
    err("moheng-tool analyse: expected one FORMULA argument\n");
    return 2;
  }
  bool ok = true;
  const QByteArray utf8 = args[0].toUtf8();
  // ok turns false when a character of the formula has no GBK code; that exits with 2 before any
  // tables are loaded.
  const GText formula = fromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), &ok);
  if (!ok) {
    err("moheng-tool analyse: the formula holds a character that GBK cannot write\n");
    return 2;
  }
  auto tables = loadOrReport(dataDir, "analyse");
  if (!tables) return 1;
  const Bhtab t = zganalys(formula, *tables);
  Json levels = Json::array(Json::Layout::OnePerLine);
  levels.add(levelJson(t, 0));
  // Level 0 is always printed, then sublevels 1 to sublevels(t) but never as far as
  // kComponentLevel, which is printed only when its header counts items.
  for (int s = 1; s <= std::min<int>(sublevels(t), kComponentLevel - 1); ++s) levels.add(levelJson(t, s));
  if (t[kComponentLevel][0].kind > 0) levels.add(levelJson(t, kComponentLevel));
  Json extent = Json::array();
  // The extent is the component level header's x1 and y1, printed even when that level itself is
  // left out.
  extent.add(t[kComponentLevel][0].x1).add(t[kComponentLevel][0].y1);
  out(Json::object().add("levels", std::move(levels)).add("extent", std::move(extent)).write() + "\n");
  return 0;
}

}  // namespace

MOHENG_SUBCOMMAND(Subcommand{
    "compose", "Compose one character from its elements: the placed grid as JSON and/or a PNG.",
    [](QCommandLineParser& p) {
      // runCompose and runList read these options by their long names, so renaming one here means
      // renaming it there too.
      p.addOption({"elements", "The elements, e.g. 3,-43,5 (components 0..1000, characters negative).", "LIST"});
      p.addOption({"char", "A character (or its code point, U+2A6D6) composed from the decomposition table.", "C"});
      p.addOption({"ids", "An ideographic description, e.g. ⿰鱼安.", "IDS"});
      p.addOption({"list", "A file of characters or descriptions, one a line, drawn into one sheet (-o).", "FILE"});
      p.addOption({"columns", "Character boxes in a row of the --list sheet (default 50).", "N"});
      p.addOption({"rows", "Rows of a --list sheet; a longer list is drawn into OUT-1.png, OUT-2.png, ….", "N"});
      p.addOption({"plain", "Keep every part's own weight instead of the learned shares."});
      p.addOption({"json", "Print the grid after placement as JSON."});
      p.addOption({"size", "Font size in points of the character box (default 72).", "PT"});
      // value("output") answers for both -o and --output.
      p.addOption({{"o", "output"},
                   "Write the character box, black on white: .png at screen resolution, .svg or .pdf at 600 dpi.",
                   "OUT"});
    },
    runCompose});

MOHENG_SUBCOMMAND(Subcommand{
    "decompose", "Print the expression the editor writes for a character, code point or description.",
    [](QCommandLineParser& p) {
      p.addPositionalArgument("CHAR", "A character, a code point (U+2A6D6) or a description (⿰鱼安).");
      p.addOption({"plain", "Keep every part's own weight instead of the learned shares."});
    },
    runDecompose});

MOHENG_SUBCOMMAND(Subcommand{
    "analyse", "Lay out one stroke formula and print the stroke layout table as JSON.",
    [](QCommandLineParser& p) { p.addPositionalArgument("FORMULA", "A stroke formula, e.g. \"a[bc]z2d\"."); },
    runAnalyse});

}  // namespace mh::tool
