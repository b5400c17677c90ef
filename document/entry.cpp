#include "document/entry.h"

#include "document/edit.h"

#include <algorithm>

namespace mh {

int textLimit(const GText& doctext) {
  const int len = static_cast<int>(doctext.size());
  if (len >= 2 && doctext[len - 2] == CR && doctext[len - 1] == LF) return len - 1;
  return len + 1;
}

void insertAtSelstart(DocumentState& doc, const GText& s) {
  if (doc.doctext.empty()) insertInDocument(doc, 1, GText{CR, LF});
  doc.selstart = std::clamp(doc.selstart, 1, textLimit(doc.doctext));
  insertInDocument(doc, doc.selstart, s);
  doc.selstart += static_cast<int>(s.size());
  doc.selend = doc.selstart;
}

GText trimSpaces(const GText& s) {
  const auto first = s.find_first_not_of(u' ');
  if (first == GText::npos) return {};
  const auto last = s.find_last_not_of(u' ');
  return s.substr(first, last - first + 1);
}

bool isPagingOnly(const GText& s) { return s.empty() || s == GText(1, '`') || s == GText(1, '~'); }

void entertext(Editor& ed, const GText& s) {
  if (!documentReady(ed) || s.empty()) return;
  insertAtSelstart(ed.doc, s);
  redisplayAtInsertion(ed, static_cast<int>(s.size()));
}

void entrykey(Editor& ed, int charCode) {
  if (!documentReady(ed)) return;
  switch (charCode) {
    case ' ':
      insertAtSelstart(ed.doc, GText(1, ' '));
      redisplayAtInsertion(ed, 1);
      break;
    case CR:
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
