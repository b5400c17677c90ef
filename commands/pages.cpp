#include "commands/pages.h"

#include "compose/form.h"
#include "document/caret.h"
#include "document/page.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mh {

namespace {

// The canvas of one page: the window's page, or on paper the printable area with the layout's
// own margins around it.
int canvasWidth(const PageRun& run) {
  return run.sheet.onPaper() ? static_cast<int>(std::ceil(run.sheet.width + 2 * kLeftMargin)) : kPageWidth;
}
int canvasHeight(const PageRun& run) {
  return run.sheet.onPaper() ? static_cast<int>(std::ceil(run.sheet.height + 2 * kFirstTop)) : kPageHeight;
}

// On paper: where the page beginning at start must end so that none of its lines passes the
// printable area's bottom. The page is laid out once without drawing; the first line (after the
// first) whose bottom passes the edge is the next page's first. Returns the layout's pageEndY.
double paperPageEnd(DocumentState& doc, const PageRun& run, const Surface& file, const CaretState& caret, int start) {
  const double bottom = kFirstTop + run.sheet.height;
  Surface measure(1, 1);
  measure.setRecording(true);
  measure.setFontName(file.fontName());
  measure.setFontSize(file.fontSize());
  const GText bghzFont = run.bghz.fontName();
  PageCanvas canvas{measure, run.bghz, Disphz{}};
  auto lay = std::make_unique<LayoutState>();
  lay->breakX = kLeftMargin + run.sheet.width;
  lay->breakBefore = true;
  lay->pageEndY = bottom;
  dispfile(doc, *lay, caret, canvas, start);
  run.bghz.setFontName(bghzFont);
  const int last = lastLineStarted(*lay);
  // The last line started holds the text's end, unless the page ended before it.
  const bool lastDrawn = lay->top(last) <= lay->pageEndY && last < kPageLines;
  for (int i = 1; i <= last; ++i) {
    if (i == last && !lastDrawn) break;
    const double lineBottom = i < last ? lay->top(i + 1) : lay->top(i) + lay->lineh;
    if (lineBottom > bottom + 1e-6) return lay->top(i) - 1e-3;  // line i starts the next page
  }
  return bottom;
}

// Lays out the pages one after the other on a canvas of their own. begin(start) runs before each
// page is drawn, and returns false to stop there.
template <typename Begin, typename Done>
void eachPage(const DocumentState& source, const PageRun& run, Surface& file, const Disphz& hook, Begin begin,
              Done done) {
  auto page = std::make_unique<Page>(file, run.bghz);
  page->doc = source;
  page->doc.selstart = page->doc.selend = 0;  // a printed page shows no selection
  const bool paper = run.sheet.onPaper();
  if (paper) {
    page->lay.breakX = kLeftMargin + run.sheet.width;
    page->lay.breakBefore = true;
  }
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
    if (paper) page->lay.pageEndY = paperPageEnd(page->doc, run, file, page->caret, start);
    if (!begin(start)) break;
    page->doc.toppara = 0;
    page->layOut(start);
    done(page->doc, page->lay);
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

std::vector<TextPiece> pageText(const DocumentState& doc, const LayoutState& lay, const PageRun& run) {
  std::vector<TextPiece> pieces;
  const GText& text = doc.doctext;
  const int len = static_cast<int>(text.size());
  auto at = [&](int p) { return text[static_cast<size_t>(p - 1)]; };
  const std::vector<DrawnLine>& lines = lay.drawn.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    const DrawnLine& line = lines[i];
    if (line.end <= line.first) continue;
    // Each character as the layout advances over it (see layChar): the line's cells are as high
    // as the line.
    double lineh = line.lineh, tallest = line.lineh, x = kLeftMargin;
    std::vector<TextPiece> row;
    for (int p = line.first; p < line.end && p <= len; ++p) {
      const Code c = at(p);
      if (c == LF || c == CR) continue;
      if (c == kMarker && p < len) {
        const Code m = at(p + 1);
        if (m >= '0' && m <= '9') {
          lineh = stepLineHeight(m - '0');
          tallest = std::max(tallest, lineh);
          ++p;
          continue;
        }
        if (m >= 'A' && m <= 'D') {
          ++p;
          continue;
        }
        int q = p + 1;
        while (q < len && at(q) != kMarker) ++q;
        std::u32string t = run.composedText ? run.composedText(text.substr(static_cast<size_t>(p - 1),
                                                                            static_cast<size_t>(q - p + 1)))
                                            : std::u32string();
        row.push_back(TextPiece{RectF{x, line.top, lineh, 0}, std::move(t)});
        x += lineh;
        p = q;
        continue;
      }
      const double advance = isDoubleByte(c) ? lineh : lineh / 2;
      row.push_back(TextPiece{RectF{x, line.top, advance, 0}, std::u32string(1, toUnicode(c))});
      x += advance;
    }
    const double height = i + 1 < lines.size() ? lines[i + 1].top - line.top : tallest;
    for (TextPiece& t : row) {
      if (t.text.empty()) continue;
      t.cell.h = height;
      pieces.push_back(std::move(t));
    }
  }
  return pieces;
}

Sheet sheetOf(PageOutput& out) {
  out.setCanvasOrigin(kLeftMargin, kFirstTop);
  return Sheet{out.printableWidth(), out.printableHeight()};
}

std::vector<int> pageStarts(const DocumentState& doc, const PageRun& run) {
  Surface file(canvasWidth(run), canvasHeight(run));
  // Only the places of things matter: the canvas records instead of drawing.
  if (run.sheet.onPaper()) file.setRecording(true);
  std::vector<int> starts;
  // Composition draws nothing that moves the layout: no composing is needed to find the pages.
  eachPage(doc, run, file, Disphz{}, [&](int start) {
    starts.push_back(start);
    return true;
  }, [](const DocumentState&, const LayoutState&) {});
  return starts;
}

int writePages(const DocumentState& doc, const PageRun& run, PageOutput& out) {
  Surface file(canvasWidth(run), canvasHeight(run));
  const double k = std::max(run.composedScale, 1.0);
  Disphz hook;
  if (PageComposer* hz = run.composer) {
    hook = [&out, hz, k, glyph = run.installedGlyph](const LayoutState& l, Surface& f) {
      // An installed font's glyph goes to the canvas and, as text, to the output.
      if (glyph && glyph(l, f)) return;
      // The canvas gets the character as a finer page does; the output gets it composed anew at
      // k times the size, placed in the same box.
      f.setMirror(nullptr);
      hz->draw(l.hzlist.data(), l.zgnum, l.curx, l.cury, f, true);
      f.setMirror(&out);
      hz->drawFiner(l.hzlist.data(), l.zgnum, l.curx, l.cury, f, k,
                    [&out](const Surface& picture, RectF box) { out.drawInk(picture, box); });
    };
  }
  // "第 N 页，共 M 页" needs M before the first page is drawn.
  const int total = run.notes.pageNumbers ? static_cast<int>(pageStarts(doc, run).size()) : 0;
  bool failed = false;
  int laid = 0;
  eachPage(doc, run, file, hook, [&](int) {
    file.setMirror(nullptr);
    if (++laid <= run.skipPages) return true;
    if (!out.beginPage()) {
      failed = true;
      return false;
    }
    if (!run.notes.header.empty()) out.drawHeader(run.notes.header);
    if (run.notes.pageNumbers)
      out.drawFooter("第 " + std::to_string(laid) + " 页，共 " + std::to_string(total) + " 页");
    file.setMirror(&out);
    return true;
  }, [&](const DocumentState& d, const LayoutState& l) {
    if (laid <= run.skipPages || failed) return;
    for (const TextPiece& t : pageText(d, l, run)) out.addText(t.cell, t.text);
  });
  file.setMirror(nullptr);
  return failed ? -1 : out.pages();
}

}  // namespace mh
