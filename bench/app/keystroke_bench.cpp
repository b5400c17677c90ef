// A typed character as the window takes it (Text1's change: the edit pipeline, the undo step,
// the page drawn again where it changed, the caret), in a document of one page beside one of
// 200,000 lines, the caret on the first page's line 12 of both. Before the edit pipeline kept the
// history itself, every keystroke copied and compared the whole text.
#include "app/form1.h"
#include "document/readfile.h"
#include "platform/textfile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

class SilentDialogs : public mh::Dialogs {
 public:
  mh::GText inputBox(const mh::GText&, const mh::GText& d) override { return d; }
  bool messageBox(const mh::GText&, bool) override { return true; }
};

// Lines of verse, each of 20 characters and a paragraph break.
std::string verse(int lines) {
  std::string line = mh::textToBytes(mh::gbk("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少\r\n"));
  std::string all;
  all.reserve(line.size() * static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) all += line;
  return all;
}

// Starts the window and reads the file at path into it, the caret at its start.
void openInWindow(benchmark::State& state, mh::Form1& f, const std::string& path) {
  if (!f.Form_Load()) state.SkipWithError("start-up failed");
  mh::TextReader in;
  in.open(path);
  f.doc.selstart = f.doc.selend = 1;
  f.caret.curcol = 1;
  f.caret.curline = 0;
  mh::readfile(f.doc, f.lay, f.caret, f.canvas, in);
}

// Writes state.range(0) lines of verse to a file and reads it into the window.
void openVerse(benchmark::State& state, mh::Form1& f) {
  QTemporaryDir tmp;
  const std::string path = tmp.filePath("doc.txt").toStdString();
  mh::writeFileBytes(path, verse(static_cast<int>(state.range(0))));
  openInWindow(state, f, path);
}

// Page Down through text whose every page holds characters not drawn before: the GBK ideographs
// in their code order, twenty to a line (about 21,000 of them, some forty pages). What a page of
// new characters costs: shaping and measuring each one, and the font's drawing of its outline.
void BM_PagingThroughNewCharacters(benchmark::State& state) {
  QTemporaryDir tmp;
  const std::string path = tmp.filePath("doc.txt").toStdString();
  std::string bytes, line;
  int onLine = 0;
  auto add = [&](int lead, int trail) {
    line += static_cast<char>(lead);
    line += static_cast<char>(trail);
    if (++onLine == 20) {
      bytes += line + "\r\n";
      line.clear();
      onLine = 0;
    }
  };
  for (int lead = 0xB0; lead <= 0xF7; ++lead)  // GB 2312's ideographs
    for (int trail = 0xA1; trail <= 0xFE; ++trail)
      if (!(lead == 0xD7 && trail > 0xF9)) add(lead, trail);
  for (int lead = 0x81; lead <= 0xA0; ++lead)  // GBK's other ideographs
    for (int trail = 0x40; trail <= 0xFE; ++trail)
      if (trail != 0x7F) add(lead, trail);
  for (int lead = 0xAA; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xA0; ++trail)
      if (trail != 0x7F) add(lead, trail);
  mh::writeFileBytes(path, bytes);
  mh::Form1 f(MOHENG_DATA_DIR "/", std::make_unique<SilentDialogs>());
  openInWindow(state, f, path);
  QCoreApplication::processEvents();
  // Seen: the same pages again, every character drawn twice before (a cell of its pixels made).
  const bool seen = state.range(0) != 0;
  if (seen) {
    for (int twice = 0; twice < 2; ++twice) {
      for (int i = 0; i < 30; ++i) f.file_KeyDown(mh::key::PageDown, 0);
      f.file_KeyDown(mh::key::Home, 2);  // Ctrl+Home
      QCoreApplication::processEvents();
    }
  }
  for (auto _ : state) {
    f.file_KeyDown(mh::key::PageDown, 0);
    QCoreApplication::processEvents();
  }
  state.SetLabel(seen ? "Page Down, characters seen twice" : "Page Down, new characters");
}
// A fixed number of times: once a character has been drawn it is not new again (each run reads
// the document anew, but the glyphs stay with the program).
BENCHMARK(BM_PagingThroughNewCharacters)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);

void BM_KeystrokeInTheWindow(benchmark::State& state) {
  mh::Form1 f(MOHENG_DATA_DIR "/", std::make_unique<SilentDialogs>());
  openVerse(state, f);
  std::int64_t now = 0;
  f.clock = [&now] { return now; };
  const int col = 10, line = 12;
  const mh::GText typed = mh::gbk("字");
  long keyCloses = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.caret.curcol = col;
    f.caret.curline = line;
    f.doc.selstart = f.doc.selend = mh::stopPos(f.lay, col, line);
    now += 5000;  // each keystroke a step of its own, so that undo takes it out again
    state.ResumeTiming();
    const long closed = f.doc.doctext.closes();
    f.Text1.setText(typed);
    keyCloses += f.doc.doctext.closes() - closed;
    state.PauseTiming();
    f.nEU_Click();
    state.ResumeTiming();
  }
  state.counters["characters"] = static_cast<double>(f.doc.doctext.size());
  state.counters["closes"] = benchmark::Counter(static_cast<double>(keyCloses), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeystrokeInTheWindow)->Arg(40)->Arg(200000)->Unit(benchmark::kMillisecond);

// A run of typing as a user makes it: a character typed, then taken out again with Backspace,
// over and over on the same line, with nothing between the keys (each iteration is both keys).
void BM_TypingARunInTheWindow(benchmark::State& state) {
  mh::Form1 f(MOHENG_DATA_DIR "/", std::make_unique<SilentDialogs>());
  openVerse(state, f);
  f.caret.curcol = 10;
  f.caret.curline = 12;
  f.doc.selstart = f.doc.selend = mh::stopPos(f.lay, 10, 12);
  const mh::GText typed = mh::gbk("字");
  const long closed = f.doc.doctext.closes();
  for (auto _ : state) {
    f.Text1.setText(typed);
    f.file_KeyDown(8, 0);
    QCoreApplication::processEvents();
  }
  state.counters["characters"] = static_cast<double>(f.doc.doctext.size());
  state.counters["closes"] = benchmark::Counter(static_cast<double>(f.doc.doctext.closes() - closed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TypingARunInTheWindow)->Arg(40)->Arg(200000)->Unit(benchmark::kMillisecond);

// Paging keys as the window takes them in a document of 200,000 lines: the page laid out and
// drawn whole, and the scroll bar following once the event is over (the posted events run in
// the timing). Page Down goes round to the top again at the end; End and Home alternate.
void BM_PagingInTheWindow(benchmark::State& state) {
  QTemporaryDir tmp;
  const std::string path = tmp.filePath("doc.txt").toStdString();
  // Every line differs from the lines around it (its number and the verse rotated), so that every
  // page is drawn whole.
  const mh::GText line = mh::gbk("春眠不觉晓处处闻啼鸟夜来风雨声花落知多少");
  std::string bytes;
  for (std::size_t i = 0; i < 200000; ++i) {
    const std::size_t r = i % line.size();
    bytes += std::to_string(i + 1) + " " + mh::textToBytes(line.substr(r) + line.substr(0, r)) + "\r\n";
  }
  mh::writeFileBytes(path, bytes);
  mh::Form1 f(MOHENG_DATA_DIR "/", std::make_unique<SilentDialogs>());
  openInWindow(state, f, path);
  QCoreApplication::processEvents();
  const bool ends = state.range(0) != 0;
  bool atEnd = false;
  for (auto _ : state) {
    if (ends) {
      f.file_KeyDown(atEnd ? mh::key::Home : mh::key::End, 0);
      atEnd = !atEnd;
    } else {
      f.file_KeyDown(mh::key::PageDown, 0);
    }
    QCoreApplication::processEvents();
  }
  state.SetLabel(ends ? "End / Home" : "Page Down");
}
BENCHMARK(BM_PagingInTheWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
