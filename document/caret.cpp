#include "document/caret.h"

#include "document/layout.h"
#include "platform/surface.h"

namespace mh {

namespace {
bool inGrid(int col, int line) { return col >= 0 && col < kGridCols && line >= 0 && line < kGridLines; }
}  // namespace

double stopX(const LayoutState& lay, int col, int line) { return inGrid(col, line) ? lay.stop(col, line).x : 0; }
int stopPos(const LayoutState& lay, int col, int line) {
  return inGrid(col, line) && col >= 1 ? lay.stop(col, line).pos : 0;
}
double lineTop(const LayoutState& lay, int line) { return inGrid(0, line) ? lay.top(line) : 0; }
bool lineStarted(const LayoutState& lay, int line) { return stopPos(lay, 1, line) != 0; }

int lastStop(const LayoutState& lay, int line) {
  int c = 1;
  while (c + 1 < kGridCols && stopX(lay, c + 1, line) != 0) ++c;
  return c;
}

int lastLineStarted(const LayoutState& lay) {
  int l = 0;
  while (l + 1 <= kPageLines && lineTop(lay, l + 1) != 0) ++l;
  return l;
}

void drawCaret(Surface& file, double x, double y, double h, bool show) {
  file.line(x, y + h, x, y, show ? kBlack : kWhite);
}

namespace {
// The bar drawn over the page: the page kept for the next layout learns the rows it changed.
void caretOverPage(LayoutState& lay, Surface& file, bool show) {
  const long long before = file.imageRevision();
  file.resetInk();
  drawCaret(file, lay.curx, lay.cury, lay.lineh, show);
  if (file.inked()) drawnOver(lay, file, before, file.inkTop(), file.inkBottom());
}
}  // namespace

void eraseCaret(LayoutState& lay, Surface& file) {
  lay.curx = file.penX;
  lay.cury = file.penY;
  caretOverPage(lay, file, false);
}

void penToCaret(const LayoutState& lay, const CaretState& caret, Surface& file) {
  file.penX = stopX(lay, caret.curcol, caret.curline);
  file.penY = lineTop(lay, caret.curline);
}

void blinkCaret(LayoutState& lay, CaretState& caret, Surface& file) {
  lay.curx = stopX(lay, caret.curcol, caret.curline);
  lay.cury = lineTop(lay, caret.curline);
  // Before any page has been laid out, or on a line with no line below it, the caret's line has
  // no height: there is no bar to blink, and lineh keeps the height it has.
  const double h = lineTop(lay, caret.curline + 1) - lay.cury;
  if (caret.curcol >= 1 && lay.cury > 0 && h > 0) {
    lay.lineh = h;
    caretOverPage(lay, file, caret.caretvis);
  }
  caret.caretvis = !caret.caretvis;
  file.penX = lay.curx;
  file.penY = lay.cury;
}

}  // namespace mh
