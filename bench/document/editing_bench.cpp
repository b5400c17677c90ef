// One keystroke on a full page: the character goes into the document at the caret, the page is
// laid out and drawn again where the keystroke changed it, and the caret goes to the stop after
// it. Beside it, the same page laid out and drawn whole, as a layout on a fresh canvas does, and
// Page Down through a long document (every page a new one, drawn whole).
#include "document/editkey.h"
#include "document/entry.h"
#include "document/page.h"
#include "document/readfile.h"
#include "document/selection.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <filesystem>

using namespace mh;

namespace {

struct BenchPage : mh::Page {
  Editor ed = editor();

  // 40 paragraphs of 80 characters, more than a page; the caret in the middle of line 12.
  explicit BenchPage(bool chinese) {
    file.setFontSize(15);
    const GText unit = chinese ? gbk("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少") : GText(u"The quick brown fox ");
    for (int p = 0; p < 40; ++p) {
      for (int i = 0; i < 4; ++i) doc.doctext += unit;
      doc.doctext += u"\r\n";
    }
    doc.selstart = doc.selend = 1;
    caret.curcol = 1;
    layOut(1);
    moveCaret(ed, 20, 12);
  }
};

void BM_KeystrokeOnAFullPage(benchmark::State& state) {
  const bool chinese = state.range(0) != 0;
  BenchPage page(chinese);
  const GText typed = chinese ? gbk("字") : GText(u"x");
  const int col = page.caret.curcol, line = page.caret.curline;
  for (auto _ : state) {
    entertext(page.ed, typed);
    state.PauseTiming();
    // Take the character out again, so that every keystroke meets the same page.
    removeText(page.doc.doctext, page.doc.selstart - 1, page.doc.selstart);
    page.doc.selstart = page.doc.selend = page.doc.selstart - 1;
    page.caret.curcol = col;
    page.caret.curline = line;
    page.layOut(1);
    state.ResumeTiming();
  }
  state.SetLabel(chinese ? "chinese" : "ascii");
}
BENCHMARK(BM_KeystrokeOnAFullPage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same page laid out and drawn whole: what every keystroke cost before the page was kept.
void BM_FullRedraw(benchmark::State& state) {
  const bool chinese = state.range(0) != 0;
  BenchPage page(chinese);
  for (auto _ : state) {
    forgetDrawnPage(page.lay);
    page.layOut(1);
  }
  state.SetLabel(chinese ? "chinese" : "ascii");
}
BENCHMARK(BM_FullRedraw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_BackspaceOnAFullPage(benchmark::State& state) {
  BenchPage page(true);
  const int col = page.caret.curcol, line = page.caret.curline;
  for (auto _ : state) {
    editkey(page.ed, key::Back);
    state.PauseTiming();
    insertText(page.doc.doctext, page.doc.selstart, gbk("字"));
    page.doc.selstart = page.doc.selend = page.doc.selstart + 1;
    page.caret.curcol = col;
    page.caret.curline = line;
    page.layOut(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BackspaceOnAFullPage)->Unit(benchmark::kMillisecond);

// Page Down through a file of 2,000 lines of Chinese verse, from its first page to its last and
// round again; the time is per page. Every line differs from the lines around it (its number and
// the verse rotated), so that every page is drawn whole.
void BM_PageDown2000Lines(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = (std::filesystem::path(dir.path().toStdString()) / "long.txt").string();
  std::string bytes;
  const GText verse = gbk("白日依山尽，黄河入海流。欲穷千里目，更上一层楼。");
  for (int i = 0; i < 2000; ++i) {
    const size_t r = static_cast<size_t>(i) % verse.size();
    bytes += std::to_string(i + 1) + " " + textToBytes(verse.substr(r) + verse.substr(0, r)) + "\r\n";
  }
  writeFileBytes(path, bytes);

  BenchPage page(true);
  auto open = [&] {
    TextReader in;
    in.open(path);
    readfile(page.doc, page.lay, page.caret, page.canvas, in);
    page.doc.selstart = page.doc.selend = 1;
    page.caret = CaretState{};
    page.caret.curcol = 1;
  };
  open();
  const int len = static_cast<int>(page.doc.doctext.size());
  int pages = 0;
  for (auto _ : state) {
    editkey(page.ed, key::PageDown);
    ++pages;
    if (page.doc.pagestart + 2000 >= len) {
      state.PauseTiming();
      open();
      state.ResumeTiming();
    }
  }
  state.counters["pages"] = pages;
  state.counters["lines drawn"] = page.lay.drawn.linesDrawn;
}
BENCHMARK(BM_PageDown2000Lines)->Unit(benchmark::kMillisecond);

// Down on the page's last complete line: the text moves up a line (the page is laid out again
// and drawn where it differs), on the full page of Chinese text; round to the top again when the
// document ends.
void BM_ScrollByALineWithDown(benchmark::State& state) {
  BenchPage page(true);
  int lines = 0;
  for (auto _ : state) {
    const int last = std::max(lastLineStarted(page.lay) - 1, 0);
    if (page.caret.curline != last) moveCaret(page.ed, 1, last);
    const int top = stopPos(page.lay, 1, 0);
    editkey(page.ed, key::Down);
    ++lines;
    if (stopPos(page.lay, 1, 0) == top) {  // the end of the document
      state.PauseTiming();
      editkey(page.ed, key::Home);
      state.ResumeTiming();
    }
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_ScrollByALineWithDown)->Unit(benchmark::kMillisecond);

// End and 转到 in a document of 100,000 short paragraphs: the page of the last paragraph, or of
// paragraph 50,000, from the document's first page.
void BM_EndAndGoToInAHundredThousandParagraphs(benchmark::State& state) {
  const bool goTo = state.range(0) != 0;
  BenchPage page(true);
  page.doc.doctext.clear();
  for (int i = 0; i < 100000; ++i) page.doc.doctext += fromUtf8("第" + std::to_string(i) + "段。\r\n");
  indexParagraphs(page.doc);
  page.doc.toppara = 0;
  page.doc.selstart = page.doc.selend = 1;
  page.layOut(1);
  const GText answer = gbk("50000");
  for (auto _ : state) {
    if (goTo) gopara(page.ed, answer);
    else editkey(page.ed, key::End);
    state.PauseTiming();
    editkey(page.ed, key::Home);
    state.ResumeTiming();
  }
  state.SetLabel(goTo ? "转到 50000" : "End");
}
BENCHMARK(BM_EndAndGoToInAHundredThousandParagraphs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
