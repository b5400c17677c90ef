// Find over a 2,000-line document, and the undo history: its memory for 10,000 typed characters
// and the cost of finding the edit a keystroke made in a long document.
#include "compose/expression.h"
#include "document/find.h"
#include "document/history.h"

#include <benchmark/benchmark.h>

using namespace mh;

namespace {

// 2,000 lines of Chinese verse; every tenth line carries a size marker and a composed
// character. The last line ends with a word found nowhere else.
GText longDocument() {
  const GText line = gbk("白日依山尽，黄河入海流。欲穷千里目，更上一层楼。");
  const GText marked = GText{kMarker, '2'} + gbk("白日") + GText{kMarker, 0xA8FD, u'+', 0xA8FC, kMarker} + gbk("依山尽");
  GText doc;
  for (int i = 0; i < 2000; ++i) {
    doc += (i % 10 == 9) ? marked : line;
    if (i == 1999) doc += gbk("终了");
    doc += GText{CR, LF};
  }
  return doc;
}

// One search from the top for a word on the last line: the whole document is read.
void BM_FindNextIn2000Lines(benchmark::State& state) {
  const GText doc = longDocument();
  const GText needle = gbk("终了");
  for (auto _ : state) {
    auto f = findFrom(doc, needle, 1, true, true);
    benchmark::DoNotOptimize(f);
  }
  state.counters["characters"] = static_cast<double>(doc.size());
}
BENCHMARK(BM_FindNextIn2000Lines)->Unit(benchmark::kMillisecond);

// Every hit of a word on every line (2,000 hits), ignoring case.
void BM_FindAllIn2000Lines(benchmark::State& state) {
  const GText doc = longDocument();
  const GText needle = gbk("白日");
  std::size_t hits = 0;
  for (auto _ : state) hits = findAll(doc, needle).size();
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_FindAllIn2000Lines)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllIn2000Lines(benchmark::State& state) {
  const GText doc = longDocument();
  for (auto _ : state) {
    GText text = doc;
    auto edits = replaceAll(text, gbk("黄河"), gbk("长江"));
    benchmark::DoNotOptimize(edits.data());
  }
}
BENCHMARK(BM_ReplaceAllIn2000Lines)->Unit(benchmark::kMillisecond);

// 10,000 characters typed one after another: as runs of typing (each a step), and with a pause
// before every key (10,000 steps). Counters: the history's memory in bytes and per character.
void BM_HistoryOf10000TypedCharacters(benchmark::State& state) {
  const bool pauses = state.range(0) != 0;
  std::size_t bytes = 0, steps = 0;
  for (auto _ : state) {
    History h;
    std::int64_t ms = 0;
    for (int i = 0; i < 10000; ++i) {
      ms += pauses ? 1500 : 150;
      const Edit e{1 + i, {}, GText(1, static_cast<Code>(0xB0A1 + i % 90))};
      h.record({e}, EditView{1 + i, 1 + i, 1 + i, 1}, EditView{2 + i, 2 + i, 2 + i, 1}, ChangeKind::Typing, ms);
    }
    bytes = h.memoryBytes();
    steps = h.steps();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["memory_bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_char"] = static_cast<double>(bytes) / 10000.0;
  state.counters["steps"] = static_cast<double>(steps);
  state.SetLabel(pauses ? "a step per key" : "runs of typing");
}
BENCHMARK(BM_HistoryOf10000TypedCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What every keystroke costs the history in a long document: the edit found by comparing the
// text before and after it.
void BM_DiffOneKeystrokeIn2000Lines(benchmark::State& state) {
  const GText before = longDocument();
  GText after = before;
  after.insert(after.size() / 2, 1, u'x');
  for (auto _ : state) {
    GText copy = before;  // the copy the window keeps while a handler runs
    Edit e = diffEdit(copy, after);
    benchmark::DoNotOptimize(e.pos);
  }
}
BENCHMARK(BM_DiffOneKeystrokeIn2000Lines)->Unit(benchmark::kMicrosecond);

}  // namespace
