// Any bytes read as a document and laid out from any start: no out-of-bounds access, and the
// page stays within its grid.
#include "../support/fuzz_app.h"
#include "page_input.h"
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
                      if (l.zgnum < 0 || l.zgnum > kElementSlots) std::abort();
                    }};
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mh::fuzz::ensureApplication("fuzz_dispfile");
  if (size < 3) return 0;
  static Page page;
  const int start = mh::fuzz::readPageInput(data, size, page.doc, page.file);
  dispfile(page.doc, page.lay, page.caret, page.canvas, start);
  for (int line = 0; line < kGridLines; ++line)
    if (page.lay.stop(kGridCols - 1, line).pos != 0) std::abort();
  return 0;
}
