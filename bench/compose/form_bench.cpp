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
