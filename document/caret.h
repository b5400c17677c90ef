// The caret stop: where the caret stands and where the layout leaves the canvas's pen; the anchor
// of a selection and the range being selected with the mouse.
#pragma once

namespace mh {

class Surface;
struct LayoutState;

struct CaretState {
  int curcol = 0;   // column of the caret stop in pagegrid (1 or more once a page is shown)
  int curline = 0;  // line of the caret stop
  bool caretvis = false;  // blink phase: on, the next tick draws the bar; off, it erases it

  // The anchor stop of a selection: set to the caret stop by every caret move and by a plain
  // click, and to the lower end by a selection that goes backwards.
  int ancol = 0, anline = 0;
  // While the mouse selects: the lower and upper end of the range, copied into the selection
  // when the button is released. Backspace also keeps its new insertion position in sello.
  int sello = 0, selhi = 0;
  // Backspace: the first paragraph entry after the removed cell.
  int afterpara = 0;
  // Shift with a caret key: the position the selection grows from (0: none yet).
  int keyAnchor = 0;
};

// Stops of pagegrid, with their bounds checked: a column or line outside the grid reads as a
// stop that does not exist (x 0, pos 0) and a line top of 0.
double stopX(const LayoutState& lay, int col, int line);
int stopPos(const LayoutState& lay, int col, int line);
double lineTop(const LayoutState& lay, int line);
// True when line has a stop 1 (the layout started it).
bool lineStarted(const LayoutState& lay, int line);
// The last stop of a line: the column before the first column from 1 on whose x is 0.
int lastStop(const LayoutState& lay, int line);
// The last line that the layout started (partly shown, or the empty line after the final
// paragraph break); the caret never stands on it while an earlier line exists.
int lastLineStarted(const LayoutState& lay);

// The caret bar: the vertical line from (x, y + h) up to (x, y), black to show, white to erase.
void drawCaret(Surface& file, double x, double y, double h, bool show);
// Copies the pen into curx, cury and draws the bar there in white with height lineh.
void eraseCaret(LayoutState& lay, Surface& file);
// Puts the pen at the caret stop: x of the stop, top of its line.
void penToCaret(const LayoutState& lay, const CaretState& caret, Surface& file);

// One tick of the caret timer: curx, cury from the caret stop, lineh from the height of the
// caret's line; draws the bar (caretvis on) or erases it (off), flips caretvis, and leaves the
// pen at (curx, cury). Nothing is drawn while the caret stands on no line of a laid-out page.
void blinkCaret(LayoutState& lay, CaretState& caret, Surface& file);

}  // namespace mh
