// Opening a large file as 打开 does: detection, decoding, composition of what GBK lacks, and the
// document built from the paragraphs. 10 MB of UTF-8 in 200,000 lines with one rare character in
// every line (a different one on each of the first thousand lines, then again), beside the same
// text in GBK with its rare characters already composed (the native file).
#include "document/readfile.h"
#include "unicode/filetext.h"
#include "unicode/ids.h"

#include "../support/shipped_tables.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

using namespace mh;

const Tables& tables() { return mh::bench::shippedTables(); }

// About 50 bytes a line, 200,000 lines.
const std::string& utf8File() {
  static const std::string bytes = [] {
    std::vector<char32_t> rare;
    for (char32_t c : unicodeData(MOHENG_DATA_DIR).table.characters())
      if (c >= 0x20000 && rare.size() < 1000) rare.push_back(c);
    std::string s;
    s.reserve(10'500'000);
    const std::string text = "汉字测试：墨衡编辑器打开一个很大的文件，";  // 57 bytes
    for (int i = 0; i < 200'000; ++i) {
      s += text.substr(0, 3 * static_cast<size_t>(7 + i % 9));
      s += utf8(std::u32string(1, rare[static_cast<size_t>(i) % rare.size()]));
      s += " line " + std::to_string(i) + "\n";
    }
    return s;
  }();
  return bytes;
}

long maxRssKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void openBytes(benchmark::State& state, const std::string& bytes) {
  const long before = maxRssKb();
  size_t paragraphs = 0, composed = 0;
  for (auto _ : state) {
    Composer composer(tables(), MOHENG_DATA_DIR);
    ReadText r = readDocumentText(bytes, composer);
    composed = static_cast<size_t>(r.composed);
    TextReader in;
    in.openDocumentText(std::move(r.document), r.paragraphs);
    auto doc = std::make_unique<DocumentState>();
    loadDocument(*doc, in);
    paragraphs = static_cast<size_t>(std::count(doc->doctext.begin(), doc->doctext.end(), LF));
    benchmark::DoNotOptimize(doc->doctext.flat().data());
  }
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
  state.counters["paragraphs"] = static_cast<double>(paragraphs);
  state.counters["composed"] = static_cast<double>(composed);
  state.counters["peak RSS growth MB"] = static_cast<double>(maxRssKb() - before) / 1024.0;
}

void BM_OpenUtf8File10MB(benchmark::State& state) { openBytes(state, utf8File()); }
BENCHMARK(BM_OpenUtf8File10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OpenGbkFile10MB(benchmark::State& state) {
  static const std::string gbkBytes = [] {
    Composer composer(tables(), MOHENG_DATA_DIR);
    ReadText r = readText(utf8File(), composer);
    GText doc;
    for (const GText& l : r.lines) doc += l + GText{CR, LF};
    return writeText(doc, FileFormat{}, composer);
  }();
  openBytes(state, gbkBytes);
}
BENCHMARK(BM_OpenGbkFile10MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
