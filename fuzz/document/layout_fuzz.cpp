// The fast layout target: any bytes read as a document and laid out from any start, on canvases
// that record instead of drawing, so that thousands of inputs a second go through reading, the
// page grid and the paragraph index. fuzz_dispfile draws the same pages for real.
//
// Checks the bounds dispfile documents: no stop in the last grid column, no line past
// kPageLines, stops within a line at increasing x and positions, and every composed character handed
// over with 0..kElementSlots elements.
#include "../support/fuzz_app.h"
#include "page_input.h"
#include "document/readfile.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

using namespace mh;

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

struct Page {
  DocumentState doc;
  LayoutState lay;
  CaretState caret{1, 0};
  Surface file{1133, 709};
  Surface bghz{60, 60};
  int handed = 0;
  PageCanvas canvas{file, bghz, [this](const LayoutState& l, Surface&) {
                      check(l.zgnum >= 0 && l.zgnum <= kElementSlots);
                      ++handed;
                    }};
  Page() {
    file.setRecording(true);
    bghz.setRecording(true);
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mh::fuzz::ensureApplication("fuzz_layout");
  if (size < 3) return 0;
  static Page page;
  const int start = mh::fuzz::readPageInput(data, size, page.doc, page.file);
  page.handed = 0;
  dispfile(page.doc, page.lay, page.caret, page.canvas, start);

  for (int line = 0; line < kGridLines; ++line) {
    check(page.lay.stop(kGridCols - 1, line).pos == 0);
    if (line > kPageLines) check(page.lay.stop(1, line).pos == 0);
    for (int c = 2; c < kGridCols && page.lay.stop(c, line).pos != 0; ++c) {
      check(page.lay.stop(c, line).pos > page.lay.stop(c - 1, line).pos);
      check(page.lay.stop(c, line).x >= page.lay.stop(c - 1, line).x);
    }
  }
  for (const ParaEntry& e : page.doc.paratab) check(e.start >= 0);
  return 0;
}
