// Composing an expression from a character: the table lookup and the conversion, with the table
// loaded; and the first lookup of a session, which reads decomp.txt and shares.txt first.
#include "unicode/convert.h"

#include "../support/shipped_tables.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mh;

// From the basic block's neighbours to Extension J, and a compatibility ideograph.
const char32_t kCharacters[] = {U'𩽾', U'㵆', U'䓣', U'𠀀', U'𪚥', U'㐀', U'䶵', U'𡘙', char32_t(0x2B820), char32_t(0x2CEB0),
                                char32_t(0x2EBF0), char32_t(0x30000), char32_t(0x31350), char32_t(0x323B0), char32_t(0x2F803)};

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
  UnicodeData data;
  data.table.load(std::string(MOHENG_DATA_DIR) + "/decomp.txt");
  state.counters["table entries"] = static_cast<double>(data.table.size());
}
BENCHMARK(BM_FirstLookupWithLoad)->Unit(benchmark::kMillisecond);

// The table alone: reading decomp.txt and indexing it.
void BM_LoadTable(benchmark::State& state) {
  for (auto _ : state) {
    DecompTable t;
    t.load(std::string(MOHENG_DATA_DIR) + "/decomp.txt");
    benchmark::DoNotOptimize(t.size());
  }
}
BENCHMARK(BM_LoadTable)->Unit(benchmark::kMillisecond);

}  // namespace
