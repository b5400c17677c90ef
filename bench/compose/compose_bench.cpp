// A full page (size step 1) of composed characters of two to four cells each, one in three with a
// stroke cell and one in three with a stroke formula, redrawn by dispfile: every cell composed
// from scratch, and through the cell cache (kept across redraws, as the window keeps it).
#include "page_fixture.h"

#include "document/document.h"
#include "document/layout.h"

#include <benchmark/benchmark.h>


namespace {

using namespace mh;

GText pageText() {
  const char* shapes[] = {"@5", "!3462", "$52", "#521", "&3"};
  const char* formulas[] = {"a[bc]", "ab{c}", "[az2b]c", "aA*1", "ab+1c"};
  GText t;
  t.push_back(kMarker);
  t.push_back(u'1');
  for (int i = 0; i < 1400; ++i) {
    t.push_back(kMarker);
    const int cells = 2 + i % 3;
    for (int j = 0; j < cells; ++j) {
      if (j == 0 && i % 3 == 0) {
        for (const char* c = shapes[i % 5]; *c; ++c) t.push_back(static_cast<Code>(*c));
      } else if (j == 0 && i % 3 == 1) {
        for (const char* c = formulas[i % 5]; *c; ++c) t.push_back(static_cast<Code>(*c));
      } else {
        t.push_back(componentChar((i * 7 + j * 13) % 300));
      }
    }
    t.push_back(kMarker);
  }
  t.push_back(CR);
  t.push_back(LF);
  return t;
}

struct Page {
  bench::Atlas atlas;
  DocumentState doc;
  LayoutState lay;
  CaretState caret;
  Surface file{1133, 709};
  Surface bghz{600, 600};
  Surface file0{701, 701};
  ComposeState compose;
  CellCache cache;
  int composed = 0;

  Page() {
    doc.doctext = pageText();
    file.setFontSize(15);
    bghz.setFontSize(72);
  }

  void draw(bool cached) {
    PageCanvas canvas{file, bghz, [&](const LayoutState& l, Surface& f) {
                        Element list[kElementSlots];
                        const int n = std::min(l.zgnum, kElementSlots);
                        for (int k = 0; k < n; ++k) list[k] = static_cast<Element>(l.hzlist[static_cast<size_t>(k)]);
                        Canvases cv{f, bghz, file0, atlas.pictures()};
                        disphz(compose, list, n, ComposeContext{atlas.tables, cv, cached ? &cache : nullptr}, l.curx, l.cury);
                        ++composed;
                      }};
    file.setFontSize(15);
    dispfile(doc, lay, caret, canvas, 1);
  }
};

void BM_PageFromScratch(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    page.composed = 0;
    page.draw(false);
  }
  state.counters["characters"] = page.composed;
}

void BM_PageCached(benchmark::State& state) {
  Page page;
  page.draw(true);  // the first redraw fills the cache
  for (auto _ : state) {
    page.composed = 0;
    page.draw(true);
  }
  state.counters["characters"] = page.composed;
  state.counters["cache_entries"] = static_cast<double>(page.cache.size());
}

BENCHMARK(BM_PageFromScratch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PageCached)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

// The rare-characters sample page (data/samples/rare.txt) drawn by the layout with the shipped
// atlas through the page composer, as the window draws it at 1x: with the positional part forms
// and without them (a data folder whose forms cannot be read), first drawing and redraw.
#include "compose/page_composer.h"
#include "tables/tables.h"

#include <fstream>
#include <sstream>

namespace {

struct RarePage {
  Tables tables;
  std::unique_ptr<PageComposer> hz;
  DocumentState doc;
  LayoutState lay;
  CaretState caret;
  Surface file{1133, 709};

  explicit RarePage(bool forms) {
    loadTables(MOHENG_DATA_DIR, tables);
    hz = std::make_unique<PageComposer>(tables, MOHENG_DATA_DIR);
    hz->loadAtlas();
    if (!forms) hz->forms.load("/nonexistent");  // tried once: no forms
    std::ifstream in(std::string(MOHENG_DATA_DIR) + "/samples/rare.txt", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    doc.doctext = bytesToText(ss.str());
  }
  void draw() {
    PageCanvas canvas{file, hz->bghz, [&](const LayoutState& l, Surface& f) {
                        hz->drawOnPage(l.hzlist.data(), std::min(l.zgnum, kElementSlots), l.curx, l.cury, f, file);
                      }};
    file.setFontSize(15);
    file.clear();
    dispfile(doc, lay, caret, canvas, 1);
  }
};

void BM_RareSamplePage(benchmark::State& state) {
  RarePage page(state.range(0) != 0);
  const bool cached = state.range(1) != 0;
  page.draw();
  for (auto _ : state) {
    if (!cached) page.hz->cache.clear();
    page.draw();
  }
}
BENCHMARK(BM_RareSamplePage)->ArgNames({"forms", "cached"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
