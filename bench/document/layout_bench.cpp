// Layout speed: the whole page is laid out and drawn again after every keystroke.
#include "document/readfile.h"

#include <filesystem>
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace mh;

namespace {

struct Page {
  DocumentState doc;
  LayoutState lay;
  CaretState caret{1, 0};
  Surface file{1133, 709};
  Surface bghz{100, 100};
  PageCanvas canvas{file, bghz, nullptr};
  Page() { file.setFontSize(15); }
};

// 40 paragraphs of 80 characters: Chinese prose (double-byte) or ASCII text (single-byte).
GText plainPage(bool chinese) {
  const GText unit = chinese ? gbk("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少") : GText(u"The quick brown fox ");
  GText text;
  for (int p = 0; p < 40; ++p) {
    for (int i = 0; i < 4; ++i) text += unit;
    text += u"\r\n";
  }
  return text;
}

void BM_DispfilePlainPage(benchmark::State& state) {
  Page page;
  page.doc.doctext = plainPage(state.range(0) != 0);
  int lines = 0;
  for (auto _ : state) {
    dispfile(page.doc, page.lay, page.caret, page.canvas, 1);
    benchmark::DoNotOptimize(page.lay.pagegrid);
  }
  while (lines <= kPageLines && (lines == 0 || page.lay.top(lines) != 0)) ++lines;
  state.counters["lines"] = lines;
  state.SetLabel(state.range(0) ? "chinese" : "ascii");
}
BENCHMARK(BM_DispfilePlainPage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Writes a file of 2000 lines of Chinese verse; returns its bytes.
std::string writeLongFile(const std::string& path) {
  std::string bytes;
  const std::string line = textToBytes(gbk("白日依山尽，黄河入海流。欲穷千里目，更上一层楼。")) + "\r\n";
  for (int i = 0; i < 2000; ++i) bytes += line;
  writeFileBytes(path, bytes);
  return bytes;
}

void BM_Readfile2000Lines(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = (std::filesystem::path(dir.path().toStdString()) / "long.txt").string();
  const std::string bytes = writeLongFile(path);
  Page page;
  for (auto _ : state) {
    TextReader in;
    in.open(path);
    readfile(page.doc, page.lay, page.caret, page.canvas, in);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Readfile2000Lines)->Unit(benchmark::kMillisecond);

void BM_LoadDocument2000Lines(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = (std::filesystem::path(dir.path().toStdString()) / "long.txt").string();
  const std::string bytes = writeLongFile(path);
  DocumentState doc;
  for (auto _ : state) {
    TextReader in;
    in.open(path);
    loadDocument(doc, in);
    benchmark::DoNotOptimize(doc.doctext.flat().data());
  }
}
BENCHMARK(BM_LoadDocument2000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
