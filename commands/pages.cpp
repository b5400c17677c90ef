#include "commands/pages.h"

#include "compose/form.h"
#include "document/caret.h"
#include "document/page.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mh {

namespace {

// Lays out the pages one after the other on a canvas of their own. begin(start) runs before each
// page is drawn, and returns false to stop there.
template <typename Begin>
void eachPage(const DocumentState& source, const PageRun& run, Surface& file, const Disphz& hook, Begin begin) {
  auto page = std::make_unique<Page>(file, run.bghz);
  page->doc = source;
  page->doc.selstart = page->doc.selend = 0;  // a printed page shows no selection
  page->caret.curcol = 1;
  page->caret.curline = 0;
  page->setComposition(hook);
  const GText bghzFont = run.bghz.fontName();
  const double bghzSize = run.bghz.fontSize();
  file.setFontName(gbk("宋体"));
  file.setFontSize(stepFontSize(1));
  run.bghz.setFontName(gbk("宋体"));
  const int len = static_cast<int>(page->doc.doctext.size());
  int start = std::max(run.start, 1);
  for (int n = 1;; ++n) {
    page->doc.toppara = 0;
    if (!begin(start)) break;
    page->layOut(start);
    if (run.maxPages > 0 && n >= run.maxPages) break;
    // The last line started holds nothing yet: the next page begins with it. The font carries
    // over on the canvas, as it does when the editor turns its page.
    const int last = lastLineStarted(page->lay);
    const int next = last > 0 ? stopPos(page->lay, 1, last) : 0;
    if (next <= start || next >= len) break;
    start = next;
  }
  run.bghz.setFontName(bghzFont);
  run.bghz.setFontSize(bghzSize);
}

}  // namespace

std::vector<int> pageStarts(const DocumentState& doc, const PageRun& run) {
  Surface file(kPageWidth, kPageHeight);
  std::vector<int> starts;
  // Composition draws nothing that moves the layout: no composing is needed to find the pages.
  eachPage(doc, run, file, Disphz{}, [&](int start) {
    starts.push_back(start);
    return true;
  });
  return starts;
}

int writePages(const DocumentState& doc, const PageRun& run, PageOutput& out) {
  Surface file(kPageWidth, kPageHeight);
  const double k = std::max(run.composedScale, 1.0);
  Disphz hook;
  if (PageComposer* hz = run.composer) {
    hook = [&out, hz, k](const LayoutState& l, Surface& f) {
      // The canvas gets the character as a finer page does; the output gets it composed anew at
      // k times the size, placed in the same box.
      f.setMirror(nullptr);
      hz->draw(l.hzlist.data(), l.zgnum, l.curx, l.cury, f, true);
      f.setMirror(&out);
      hz->drawFiner(l.hzlist.data(), l.zgnum, l.curx, l.cury, f, k,
                    [&out](const Surface& picture, RectF box) { out.drawInk(picture, box); });
    };
  }
  bool failed = false;
  eachPage(doc, run, file, hook, [&](int) {
    file.setMirror(nullptr);
    if (!out.beginPage()) {
      failed = true;
      return false;
    }
    file.setMirror(&out);
    return true;
  });
  file.setMirror(nullptr);
  return failed ? -1 : out.pages();
}

}  // namespace mh
