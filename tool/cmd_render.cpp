// moheng-tool render FILE -o OUT.png|OUT.pdf|OUT.svg: a document file's pages as the editor lays
// them out. PNG and SVG hold the page that begins at --start; PDF holds every page from there on,
// its font characters as text.
#include "page.h"

#include "commands/pages.h"
#include "platform/output.h"

#include <QFileInfo>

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
  auto page = std::make_unique<Page>();
  const QString why = page->enableComposition(dataDir);
  if (!why.isEmpty()) err("moheng-tool render: composed characters are left blank: " + why + "\n");
  // The page at 96 dpi is the window's canvas itself.
  if (format == Format::Png && dpi == 96) {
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
  intOption(p, "start", pages.start);
  const std::string path = outPath.toStdString();
  const std::string title = QFileInfo(p.positionalArguments()[0]).completeBaseName().toStdString();
  std::unique_ptr<PageOutput> out;
  switch (format) {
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
  const bool ok = writePages(page->doc, pages, *out) >= 0;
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
      addCanvasOptions(p);
    },
    run});

}  // namespace mh::tool
