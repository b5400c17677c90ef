// A document page without the window, for the layout and render subcommands.
#pragma once
#include "document_file.h"
#include "subcommand.h"
#include "tables/shipped.h"

#include "compose/form.h"
#include "document/readfile.h"
#include "strokes/txdrw.h"

#include <QDir>

#include <memory>

namespace mh::tool {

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
  std::array<std::unique_ptr<Surface>, 10> zg;
  std::array<std::unique_ptr<Surface>, 10> master;  // the high-resolution atlas, where present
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
    for (int i = 0; i < 10; ++i) {
      auto fine = std::make_unique<Surface>(1, 1);
      if (fine->loadPicture(QDir(dataDir).filePath(QString("master/zg%1.png").arg(i)).toStdString()))
        master[i] = std::move(fine);
    }
    canvas.disphz = [this](const LayoutState& l, Surface& f) {
      Canvases cv{f, bghz, strokes.file0, {}};
      for (size_t i = 0; i < 10; ++i) cv.zg[i] = zg[i].get();
      // Pages finer than this canvas (PDF, SVG, PNG above 96 dpi) take large components from
      // the master atlas, and draw shapes and formulas at their own resolution.
      if (&f != &file) {
        for (size_t i = 0; i < 10; ++i) cv.master[i] = master[i].get();
        cv.fine = true;
      }
      disphz(compose, l.hzlist.data(), l.zgnum, ComposeContext{tables, cv, &cache}, l.curx, l.cury);
    };
    return {};
  }
};

inline bool intOption(const QCommandLineParser& p, const QString& name, int& value) {
  if (!p.isSet(name)) return true;
  bool ok = false;
  value = p.value(name).toInt(&ok);
  return ok;
}

// Reads FILE (in any encoding the editor reads) into a fresh page and lays it out from start.
// Returns an exit status (0: laid out).
inline int layOut(const QCommandLineParser& p, const QString& cmd, Page& page, int step, const QString& dataDir) {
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
  ReadText read;
  QString why;
  if (!readDocumentFile(args[0], dataDir, page.doc, read, why)) {
    err("moheng-tool " + cmd + ": " + why + "\n");
    return 1;
  }
  page.file.setFontSize(stepFontSize(step));
  page.caret.curcol = 1;
  page.caret.curline = 0;
  dispfile(page.doc, page.lay, page.caret, page.canvas, start);
  return 0;
}

}  // namespace mh::tool
