// moheng-tool layout / render: a document file's page laid out as the editor lays it out, printed
// as JSON (stops, line tops, paragraph index) or written to PNG.
#include "subcommand.h"
#include "json.h"

#include "compose/form.h"
#include "document/readfile.h"
#include "strokes/txdrw.h"
#include "tables/shipped.h"

#include <QDir>

#include <memory>

namespace mh::tool {

namespace {

// The canvas and work surface of the window, without the window.
struct Page {
  DocumentState doc;
  LayoutState lay;
  CaretState caret;
  Surface file{1133, 709};
  Surface bghz{600, 600};
  PageCanvas canvas{file, bghz, nullptr};
  // What composed characters are drawn from, as the window holds it.
  Tables tables;
  Atlas zg;
  StrokeState strokes;
  ComposeState compose;
  CellCache cache;

  Page() {
    bghz.setFontName(gbk("宋体"));
    bghz.setFontSize(72);
  }

  // Loads the tables and the atlas from dataDir and lets dispfile compose; on failure composed
  // characters stay blank and the reason is returned.
  QString enableComposition(const QString& dataDir) {
    if (auto e = loadTables(dataDir.toStdString(), tables)) return QString::fromStdString(e->message());
    if (auto e = loadAtlas(dataDir.toStdString(), zg)) return QString::fromStdString(e->message());
    canvas.disphz = [this](const LayoutState& l, Surface& f) {
      Canvases cv{f, bghz, strokes.file0, {}};
      for (size_t i = 0; i < 10; ++i) cv.zg[i] = zg[i].get();
      disphz(compose, l.hzlist.data(), l.zgnum, ComposeContext{tables, cv, &cache}, l.curx, l.cury);
    };
    return {};
  }
};

bool intOption(const QCommandLineParser& p, const QString& name, int& value) {
  if (!p.isSet(name)) return true;
  bool ok = false;
  value = p.value(name).toInt(&ok);
  return ok;
}

// Reads FILE into a fresh page and lays it out from start. Returns an exit status (0: laid out).
int layOut(const QCommandLineParser& p, const QString& cmd, Page& page, int step) {
  const QStringList args = p.positionalArguments();
  if (args.size() != 1) {
    err("moheng-tool " + cmd + ": expected one FILE\n");
    return 2;
  }
  int start = 1;
  if (!intOption(p, "start", start) || start < 1) {
    err("moheng-tool " + cmd + ": --start takes a position of 1 or more\n");
    return 2;
  }
  TextReader in;
  std::string why;
  if (!in.open(args[0].toStdString(), &why)) {
    err("moheng-tool " + cmd + ": cannot read " + args[0] + ": " + QString::fromStdString(why) + "\n");
    return 1;
  }
  loadDocument(page.doc, in);
  page.file.setFontSize(stepFontSize(step));
  page.caret.curcol = 1;
  page.caret.curline = 0;
  dispfile(page.doc, page.lay, page.caret, page.canvas, start);
  return 0;
}

QString layoutJson(const Page& page) {
  const LayoutState& lay = page.lay;
  Json lines = Json::array();
  for (int line = 0; line <= kPageLines; ++line) {
    // Every started line has a top; line 0 always starts.
    if (line > 0 && lay.top(line) == 0) break;
    Json stops = Json::array();
    for (int c = 1; c < kGridCols && lay.stop(c, line).pos != 0; ++c)
      stops.add(Json::array().add(lay.stop(c, line).x).add(lay.stop(c, line).pos));
    lines.add(Json::object().add("top", lay.top(line)).add("stops", std::move(stops)));
  }
  Json paratab = Json::array();
  for (int e = 0; e <= kParaLast; ++e) {
    const ParaEntry& pe = page.doc.paratab[static_cast<size_t>(e)];
    if (pe.extent == 0 && pe.start == 0) continue;
    paratab.add(Json::array().add(e).add(pe.extent).add(pe.start));
  }
  return Json::object().add("lines", std::move(lines)).add("paratab", std::move(paratab)).write() + "\n";
}

}  // namespace

MOHENG_SUBCOMMAND(Subcommand{
    "layout",
    "Lay out a page of a document file and print its stops, line tops and paragraph index as JSON.",
    [](QCommandLineParser& p) {
      p.addPositionalArgument("FILE", "GBK document file.");
      p.addOption({"start", "Text position at which the page begins (default 1).", "N"});
      p.addOption({"size", "Size step of the canvas font when the layout starts, 0-9 (default 1: 15 points).", "STEP"});
    },
    [](const QCommandLineParser& p, const QString&) {
      int step = 1;
      if (!intOption(p, "size", step) || step < 0 || step > 9) {
        err("moheng-tool layout: --size takes a step from 0 to 9\n");
        return 2;
      }
      auto page = std::make_unique<Page>();
      if (int rc = layOut(p, "layout", *page, step)) return rc;
      out(layoutJson(*page));
      return 0;
    }});

MOHENG_SUBCOMMAND(Subcommand{
    "render",
    "Lay out a page of a document file and write the canvas as PNG.",
    [](QCommandLineParser& p) {
      p.addPositionalArgument("FILE", "GBK document file.");
      p.addOption({{"o", "output"}, "PNG file to write.", "OUT.png"});
      p.addOption({"start", "Text position at which the page begins (default 1).", "N"});
    },
    [](const QCommandLineParser& p, const QString& dataDir) {
      if (!p.isSet("output")) {
        err("moheng-tool render: -o OUT.png is required\n");
        return 2;
      }
      auto page = std::make_unique<Page>();
      const QString why = page->enableComposition(dataDir);
      if (!why.isEmpty()) err("moheng-tool render: composed characters are left blank: " + why + "\n");
      if (int rc = layOut(p, "render", *page, 1)) return rc;
      const QString outPath = p.value("output");
      if (!page->file.savePng(outPath.toStdString())) {
        err("moheng-tool render: cannot write " + outPath + "\n");
        return 1;
      }
      return 0;
    }});

}  // namespace mh::tool
