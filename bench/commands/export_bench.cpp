// Export to PDF: a 20-page document (the rare-character sample repeated, composed characters on
// every page), and the same pages with their composed characters left out.
#include "commands/pages.h"
#include "compose/form.h"
#include "document/readfile.h"
#include "platform/output.h"
#include "platform/textfile.h"
#include "strokes/txdrw.h"
#include "tables/tables.h"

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
  std::array<std::unique_ptr<Surface>, 10> zg, master;
  Surface bghz{600, 600};
  StrokeState strokes;
  ComposeState compose;
  CellCache cache;
  DocumentState doc;
  QTemporaryDir dir;

  Exporter() {
    const std::string data = MOHENG_DATA_DIR;
    if (loadTables(data, tables)) std::abort();
    for (int i = 0; i < 10; ++i) {
      zg[i] = std::make_unique<Surface>(1, 1);
      master[i] = std::make_unique<Surface>(1, 1);
      if (!zg[i]->loadPicture(data + "/zg" + std::to_string(i) + ".png")) std::abort();
      if (!master[i]->loadPicture(data + "/master/zg" + std::to_string(i) + ".png")) std::abort();
    }
    bghz.setFontName(gbk("宋体"));
    bghz.setFontSize(72);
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
    PageRun r{bghz, {}};
    r.maxPages = kPages;
    if (composed)
      r.disphz = [this](const LayoutState& l, Surface& f) {
        Canvases cv{f, bghz, strokes.file0, {}};
        for (size_t i = 0; i < 10; ++i) {
          cv.zg[i] = zg[i].get();
          cv.master[i] = master[i].get();
        }
        disphz(compose, l.hzlist.data(), l.zgnum, ComposeContext{tables, cv, &cache}, l.curx, l.cury);
      };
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

BENCHMARK(BM_ExportPdf20Pages)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportPdf20PagesWithoutComposedCharacters)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
