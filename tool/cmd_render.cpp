// moheng-tool render FILE -o OUT.png|OUT.pdf|OUT.svg: a document file's pages. PNG and SVG hold
// the window's page that begins at --start; PDF holds every page from there on laid out for a
// sheet of paper (--paper, --landscape, --margins), or the window's pages (--screen-pages), its
// text as text. A PNG with a paper option shows one sheet (--sheet) as the PDF has it.
#include "page.h"

#include "commands/pages.h"
#include "platform/output.h"
#include "unicode/filetext.h"

#include <QFileInfo>

#include <algorithm>

namespace mh::tool {

namespace {

enum class Format { Png, Pdf, Svg, Unknown };

Format formatOf(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == "png") return Format::Png;
  if (ext == "pdf") return Format::Pdf;
  if (ext == "svg") return Format::Svg;
  return Format::Unknown;
}

int run(const QCommandLineParser& p, const QString& dataDir) {
  if (!p.isSet("output")) {
    err("moheng-tool render: -o OUT.png, OUT.pdf or OUT.svg is required\n");
    return 2;
  }
  const QString outPath = p.value("output");
  const Format format = formatOf(outPath);
  if (format == Format::Unknown) {
    err("moheng-tool render: cannot tell the format of " + outPath +
        ": the output's name must end in .png, .pdf or .svg\n");
    return 2;
  }
  int dpi = 96;
  if (!intOption(p, "dpi", dpi) || dpi < 24 || dpi > 2400) {
    err("moheng-tool render: --dpi takes a resolution from 24 to 2400 dots per inch\n");
    return 2;
  }
  if (p.isSet("dpi") && format != Format::Png) {
    err("moheng-tool render: --dpi applies to PNG output only\n");
    return 2;
  }
  if ((p.isSet("width") || p.isSet("height")) && (format != Format::Png || dpi != 96)) {
    err("moheng-tool render: --width and --height apply to a PNG at 96 dpi, the window's canvas\n");
    return 2;
  }
  // A PDF is laid out for a sheet of paper unless --screen-pages; a PNG when a paper option asks.
  const bool paperOption = p.isSet("paper") || p.isSet("landscape") || p.isSet("margins") || p.isSet("sheet") ||
                           p.isSet("header") || p.isSet("page-numbers");
  if (p.isSet("screen-pages") && (paperOption || format != Format::Pdf)) {
    err("moheng-tool render: --screen-pages writes a PDF of the window's pages, without paper options\n");
    return 2;
  }
  if (paperOption && format == Format::Svg) {
    err("moheng-tool render: --paper, --landscape, --margins, --sheet, --header and --page-numbers apply to PDF and PNG\n");
    return 2;
  }
  const bool onPaper = (format == Format::Pdf && !p.isSet("screen-pages")) || (format == Format::Png && paperOption);
  Paper paper;
  if (onPaper) {
    bool ok = true;
    const double margins = p.isSet("margins") ? p.value("margins").toDouble(&ok) : 25.0;
    if (!ok || !namedPaper(p.value("paper").isEmpty() ? "A4" : p.value("paper").toStdString(), p.isSet("landscape"),
                           margins, paper)) {
      err("moheng-tool render: --paper takes A4, A5 or Letter, and --margins leaves at least 20 mm of it each way\n");
      return 2;
    }
  }
  int sheet = 1;
  if (!intOption(p, "sheet", sheet) || sheet < 1 || (p.isSet("sheet") && format != Format::Png)) {
    err("moheng-tool render: --sheet takes a page number of 1 or more, for a PNG\n");
    return 2;
  }
  if (onPaper && (p.isSet("width") || p.isSet("height"))) {
    err("moheng-tool render: --width and --height give the window's canvas, not a sheet of paper\n");
    return 2;
  }
  auto page = std::make_unique<Page>();
  const QString why = page->enableComposition(dataDir);
  if (!why.isEmpty()) err("moheng-tool render: composed characters are left blank: " + why + "\n");
  if (p.isSet("installed-glyphs")) page->useInstalledGlyphs(dataDir);
  // The page at 96 dpi is the window's canvas itself.
  if (format == Format::Png && dpi == 96 && !onPaper) {
    if (int rc = layOut(p, "render", *page, 1, dataDir)) return rc;
    if (!page->file.savePng(outPath.toStdString())) {
      err("moheng-tool render: cannot write " + outPath + "\n");
      return 1;
    }
    return 0;
  }
  // Every other output reads the document and runs the page loop.
  if (int rc = layOut(p, "render", *page, 1, dataDir)) return rc;
  PageRun pages{page->hz.bghz, page->composes() ? &page->hz : nullptr};
  if (page->glyphs)
    pages.installedGlyph = [&page](const LayoutState& l, Surface& f) { return page->glyphs->draw(l, f, nullptr); };
  intOption(p, "start", pages.start);
  const std::string path = outPath.toStdString();
  // A sheet PDF's title is the file's name; the window's pages keep the name without extension.
  const QFileInfo source(p.positionalArguments()[0]);
  const std::string title = (onPaper ? source.fileName() : source.completeBaseName()).toStdString();
  std::unique_ptr<PageOutput> out;
  Composer unicode(page->tables, dataDir.toStdString());  // a composed character's text
  if (onPaper) {
    if (format == Format::Pdf) {
      out = openSheetPdf(path, paper, title);
    } else {
      out = openSheetImage(path, paper, dpi);
      pages.skipPages = sheet - 1;
      pages.maxPages = sheet;
      pages.composedScale = std::max(dpi / 96.0, 1.0);
    }
    pages.sheet = sheetOf(*out);
    pages.composedText = [&unicode](const GText& e) { return unicode.unicodeForm(e, nullptr).text; };
    if (p.isSet("header")) pages.notes.header = QFileInfo(p.positionalArguments()[0]).fileName().toStdString();
    pages.notes.pageNumbers = p.isSet("page-numbers");
  } else switch (format) {
    case Format::Pdf:
      out = openPdf(path, kPageWidth, kPageHeight, title);
      break;
    case Format::Svg:
      out = openSvg(path, kPageWidth, kPageHeight, title);
      pages.maxPages = 1;
      break;
    default:
      out = openImage(path, kPageWidth, kPageHeight, dpi);
      pages.maxPages = 1;
      pages.composedScale = dpi / 96.0;
      break;
  }
  const int written = writePages(page->doc, pages, *out);
  if (onPaper && format == Format::Png && written == 0 && out->error().empty()) {
    err("moheng-tool render: the document has fewer than " + QString::number(sheet) + " pages\n");
    return 1;
  }
  const bool ok = written >= 0;
  if (!out->finish() || !ok) {
    err("moheng-tool render: " + QString::fromStdString(out->error()) + "\n");
    return 1;
  }
  return 0;
}

}  // namespace

MOHENG_SUBCOMMAND(Subcommand{
    "render",
    "Lay out a document file and write its page as PNG or SVG, or all its pages as PDF.",
    [](QCommandLineParser& p) {
      p.addPositionalArgument("FILE", "Document file (GBK, GB18030, UTF-8, or UTF-16 with a byte-order mark).");
      p.addOption({{"o", "output"}, "File to write; its extension chooses the format: .png, .pdf (every page) or .svg.",
                   "OUT"});
      p.addOption({"start", "Text position at which the (first) page begins (default 1).", "N"});
      p.addOption({"dpi", "Resolution of a PNG in dots per inch (default 96: one pixel per canvas pixel).", "N"});
      p.addOption({"paper", "Paper of a PDF (and of a PNG of one sheet): A4 (default), A5 or Letter.", "NAME"});
      p.addOption({"landscape", "The paper lies on its side."});
      p.addOption({"margins", "Margins of the paper in millimetres (default 25).", "MM"});
      p.addOption({"sheet", "The sheet of paper a PNG shows (default 1; implies A4 unless --paper).", "N"});
      p.addOption({"header", "The file's name at the top of every sheet."});
      p.addOption({"page-numbers", "\"第 N 页，共 M 页\" at the foot of every sheet."});
      p.addOption({"installed-glyphs", "Draw a composed character with an installed font's glyph where a font holds its "
                                       "character, as the window does (default: every one composed from its parts)."});
      p.addOption({"screen-pages", "A PDF of the window's pages (1133 × 709 pixels each) instead of sheets of paper."});
      addCanvasOptions(p);
    },
    run});

}  // namespace mh::tool
