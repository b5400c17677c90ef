// Export to PDF: a 20-page document (the rare-character sample repeated, composed characters on
// every page), and the same pages with their composed characters left out, as the window's pages;
// and 100 A4 sheets of the same text, with their searchable text layer, as 导出 PDF writes them.
#include "commands/pages.h"
#include "compose/page_composer.h"
#include "document/readfile.h"
#include "platform/output.h"
#include "platform/textfile.h"
#include "strokes/txdrw.h"
#include "tables/tables.h"
#include "unicode/filetext.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <memory>

namespace {

using namespace mh;

struct Exporter {
  Tables tables;
  PageComposer hz{tables, MOHENG_DATA_DIR};
  DocumentState doc;
  QTemporaryDir dir;

  Exporter() {
    const std::string data = MOHENG_DATA_DIR;
    if (loadTables(data, tables)) std::abort();
    if (hz.loadAtlas()) std::abort();
    hz.master.load(data);
    if (hz.master.usable() != 10) std::abort();
    // Copies of the sample until the text fills twenty pages; the export stops at twenty.
    QFile sample(QString::fromStdString(data + "/samples/rare.txt"));
    if (!sample.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray once = sample.readAll();
    QByteArray text;
    do {
      text += once;
      const QString path = dir.filePath("twenty.txt");
      QFile out(path);
      if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size()) std::abort();
      out.close();
      TextReader in;
      if (!in.open(path.toStdString(), nullptr)) std::abort();
      doc = DocumentState{};
      loadDocument(doc, in);
    } while (pageStarts(doc, run(false)).size() < kPages);
  }
  static constexpr size_t kPages = 20;

  PageRun run(bool composed) {
    PageRun r{hz.bghz, composed ? &hz : nullptr};
    r.maxPages = kPages;
    return r;
  }
};

void exportPdf(benchmark::State& state, bool composed) {
  static Exporter e;
  const std::string path = e.dir.filePath("out.pdf").toStdString();
  int pages = 0;
  for (auto _ : state) {
    auto out = openPdf(path, kPageWidth, kPageHeight, "bench");
    pages = writePages(e.doc, e.run(composed), *out);
    if (!out->finish()) state.SkipWithError("the PDF was not written");
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = static_cast<double>(QFile(QString::fromStdString(path)).size());
  state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ExportPdf20Pages(benchmark::State& state) { exportPdf(state, true); }
void BM_ExportPdf20PagesWithoutComposedCharacters(benchmark::State& state) { exportPdf(state, false); }

// 100 A4 sheets (25 mm margins) of the sample repeated, composed characters with their text.
void BM_ExportPdf100A4Sheets(benchmark::State& state) {
  static Exporter e;
  static Composer unicode(e.tables, MOHENG_DATA_DIR);
  const std::string path = e.dir.filePath("sheets.pdf").toStdString();
  Paper a4;
  PageRun run{e.hz.bghz, &e.hz};
  run.maxPages = 100;
  run.composedText = [](const GText& x) { return unicode.unicodeForm(x, nullptr).text; };
  static DocumentState doc;
  if (doc.doctext.empty()) {
    // The sample as often as a hundred sheets take.
    auto probe = openSheetPdf(e.dir.filePath("probe.pdf").toStdString(), a4, "probe");
    run.sheet = sheetOf(*probe);
    const GText once = e.doc.doctext;
    while (pageStarts(doc, run).size() < 100) doc.doctext += once;
  }
  int pages = 0;
  for (auto _ : state) {
    auto out = openSheetPdf(path, a4, "bench");
    run.sheet = sheetOf(*out);
    pages = writePages(doc, run, *out);
    if (!out->finish()) state.SkipWithError(out->error().c_str());
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = static_cast<double>(QFile(QString::fromStdString(path)).size());
  state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ExportPdf100A4Sheets)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportPdf20Pages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportPdf20PagesWithoutComposedCharacters)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
