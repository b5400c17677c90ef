// Direct text entry: the key presses that act at once (space, Enter, the backquote and "~") and
// the text that arrives in Text1, inserted at the insertion position.
#pragma once
#include "document/editkey.h"

namespace mh {

// A key press typed with the input method off, by its character code: 32 inserts a space, 13 a
// paragraph break, 96 (backquote) pages down and 126 ("~") pages up. Every other code does
// nothing here (Esc belongs to the input method; other characters arrive through Text1).
void entrykey(Editor& ed, int charCode);

// The text of Text1 with its leading and trailing spaces removed.
GText trimSpaces(const GText& s);

// True for what Text1 may hold without it being text to insert: nothing, a single backquote or
// "~" (they have paged already).
bool isPagingOnly(const GText& s);

// Removes the selection (up to the document's final paragraph break) and collapses it onto its
// start; false when nothing was selected. Typing, Enter and the input methods' written text take
// the selection's place this way.
bool removeSelection(DocumentState& doc);
// After a removal that may have taken lines anywhere: the paragraph index rebuilt around the page,
// whose start stays where it was unless the removal began above it, and the page laid out again.
void refreshAfterRemoval(Editor& ed);

// Inserts s at selstart, moves selstart and selend past it, shows the page again and puts the
// caret on the stop after s.
void entertext(Editor& ed, const GText& s);

}  // namespace mh
