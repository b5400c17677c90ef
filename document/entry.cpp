/*
 * Handles key presses and typed text that act on the document at once. Each entry first removes
 * any selection, then lays the page out again around where the removal began, then inserts at
 * selstart and redisplays from there. Every step reads and moves the shared selstart, selend and
 * pagestart.
 */
#include "document/entry.h"

#include "document/edit.h"

#include <algorithm>

namespace mh {

// The last position an insertion may take: before a final CR LF (for example "ab" CR LF, length 4,
// gives 3), otherwise just past the end.
int textLimit(const DocText& doctext) {
  const int len = static_cast<int>(doctext.size());
  if (len >= 2 && doctext[len - 2] == CR && doctext[len - 1] == LF) return len - 1;
  return len + 1;
}

bool removeSelection(DocumentState& doc) {
  // Clamping to textLimit keeps the final paragraph break from ever being removed.
  const int to = std::min(doc.selend, textLimit(doc.doctext));
  if (doc.selstart < 1 || to <= doc.selstart) {
    doc.selend = doc.selstart;
    return false;
  }
  removeFromDocument(doc, doc.selstart, to);
  doc.selend = doc.selstart;
  return true;
}

void refreshAfterRemoval(Editor& ed) {
  const int top = stopPos(ed.lay, 1, 0);
  // If the removal began above the page's first stop, the page now starts at selstart. With no
  // stop on the page, it also starts at selstart.
  ed.doc.pagestart = top >= 1 ? std::min(top, ed.doc.selstart) : ed.doc.selstart;
  // Paragraphs may have come or gone anywhere: the index is built again around the page.
  reindexAt(ed.doc, ed.doc.pagestart);
  ed.layout(ed.doc.pagestart);
}

void insertAtSelstart(DocumentState& doc, const GText& s) {
  // An empty text first gets a paragraph break, so that position 1 is a valid place to insert.
  if (doc.doctext.empty()) insertInDocument(doc, 1, GText{CR, LF});
  doc.selstart = std::clamp(doc.selstart, 1, textLimit(doc.doctext));
  insertInDocument(doc, doc.selstart, s);
  doc.selstart += static_cast<int>(s.size());
  doc.selend = doc.selstart;
}

GText trimSpaces(const GText& s) {
  // Only U+0020 spaces are trimmed; a string made only of spaces becomes empty.
  const auto first = s.find_first_not_of(u' ');
  if (first == GText::npos) return {};
  const auto last = s.find_last_not_of(u' ');
  return s.substr(first, last - first + 1);
}

bool isPagingOnly(const GText& s) { return s.empty() || s == GText(1, '`') || s == GText(1, '~'); }

void entertext(Editor& ed, const GText& s) {
  if (!documentReady(ed) || s.empty()) return;
  // Typed text takes the place of the selection.
  if (removeSelection(ed.doc)) refreshAfterRemoval(ed);
  insertAtSelstart(ed.doc, s);
  redisplayAtInsertion(ed, static_cast<int>(s.size()));
}

void entrykey(Editor& ed, int charCode) {
  if (!documentReady(ed)) return;
  switch (charCode) {
    case ' ':
      if (removeSelection(ed.doc)) refreshAfterRemoval(ed);
      insertAtSelstart(ed.doc, GText(1, ' '));
      redisplayAtInsertion(ed, 1);
      break;
    case CR:
      if (removeSelection(ed.doc)) refreshAfterRemoval(ed);
      // The caret goes to the first stop of the new paragraph, on the next line.
      insertAtSelstart(ed.doc, GText{CR, LF});
      redisplayAtInsertion(ed, 1);
      break;
    case '`': pagedown(ed); break;
    case '~': pageup(ed); break;
    default: break;
  }
}

}  // namespace mh
