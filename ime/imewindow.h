// The input method in the window: the key-press and mouse handlers of file2 and file3, keyb (Esc
// and Enter), the writing of the pending list into the document, the boxes kept below the caret,
// the strip of pending elements drawn in file2 and the hint pages shown in file3.
#pragma once
#include "document/editkey.h"
#include "ime/ime.h"
#include "platform/controls.h"

#include <array>
#include "tables/shipped.h"

#include <memory>
#include <string>

namespace mh {


// The source window of element v's atlas cell (v 0..999) in picture zg(v / 100).
RectI atlasCell(int v);

// Gives file2 its font (宋体, 14.25 points).
void prepareStrip(Surface& file2);

// Draws the window of eleven cells onto the pending list: characters printed, components and
// strokes copied from the atlas, an element without an atlas cell (1000 or more) as a crossed
// box, the pending first digit inverted, and the cursor line under the cell of the next element.
void drawList(Surface& file2, const ImeState& ime, const Atlas& zg);

// Loads the hint page of a letter, basedir + letter + ".jpg", as file3's picture. The name is
// tried as typed, then in lower case (the pages ship with lower-case names). When no page can be
// read, file3 shows a blank page with a short note naming the file, and false is returned.
bool loadHint(Surface& file3, const std::string& basedir, Code letter);

// What the input method touches of the window. The window builds one per event. The caret's
// position on the canvas and the height of its line are the page's curx, cury and lineh, as the
// caret timer keeps them.
struct ImeWindow {
  ImeState& ime;
  const Tables& tables;
  const std::string& basedir;
  const Atlas& zg;
  PictureBox& file;  // the document canvas (its surface is ed.file())
  PictureBox& file2;
  PictureBox& file3;
  TextBox& Text1;
  Editor ed;  // the document, its page and the caret
};

// Key press in file3 (also reached from the canvas and from Text1 while inphase is 3).
void file3_KeyPress(ImeWindow& w, int k);

// Text1 stands under the caret, over the start of the next line, where direct entry and the
// platform's input method take typed text.
void placeText1AtCaret(TextBox& Text1, const LayoutState& lay);

// Text typed into Text1 while the input method waits for one character (inphase 3, after "?"):
// the first character goes to the pending list and the keys go back to file3. Returns false,
// doing nothing, when no character is awaited.
bool takeAwaitedCharacter(ImeWindow& w, const GText& typed);

// Mouse move over file2: with the left button down and the input method on, drags both boxes.
void file2_MouseMove(ImeWindow& w, MouseButton button, int shift, double x, double y);

// Esc (27) switches the input method on or off (switching off also ends a wait for a character
// from Text1, so that what is typed there next goes into the document); Enter (13) starts a new paragraph at the
// insertion position, as Enter of direct entry does, and discards the pending codes; any other key
// does nothing. Before a document exists Enter does nothing.
void keyb(ImeWindow& w, int key);

// Writes the pending list into the document at selstart as one composed character, redraws the
// page with the caret on the stop after it (as typing a character does), and clears the list and
// file2. Before a document exists nothing happens and the list is kept.
void writeList(ImeWindow& w);

// file3 at (curx, cury + lineh + 25), file2 27 above it.
void placeBoxes(ImeWindow& w);

// The input method's part of the caret timer's tick: while it is on, the boxes follow the caret,
// file2 is shown and, unless a character is awaited from Text1, file3 is shown with the focus
// and Text1 hidden. Returns whether the input method is on.
bool imeTick(ImeWindow& w);

}  // namespace mh
