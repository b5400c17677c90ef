// Any bytes read as a document and laid out from any start: no out-of-bounds access, and the
// page stays within its grid.
#include "../support/fuzz_app.h"
#include "document/readfile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

using namespace mh;

namespace {
struct Page {
  DocumentState doc;
  LayoutState lay;
  CaretState caret{1, 0};
  Surface file{1133, 709};
  Surface bghz{60, 60};
  PageCanvas canvas{file, bghz, [](const LayoutState& l, Surface&) {
                      if (l.zgnum < 0 || l.zgnum > kHzSlots) std::abort();
                    }};
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mh::fuzz::ensureApplication("fuzz_dispfile");
  if (size < 3) return 0;
  static Page page;
  // The first bytes choose the start, the canvas size step and the selection.
  const int start = 1 + data[0] % 64;
  page.file.setFontSize(stepFontSize(data[1] % 10) / (data[2] & 1 ? 8 : 1));
  page.doc.selstart = 1 + data[2] % 32;
  page.doc.selend = page.doc.selstart + data[1] % 32;
  page.doc.toppara = kParaLast - data[0] % 40;
  page.doc.doctext = bytesToText(std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
  dispfile(page.doc, page.lay, page.caret, page.canvas, start);
  for (int line = 0; line < kGridLines; ++line)
    if (page.lay.stop(kGridCols - 1, line).pos != 0) std::abort();
  return 0;
}
