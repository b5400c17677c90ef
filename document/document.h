// The document buffer: one GBK code per character, the paragraph index, the edit pipeline with
// its undo history, and the reading of composed characters' elements.
#pragma once
#include "document/doctext.h"
#include "document/history.h"
#include "document/paraindex.h"
#include "compose/expression.h"

#include <array>
#include <vector>

namespace mh {

// A new paragraph index has entries 0 to kParaIndexMin; it grows with the document (one entry a
// paragraph or display line), always keeping an unused entry at its end so that a scan for the
// first unused entry ends.
constexpr int kParaIndexMin = 2000;

struct DocumentState {
  DocText doctext;                              // the document; every paragraph ends with CR LF
  ParaIndex paratab = ParaIndex(kParaIndexMin + 1);
  int toppara = 0;    // entry at which line 0 of the displayed page is recorded
  int pagestart = 0;  // position from which the displayed page is laid out
  int selstart = 0;   // selection start and insertion position
  int selend = 0;     // selection end (exclusive)
  GText cliptext;     // the internal clipboard
  // Every edit of doctext since the document was read or created, made by the pipeline below;
  // its saved point tells whether the document is modified.
  History history;
};

// The font name of a font marker's letter: A 宋体, B 楷体_GB2312, C 隶书, D 黑体 (A for any
// other letter).
const GText& fontNameOfLetter(Code letter);

// Font size and line height of a size step d (marker followed by the digit d).
double stepFontSize(int d);    // 10 * 1.5^d points
double stepLineHeight(int d);  // 15 * 1.5^d pixels

// Positions are 1-based; position length + 1 is the end of the text.
// Insert s before position p. A p outside 1..length+1 is taken as the nearest end.
void insertText(DocText& doctext, int p, const GText& s);
// Remove the characters at p to q - 1. Nothing happens when p >= q; the range is cut to the text.
void removeText(DocText& doctext, int p, int q);

// ---- the edit pipeline: every change of a document's text goes through these ----
// Each keeps the paragraph index in step and adds the edit to the document's history (a command
// of the window groups its edits into one undo step with History::open and close).

// Inserts s into the document before position p (taken as insertText takes it); the entries of
// lines that begin after p move with their text. Without that an entry beyond the page (the page's
// own lines are recorded again by the next layout) would name a position too early, and End or
// Page Up could begin a page between the CR and the LF of a paragraph break, where typing would
// split it.
void insertInDocument(DocumentState& doc, int p, const GText& s);
// Removes the characters at p to q - 1 (taken as removeText takes them). An entry of a line that
// began inside them or right after them now begins at p; entries after them move back.
void removeFromDocument(DocumentState& doc, int p, int q);
// Replaces the characters at p to q - 1 by s: a removal and an insertion.
void replaceInDocument(DocumentState& doc, int p, int q, const GText& s);
// Makes edits given in the order they apply, each at a position of the text as the ones before
// left it and after the end of the one before (as replace-all makes them), in one pass over the
// text. An edit whose removed text is not what stands at its position is left out. Returns the
// edits made.
std::vector<Edit> applyEditsInDocument(DocumentState& doc, std::vector<Edit> edits);
// A new text for the document (a new or restored document): the index rebuilt, the history
// started again with this text as the saved one.
void replaceDocumentText(DocumentState& doc, GText text);

// The last entry of paratab.
inline int lastEntry(const DocumentState& doc) { return static_cast<int>(doc.paratab.size()) - 1; }
// Makes entry usable, growing paratab so that an unused entry still follows it.
void reserveEntry(DocumentState& doc, int entry);

// The entries in use (start > 0) run unbroken from entry 1 to the first unused one: the index
// is written in order (reading a file; a page's lines from the page's own entry, which is in
// use, on) and an entry goes out of use only at the end of the run. So the first entry from
// `from` on (from >= 1) that is not in use, lastEntry + 1 when all are, is found by a binary
// search: End and the scroll bar cost the same in a long document as in a short one.
int firstUnusedEntry(const DocumentState& doc, int from);

// Clears paratab back to a new index's entries.
void clearParatab(DocumentState& doc);

// Rebuilds paratab as reading the document from a file would: entry k holds paragraph k's
// length (with its break) and start, for every paragraph; the rest is cleared.
void indexParagraphs(DocumentState& doc);

// The size and font markers in force at position pos: the last of each kind before it (read as
// the layout reads the text, so that the inside of a composed character is passed over). step
// -1 and letter 0 when no marker of that kind comes before pos.
struct MarkersAt {
  int step = -1;
  Code letter = 0;
};
MarkersAt markersAt(const GText& doctext, int pos);

// After a change that may have moved paragraphs anywhere in the text (cut, paste, clear, undo,
// replace-all): the index rebuilt as indexParagraphs does, and toppara set to the entry of the
// paragraph holding the page's start, so that the page keys find their pages again.
void reindexAt(DocumentState& doc, int pagestart);

// The start (1-based) of the paragraph that holds position pos, and its number (counted from 0).
int paragraphStart(const GText& doctext, int pos, int* number = nullptr);

}  // namespace mh
