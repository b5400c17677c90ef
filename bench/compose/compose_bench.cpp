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
