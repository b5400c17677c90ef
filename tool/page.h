// A document page without the window, for the layout and render subcommands.
#pragma once
#include "document_file.h"
#include "subcommand.h"
#include "tables/shipped.h"

#include "commands/installed_glyphs.h"
#include "compose/page_composer.h"
#include "document/page.h"
#include "document/readfile.h"
#include "strokes/txdrw.h"

#include <QDir>

#include <memory>

namespace mh::tool {

// What the window composes with, loaded by the tool: the tables and the page composer.
struct Composition {
  Tables tables;
  PageComposer hz{tables, {}};  // what composed characters are drawn from, as the window holds it
};

// The window's page and its composition, without the window.
struct Page : Composition, mh::Page {
  Page() : mh::Page(&hz.bghz) {}

  // Loads the tables and the atlas from dataDir and lets the layout compose; on failure composed
  // characters stay blank and the reason is returned.
  QString enableComposition(const QString& dataDir) {
    hz.setDataFolder(dataDir.toStdString());
    if (auto e = loadTables(dataDir.toStdString(), tables)) return QString::fromStdString(e->message());
    if (auto e = hz.loadAtlas()) return QString::fromStdString(e->message());
    // Pages finer than this canvas (PDF, SVG, PNG above 96 dpi) take large components from the
    // master atlas, and draw shapes and formulas at their own resolution.
    setComposition([this](const LayoutState& l, Surface& f) {
      if (glyphs && glyphs->draw(l, f, nullptr)) return;
      hz.drawOnPage(l.hzlist.data(), l.zgnum, l.curx, l.cury, f, file);
    });
    return {};
  }

  // Composed characters drawn with an installed font's glyph where a font holds their character,
  // as the window draws them (after enableComposition; the index is built at once).
  std::unique_ptr<Composer> unicode;
  std::unique_ptr<InstalledGlyphs> glyphs;
  void useInstalledGlyphs(const QString& dataDir) {
    if (!composes()) return;
    unicode = std::make_unique<Composer>(tables, dataDir.toStdString());
    glyphs = std::make_unique<InstalledGlyphs>(*unicode, tables, dataDir.toStdString());
    glyphs->waitUntilReady();
  }
};

// The options of a canvas of another size than the window's default.
inline void addCanvasOptions(QCommandLineParser& p) {
  p.addOption({"width", "Width of the canvas in pixels, as a window of that size has it (default 1133).", "PX"});
  p.addOption({"height", "Height of the canvas in pixels (default 709).", "PX"});
}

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
  // The canvas of a window of another size: --width and --height in canvas pixels.
  int width = page.file.width(), height = page.file.height();
  if (!intOption(p, "width", width) || !intOption(p, "height", height) || width < 320 || height < 240 ||
      width > 8000 || height > 8000) {
    err("moheng-tool " + cmd + ": --width and --height take a canvas of 320 × 240 to 8000 × 8000 pixels\n");
    return 2;
  }
  if (width != page.file.width() || height != page.file.height()) page.resize(width, height);
  ReadText read;
  QString why;
  if (!readDocumentFile(args[0], dataDir, page.doc, read, why)) {
    err("moheng-tool " + cmd + ": " + why + "\n");
    return 1;
  }
  page.file.setFontSize(stepFontSize(step));
  page.caret.curcol = 1;
  page.caret.curline = 0;
  page.layOut(start);
  return 0;
}

}  // namespace mh::tool
