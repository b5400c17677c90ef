// Files with private use code points: reading the map (10,000 composed characters), opening a
// UTF-8 file of 200,000 lines with a mapped code point in each (1,000 distinct ones) as 打开 does
// with the user's map, and writing the document back with them, as 保存 does.
#include "compose/expression.h"
#include "unicode/filetext.h"
#include "unicode/ids.h"
#include "unicode/private_use.h"

#include "../support/shipped_tables.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mh;

// Composed characters of two components side by side: n distinct expressions.
PrivateUseMap makeMap(int n) {
  PrivateUseMap m;
  for (int i = 0; m.entries().size() < static_cast<size_t>(n); ++i)
    m.assign(GText{kMarker, componentChar(i % 900), componentChar((i / 900 + i) % 900), kMarker}, U"⿰");
  return m;
}

const PrivateUseMap& map1000() {
  static const PrivateUseMap m = makeMap(1000);
  return m;
}

const std::string& file() {
  static const std::string bytes = [] {
    std::string s;
    for (int i = 0; i < 200'000; ++i)
      s += "汉字测试：墨衡" + utf8(std::u32string(1, kPrivateUseFirst + static_cast<char32_t>(i % 1000))) + " line " +
           std::to_string(i) + "\n";
    return s;
  }();
  return bytes;
}

void BM_ReadMapOf10000(benchmark::State& state) {
  const std::string text = makeMap(10'000).text();
  for (auto _ : state) {
    PrivateUseMap m = PrivateUseMap::parse(text);
    benchmark::DoNotOptimize(m.entries().data());
  }
  state.counters["KB"] = static_cast<double>(text.size()) / 1e3;
}
BENCHMARK(BM_ReadMapOf10000)->Unit(benchmark::kMillisecond);

void BM_OpenUtf8WithPrivateUse(benchmark::State& state) {
  const bool withMap = state.range(0) != 0;
  size_t mapped = 0;
  for (auto _ : state) {
    Composer composer(mh::bench::shippedTables(), MOHENG_DATA_DIR);
    ReadText r = readText(file(), composer, withMap ? &map1000() : nullptr);
    mapped = static_cast<size_t>(r.privateUse);
    benchmark::DoNotOptimize(r.lines.data());
  }
  state.counters["MB"] = static_cast<double>(file().size()) / 1e6;
  state.counters["mapped"] = static_cast<double>(mapped);
}
// 0: without a map (each code point the placeholder box), 1: with the map.
BENCHMARK(BM_OpenUtf8WithPrivateUse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SaveUtf8WithPrivateUse(benchmark::State& state) {
  Composer composer(mh::bench::shippedTables(), MOHENG_DATA_DIR);
  ReadText r = readText(file(), composer, &map1000());
  GText doc;
  for (const GText& l : r.lines) doc += l + GText{CR, LF};
  FileFormat f = r.format;
  f.privateUse = state.range(0) != 0;
  size_t bytes = 0;
  for (auto _ : state) {
    WriteReport report;
    const std::string out = writeText(doc, f, composer, &r.origins, &report, &map1000());
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
// 0: the same composed characters written as descriptions, 1: as their private use code points.
BENCHMARK(BM_SaveUtf8WithPrivateUse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
