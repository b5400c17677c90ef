// The character a composed character stands for, as the page asks it before drawing an installed
// font's glyph: the first answer in a session (the index of the decomposition table built in the
// background), and every later one (kept per expression); and the installed family that holds it.
#include "commands/installed_glyphs.h"
#include "platform/fonts.h"
#include "unicode/convert.h"

#include "../support/shipped_tables.h"

#include <benchmark/benchmark.h>

namespace {

using namespace mh;

std::vector<int> elementsOf(char32_t c) {
  const auto comp = composeCharacter(c, unicodeData(std::string(MOHENG_DATA_DIR) + "/"), mh::bench::shippedTables());
  return std::vector<int>(comp->elements.begin(), comp->elements.end());
}

void BM_FirstCharacterInASession(benchmark::State& state) {
  const std::vector<int> e = elementsOf(U'𩽾');
  for (auto _ : state) {
    Composer composer(mh::bench::shippedTables(), MOHENG_DATA_DIR);
    InstalledGlyphs glyphs(composer, mh::bench::shippedTables(), MOHENG_DATA_DIR);
    // The first asking returns at once and starts the index; the answer comes once it is built.
    glyphs.character(e.data(), static_cast<int>(e.size()), nullptr);
    glyphs.waitUntilReady();
    benchmark::DoNotOptimize(glyphs.character(e.data(), static_cast<int>(e.size()), nullptr));
  }
}
BENCHMARK(BM_FirstCharacterInASession)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CharacterAskedAgain(benchmark::State& state) {
  const std::vector<int> e = elementsOf(U'𩽾');
  Composer composer(mh::bench::shippedTables(), MOHENG_DATA_DIR);
  InstalledGlyphs glyphs(composer, mh::bench::shippedTables(), MOHENG_DATA_DIR);
  glyphs.waitUntilReady();
  glyphs.character(e.data(), static_cast<int>(e.size()), nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(glyphs.character(e.data(), static_cast<int>(e.size()), nullptr));
}
BENCHMARK(BM_CharacterAskedAgain);

void BM_InstalledFamilyFirstAsking(benchmark::State& state) {
  char32_t c = 0x20000;
  for (auto _ : state) benchmark::DoNotOptimize(installedFamilyFor(c++, gbk("宋体")));
}
BENCHMARK(BM_InstalledFamilyFirstAsking)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
