// Mouse selection on the canvas, the internal clipboard (剪切, 复制, 粘贴) and going to a
// paragraph entry (转到).
#pragma once
#include "document/editkey.h"
#include "platform/controls.h"

namespace mh {

// Shift states of mouse events: Shift alone extends the selection.
constexpr int kShiftAlone = 1;

// The stop under the pointer: the last stop at or left of x on the last line whose top is at or
// above y. The last line that the layout started is never chosen.
struct StopRef {
  int col = 1, line = 0;
};
StopRef hitstop(const LayoutState& lay, double x, double y);

// Orders the range between the anchor position selstart and hit (which becomes selend) into
// sello, selhi and puts the caret on its lower end (stop (1, 0) when that lies above the page).
void orderRange(Editor& ed, StopRef hit);

// Inverts, on the screen only, the cells from the caret stop on whose pos lies in
// [sello, selhi).
void paintRange(Editor& ed);

// Mouse button down (any button), move with the left button held, and up.
void selectdown(Editor& ed, int shift, double x, double y);
void selectmove(Editor& ed, MouseButton button, double x, double y);
void selectup(Editor& ed);

// Shift with a caret key (Left, Right, Up, Down, Home, End, Page Up, Page Down): the caret moves
// as the key moves it and the selection reaches from its anchor to the caret, painted on the
// screen. The anchor is where the caret stood when the selection began (for a selection made with
// the mouse, its end away from the caret). True when keyCode is such a key.
bool isCaretKey(int keyCode);
void extendByKey(Editor& ed, int keyCode);

// 复制: cliptext := the selected characters. 剪切: the same, then they leave the document.
// 粘贴: cliptext replaces the selection; the insertion position and the caret stand after it.
void copysel(Editor& ed);
void cutsel(Editor& ed);
void pastesel(Editor& ed);

// 清除: removes the selection when there is one (the document's final paragraph break stays),
// else the cell after the caret as Shift+Delete does. The caret stands where the text went.
void clearsel(Editor& ed);

// 全选: selects the whole document up to its final paragraph break and shows the page again
// with the selection painted.
void selectall(Editor& ed);

// Selects from..to-1 and shows it with the caret on the stop of caretpos: on the page shown when
// caretpos stands on one of its complete lines, else on the page that begins with the paragraph
// holding `from` (moved down further when the paragraph is longer than a page; the paragraph
// index is then rebuilt, as reading a file builds it). pagestart and toppara, when pagestart is
// 1 or more, name the page to try first instead of the page shown; kJumpToParagraph goes to the
// paragraph's page at once.
constexpr int kJumpToParagraph = -1;
void showSelection(Editor& ed, int from, int to, int caretpos, int pagestart = 0, int toppara = 0);

// 转到 with the answer typed into its box: the paragraph entry it names is shown at the top of
// the page, with the caret on its first stop. An empty, non-numeric or out-of-range answer, or
// an entry not in use, leaves the page as it is; returns whether the page moved.
bool gopara(Editor& ed, const GText& answer);

// Shows paragraph entry `entry` at the top of the page with the caret on its first stop, as 转到
// does; false (the page as it was) for an entry not in use.
bool showEntry(Editor& ed, int entry);
// The last paragraph entry in use (0 for an empty index).
int lastEntryInUse(const DocumentState& doc);

// The prompt of the go-to box.
const GText& goPrompt();

}  // namespace mh
