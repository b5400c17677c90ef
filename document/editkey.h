// The editing keys: caret moves, Backspace, Delete and the page keys, for every key-down of the
// canvas, of Text1 and of file3.
#pragma once
#include "document/layout.h"
#include "platform/controls.h"  // key codes

#include <functional>

namespace mh {

// The input method as the editing procedures see it: whether it is on, its cursor in the pending
// element list and the count of pending elements (the input method's own list, not the layout's
// hzlist), its step, and its key-press route.
struct ImeView {
  bool inmode = false;
  int zgpos = 0;
  int zgnum = 0;
  int inphase = 0;
  std::function<int(int charCode)> file3_KeyPress;
};

// What the editing procedures work on: the document, its page, the caret, where the page is
// drawn, and the input method's view. The window builds one per event.
struct Editor {
  DocumentState& doc;
  LayoutState& lay;
  CaretState& caret;
  PageCanvas& canvas;
  ImeView ime;

  Surface& file() { return canvas.file; }
  // Lays out and draws the page from start.
  void layout(int start) { dispfile(doc, lay, caret, canvas, start); }
};

// True once 新建 or 打开 has set up a document: the insertion position is valid. Before that
// every editing procedure does nothing.
bool documentReady(const Editor& ed);

// Moves the caret to stop (col, line): erases the bar at the pen, puts the pen at the new stop,
// collapses the selection onto the stop's pos and makes the stop the anchor.
void moveCaret(Editor& ed, int col, int line);

// Puts the caret on stop (1, 0) of the page shown, with the selection collapsed onto its pos.
void caretToPageTop(Editor& ed);

// Handles one key-down by its key code: 8 Backspace, 33 Page Up, 34 Page Down, 35 End, 36 Home,
// 37 Left, 38 Up, 39 Right, 40 Down, 45 Insert (nothing), 46 Delete (Shift or Ctrl with Delete:
// removes the selection when there is one, else the cell after the caret, as 清除 does). Every
// other code does nothing.
void editkey(Editor& ed, int keyCode);

// The page keys, also reached by the backquote and "~" of direct entry. Each leaves the caret
// on the first stop of the new page, with the insertion position there.
void pagedown(Editor& ed);
void pageup(Editor& ed);
// The wheel over the page: each notch (positive away from the user) moves the page by three
// lines, and the caret goes to the top of the page shown; the typing run ends.
void wheel(Editor& ed, int notches);

// Shows the page again from the page's own start after an insertion at the caret and puts the
// caret on the stop of the insertion position selstart; when that stop is not on a complete line
// of the page, the page moves down so that it is. fallbackStops: how many stops to advance the
// caret when selstart has no stop of its own on the page.
void redisplayAtInsertion(Editor& ed, int fallbackStops);

// Positions of paratab are held as numbers; an entry's start as a position.
int entryStart(const DocumentState& doc, int entry);

}  // namespace mh
