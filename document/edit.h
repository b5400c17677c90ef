// Helpers shared by the editing keys, direct entry and the selection (not for use outside
// document/).
#pragma once
#include "document/editkey.h"

namespace mh {

// The last position before which text may go in or out: the document's final paragraph break
// stays at its end.
int textLimit(const DocText& doctext);

// Inserts s at selstart (an empty document first becomes one empty paragraph) and moves
// selstart, and selend with it, past s.
void insertAtSelstart(DocumentState& doc, const GText& s);

// The stop whose pos is pos on a complete line of the page (every line before the last line
// started, or line 0 when it is the only one).
bool findStop(const LayoutState& lay, int pos, int& col, int& line);

// Sets the caret stop and the anchor to (col, line), puts the pen there and collapses the
// selection onto the stop's pos. Nothing is erased.
void setCaret(Editor& ed, int col, int line);

// Puts the caret on the stop of pos, or on (col, line) when pos has no stop on the page; the
// selection collapses onto pos.
void placeCaretAt(Editor& ed, int pos, int col, int line);

// Removes the characters from `from` to `to` - 1 and shifts the paragraph index after `to`:
// by the removed length, or, when lineGone, by one entry as well. Keeps from in caret.sello.
void removeCell(Editor& ed, int from, int to, bool lineGone);

// Removes the cell after the caret: one character with any marker before it, a whole composed
// character, or a paragraph break (joining two paragraphs). The document's final paragraph
// break stays.
void deleteAfterCaret(Editor& ed);

// toppara := the entry of the page's first line, found from pagestart in paratab.
void refreshToppara(DocumentState& doc);

// Lays out from the start of the page's last complete line (which becomes line 0) and adds its
// number to toppara. False when there was no later line to move to.
bool scrolldown(Editor& ed);
// Moves the page by lines: down, a later line of the page comes to the top, never past the page's
// last complete one; up, the entry lines before the page's top (the document's start when the
// index does not know them). The caret is left where its stop was; false when the page did not
// move.
bool scrollBy(Editor& ed, int lines);
// True when the document goes on below the page's last complete line.
bool textBelowPage(const Editor& ed);

// A bound on the pages a loop of scrolldown may go through looking for a position (each loop
// also stops when the page no longer moves).
constexpr int kMaxScrolls = 1 << 20;

}  // namespace mh
