// Composing an expression from a character: the table lookup and the conversion, with the table
// loaded; and the first lookup of a session, which reads decomp.txt and shares.txt first.
#include "unicode/convert.h"

#include "../support/shipped_tables.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mh;

const char32_t kCharacters[] = {U'𩽾', U'㵆', U'䓣', U'𠀀', U'𪚥', U'㐀', U'䶵', U'𡘙'};

const Tables& tables() { return mh::bench::shippedTables(); }

void BM_ComposeFromCharacter(benchmark::State& state) {
  const UnicodeData& data = unicodeData(MOHENG_DATA_DIR);
  size_t i = 0, elements = 0;
  for (auto _ : state) {
    auto c = composeCharacter(kCharacters[i++ % std::size(kCharacters)], data, tables());
    elements += c->elements.size();
    benchmark::DoNotOptimize(c);
  }
  state.counters["elements per character"] = static_cast<double>(elements) / static_cast<double>(i);
}
BENCHMARK(BM_ComposeFromCharacter);

void BM_FirstLookupWithLoad(benchmark::State& state) {
  for (auto _ : state) {
    UnicodeData data;
    data.table.load(std::string(MOHENG_DATA_DIR) + "/decomp.txt");
    data.shares.load(std::string(MOHENG_DATA_DIR) + "/shares.txt");
    auto c = composeCharacter(U'𩽾', data, tables());
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_FirstLookupWithLoad)->Unit(benchmark::kMillisecond);

}  // namespace
