// Fuzz target: arbitrary bytes as a file being opened, and the same bytes turned into UTF-8 text
// full of ideographic descriptions. The encoding is detected, the text read
// and composed; saving in the detected format must give the bytes back whenever the reading said
// it would, and reading what a save wrote must give the same document and format again unless
// characters changed on the way.
#include "unicode/filetext.h"
#include "unicode/ids.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const mh::Tables& tables() {
  static const mh::Tables t = [] {
    mh::Tables x;
    if (mh::loadTables(MOHENG_DATA_DIR, x)) std::abort();  // no data: nothing to test
    return x;
  }();
  return t;
}

void check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_filetext: %s\n", what);
  std::abort();
}

mh::GText joined(const std::vector<mh::GText>& lines) {
  mh::GText t;
  for (const mh::GText& l : lines) t += l + mh::GText{mh::CR, mh::LF};
  return t;
}

}  // namespace

// The input as UTF-8 text of description characters, parts (held, composed, none at all), "ÿ" and
// ASCII, one character a byte: descriptions well formed, nested, cut short and run together.
std::string describedText(const uint8_t* data, size_t size) {
  static const char32_t kAlphabet[] = U"⿰⿱⿲⿳⿴⿻鱼安氵口木𩽾𠀀〓ÿ3A \n";
  std::u32string t;
  for (size_t i = 0; i < size; ++i) t.push_back(kAlphabet[data[i] % (std::size(kAlphabet) - 1)]);
  return mh::utf8(t);
}

void checkFile(const std::string& bytes);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkFile(std::string(reinterpret_cast<const char*>(data), size));
  checkFile(describedText(data, size));
  return 0;
}

void checkFile(const std::string& bytes) {
  static mh::Composer composer(tables(), MOHENG_DATA_DIR);
  const mh::ReadText r = mh::readText(bytes, composer);
  check(r.format.encoding == mh::detectEncoding(bytes), "the encoding read is the one detected");
  const mh::GText doc = joined(r.lines);
  mh::WriteReport report;
  const std::string saved = mh::writeText(doc, r.format, composer, &r.origins, &report);
  if (r.exact) check(saved == bytes, "an exact read saves back to the same bytes");
  // Unless characters changed on the way (bytes that were no character, or composed characters
  // written as descriptions), the saved file is the same document.
  if (r.invalid == 0 && !report.changes()) {
    const mh::ReadText again = mh::readText(saved, composer);
    check(again.format == r.format, "what was saved reads back in the same format");
    if (again.lines != r.lines) {
      auto dump = [](const char* what, const std::vector<mh::GText>& lines) {
        std::fprintf(stderr, "%s:", what);
        for (const mh::GText& l : lines) {
          for (mh::Code c : l) std::fprintf(stderr, " %04X", static_cast<unsigned>(c));
          std::fprintf(stderr, " |");
        }
        std::fprintf(stderr, "\n");
      };
      dump("read", r.lines);
      dump("again", again.lines);
    }
    check(again.lines == r.lines, "what was saved reads back to the same document");
  }
}
