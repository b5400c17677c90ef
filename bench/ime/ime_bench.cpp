// Input-method speed: what one key costs. A key runs the key table and the add step, then the
// whole strip of file2 is drawn again (eleven cells, components copied from the atlas); a letter
// also loads its hint page from disk.
#include "ime/imewindow.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QTemporaryDir>

using namespace mh;

namespace {

Tables codeTable() {
  Tables t;
  for (int r = 0; r < 255; ++r)
    for (int c = 0; c < 10; ++c) t.zgin[r][c] = static_cast<std::int16_t>((r * 10 + c) % 950);
  return t;
}

// The key table and add step alone: a code typed at the end of a list of forty elements.
void BM_CodeKeys(benchmark::State& state) {
  const Tables t = codeTable();
  ImeState ime;
  for (auto _ : state) {
    state.PauseTiming();
    clearList(ime);
    for (int i = 0; i < 40; ++i) imekey(ime, t, '+');
    ime.keyletter = u'b';
    state.ResumeTiming();
    imekey(ime, t, '2');
    imekey(ime, t, '1');
    benchmark::DoNotOptimize(ime.zglist);
  }
}
BENCHMARK(BM_CodeKeys);

// Redrawing the strip with eleven components showing.
void BM_DrawStrip(benchmark::State& state) {
  Atlas zg;
  for (auto& pic : zg) {
    pic = std::make_unique<Surface>(640, 640);
    for (int v = 0; v < 100; v += 7) pic->fillRect(atlasCell(v), kBlack);
  }
  ImeState ime;
  for (int i = 0; i < 11; ++i) ime.zglist[ime.zgnum++] = 37 * i;
  ime.zgpos = ime.zgnum;
  ime.zgcol = 10;
  Surface file2(220, 31);
  prepareStrip(file2);
  for (auto _ : state) drawList(file2, ime, zg);
}
BENCHMARK(BM_DrawStrip)->Unit(benchmark::kMicrosecond);

// A letter key's hint page: one 250 x 250 JPEG read and decoded.
void BM_LoadHintPage(benchmark::State& state) {
  QTemporaryDir dir;
  QImage page(250, 250, QImage::Format_RGB32);
  page.fill(Qt::white);
  page.save(dir.filePath("b.jpg"), "JPEG", 90);
  Surface file3(220, 231);
  const std::string base = dir.path().toStdString();
  for (auto _ : state) benchmark::DoNotOptimize(loadHint(file3, base, u'b'));
}
BENCHMARK(BM_LoadHintPage)->Unit(benchmark::kMicrosecond);

// Writing a list of twenty elements as text.
void BM_ListExpression(benchmark::State& state) {
  ImeState ime;
  for (int i = 0; i < 20; ++i) ime.zglist[ime.zgnum++] = i % 2 ? 45 * i : -43;
  for (auto _ : state) benchmark::DoNotOptimize(listExpression(ime));
}
BENCHMARK(BM_ListExpression);

}  // namespace
