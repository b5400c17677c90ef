// moheng-tool compose --elements 3,-43,5 [--json] [--size PT] [-o OUT.png]: one composed
// character, as its placed grid (JSON) and/or as a PNG of its character box.
// moheng-tool analyse FORMULA: the stroke layout table of one stroke formula as JSON.
#include "subcommand.h"
#include "json.h"
#include "compose/form.h"
#include "platform/gbk.h"
#include "platform/surface.h"
#include "strokes/txdrw.h"
#include "tables/shipped.h"
#include "tables/tables.h"

#include <QDir>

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
    for (int k = 1; k <= std::clamp<int>(h.rel, 0, kHzCols - 1); ++k) cells.add(cellJson(s.hzgrid[r][k]));
    rows.add(Json::object().add("header", cellJson(h)).add("cells", std::move(cells)));
  }
  return Json::object().add("rows", std::move(rows)).write() + "\n";
}

std::unique_ptr<Tables> loadOrReport(const QString& dataDir, const QString& cmd) {
  auto t = std::make_unique<Tables>();
  if (auto e = loadTables(dataDir.toStdString(), *t)) {
    err("moheng-tool " + cmd + ": " + QString::fromStdString(e->message()) + "\n");
    return nullptr;
  }
  return t;
}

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

int runCompose(const QCommandLineParser& p, const QString& dataDir) {
  if (!p.isSet("elements")) {
    err("moheng-tool compose: --elements LIST is required\n");
    return 2;
  }
  const auto elements = parseElements(p.value("elements"));
  if (!elements) {
    err("moheng-tool compose: --elements takes numbers from -32768 to 32767, separated by commas\n");
    return 2;
  }
  if (elements->size() > static_cast<size_t>(kElementSlots))
    err(QString("moheng-tool compose: a composed character holds at most %1 elements; the rest is ignored\n")
            .arg(kElementSlots));
  if (!p.isSet("json") && !p.isSet("output")) {
    err("moheng-tool compose: give --json, -o OUT.png or both\n");
    return 2;
  }
  bool sizeOk = true;
  const double size = p.isSet("size") ? p.value("size").toDouble(&sizeOk) : 72.0;
  if (!sizeOk || !(size > 0) || size > 2000) {
    err("moheng-tool compose: --size takes a font size in points above 0 and at most 2000\n");
    return 2;
  }
  auto tables = loadOrReport(dataDir, "compose");
  if (!tables) return 1;

  ComposeState state;
  state.zgnum = static_cast<int>(std::min<size_t>(elements->size(), kElementSlots));
  std::copy(elements->begin(), elements->begin() + state.zgnum, state.zglist.begin());

  if (p.isSet("output")) {
    Atlas zg;
    if (auto e = loadAtlas(dataDir.toStdString(), zg)) {
      err("moheng-tool compose: " + QString::fromStdString(e->message()) + "\n");
      return 1;
    }
    const int box = static_cast<int>(std::ceil(kBoxSize * hzscaleFor(size)));
    Surface file(std::max(box, 1), std::max(box, 1));
    file.setFontSize(size);
    file.clear();
    Surface bghz(600, 600);
    bghz.setFontName(gbk("宋体"));
    bghz.setFontSize(72);
    StrokeState strokes;
    Canvases cv{file, bghz, strokes.file0, {}};
    for (size_t i = 0; i < 10; ++i) cv.zg[i] = zg[i].get();
    ComposeState drawn = state;
    disphz(drawn, drawn.zglist.data(), drawn.zgnum, ComposeContext{*tables, cv, nullptr}, 0, 0);
    const QString path = p.value("output");
    if (!file.savePng(path.toStdString())) {
      err("moheng-tool compose: cannot write " + path + "\n");
      return 1;
    }
  }
  if (p.isSet("json")) {
    composeGrid(state, *tables);
    out(gridJson(state));
  }
  return 0;
}

Json entryJson(const BhEntry& e) {
  Json o = Json::array();
  o.add(e.kind).add(e.flag).add(e.x0).add(e.x1).add(e.y0).add(e.y1);
  return o;
}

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
  for (int s = 1; s <= std::min<int>(sublevels(t), kComponentLevel - 1); ++s) levels.add(levelJson(t, s));
  if (t[kComponentLevel][0].kind > 0) levels.add(levelJson(t, kComponentLevel));
  Json extent = Json::array();
  extent.add(t[kComponentLevel][0].x1).add(t[kComponentLevel][0].y1);
  out(Json::object().add("levels", std::move(levels)).add("extent", std::move(extent)).write() + "\n");
  return 0;
}

}  // namespace

MOHENG_SUBCOMMAND(Subcommand{
    "compose", "Compose one character from its elements: the placed grid as JSON and/or a PNG.",
    [](QCommandLineParser& p) {
      p.addOption({"elements", "The elements, e.g. 3,-43,5 (components 0..1000, characters negative).", "LIST"});
      p.addOption({"json", "Print the grid after placement as JSON."});
      p.addOption({"size", "Font size in points of the character box (default 72).", "PT"});
      p.addOption({{"o", "output"}, "Write the character box as PNG, black on white.", "OUT.png"});
    },
    runCompose});

MOHENG_SUBCOMMAND(Subcommand{
    "analyse", "Lay out one stroke formula and print the stroke layout table as JSON.",
    [](QCommandLineParser& p) { p.addPositionalArgument("FORMULA", "A stroke formula, e.g. \"a[bc]z2d\"."); },
    runAnalyse});

}  // namespace mh::tool
