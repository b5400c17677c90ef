// One composed character of each cell kind, drawn from scratch and through the cell cache.
#include "page_fixture.h"

#include <benchmark/benchmark.h>


namespace {

using namespace mh;

struct One {
  bench::Atlas atlas;
  Surface file{200, 200};
  Surface bghz{600, 600};
  Surface file0{701, 701};
  ComposeState s;
  CellCache cache;
  One() {
    file.setFontSize(15);
    bghz.setFontSize(72);
  }
  void draw(const std::vector<Element>& e, bool cached) {
    Canvases cv{file, bghz, file0, atlas.pictures()};
    disphz(s, e.data(), static_cast<int>(e.size()), ComposeContext{atlas.tables, cv, cached ? &cache : nullptr}, 20.5, 20);
  }
};

std::vector<Element> chars(const char* a) {
  std::vector<Element> e;
  for (; *a; ++a) e.push_back(static_cast<Element>(-*a));
  return e;
}

const std::vector<Element>& expression(int kind) {
  static const std::vector<Element> kinds[] = {
      {12, 345},                         // two components
      [] { auto e = chars("@5"); e.push_back(12); return e; }(),  // a shape and a component
      [] { auto e = chars("a[bc]"); e.push_back(12); return e; }(),  // a formula and a component
      {static_cast<Element>(0xC4BE - 65536), 12},  // a character and a component
  };
  return kinds[kind];
}

void BM_Character(benchmark::State& state) {
  One one;
  const bool cached = state.range(1) != 0;
  const auto& e = expression(static_cast<int>(state.range(0)));
  one.draw(e, cached);
  for (auto _ : state) one.draw(e, cached);
}
BENCHMARK(BM_Character)
    ->ArgNames({"kind", "cached"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace


namespace {
void BM_GridOnly(benchmark::State& state) {
  One one;
  const auto& e = expression(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    one.s.zgnum = static_cast<int>(e.size());
    std::copy(e.begin(), e.end(), one.s.zglist.begin());
    composeGrid(one.s, one.atlas.tables);
    benchmark::DoNotOptimize(one.s.hzgrid[0][1].right);
  }
}
BENCHMARK(BM_GridOnly)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
}  // namespace

// A composed character as the editor draws it from the shipped data, at 15 points (the page)
// and 150 points (a large size on a 1x screen), with and without the positional part forms:
// 口 left of 阝 and 艹 over 心, each part in a group of its own as the learned composition
// writes it, drawn through the cell cache as a page redraw does
// (cached) and with the cache cleared before each (first drawing).
#include "compose/page_composer.h"

#include <cmath>

namespace {

struct Shipped {
  Tables tables;
  std::unique_ptr<PageComposer> pc;
  Shipped(bool forms) {
    loadTables(MOHENG_DATA_DIR, tables);
    pc = std::make_unique<PageComposer>(tables, forms ? std::string(MOHENG_DATA_DIR) : std::string("/nonexistent"));
    pc->setDataFolder(MOHENG_DATA_DIR);
    pc->loadAtlas();
    if (!forms) pc->forms.load("/nonexistent");  // an empty set: every part from the atlas
  }
};

void BM_ShippedCharacter(benchmark::State& state) {
  const bool forms = state.range(0) != 0, cached = state.range(2) != 0;
  const double size = static_cast<double>(state.range(1));
  Shipped sh(forms);
  const std::vector<int> lists[] = {
      {-40, -'Z', -'1', -'"', 1, -41, -40, -'Z', -'1', -'"', 18, -41},
      {-40, -'Z', -'1', 0, -41, -':', -40, -'Z', -'1', 33, -41},
  };
  const int side = static_cast<int>(std::ceil(kBoxSize * hzscaleFor(size)));
  Surface out(side, side);
  out.setFontSize(size);
  // Once before timing: the master atlas and the forms' sheets are read on first need.
  for (const auto& l : lists) sh.pc->draw(l.data(), static_cast<int>(l.size()), 0, 0, out, false);
  for (auto _ : state) {
    if (!cached) sh.pc->cache.clear();
    for (const auto& l : lists) sh.pc->draw(l.data(), static_cast<int>(l.size()), 0, 0, out, false);
  }
  state.counters["forms"] = static_cast<double>(sh.pc->forms.size());
}
BENCHMARK(BM_ShippedCharacter)
    ->ArgNames({"forms", "points", "cached"})
    ->ArgsProduct({{0, 1}, {15, 150}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
