#include "document/selection.h"

#include "document/edit.h"
#include "document/entry.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace mh {

StopRef hitstop(const LayoutState& lay, double x, double y) {
  StopRef hit;
  for (int i = 0; i < kPageLines; ++i) {
    if (lineTop(lay, i + 1) == 0) break;
    if (y >= lineTop(lay, i)) hit.line = i;
  }
  for (int c = 1; c < kGridCols - 1; ++c) {
    if (x >= stopX(lay, c, hit.line)) hit.col = c;
    if (stopX(lay, c + 1, hit.line) == 0) break;
  }
  return hit;
}

void orderRange(Editor& ed, StopRef hit) {
  DocumentState& doc = ed.doc;
  CaretState& caret = ed.caret;
  doc.selend = stopPos(ed.lay, hit.col, hit.line);
  if (doc.selstart < doc.selend) {
    // The pointer is after the anchor: the caret goes back to the anchor position, or to the
    // top of the page when the anchor lies above it.
    int col = caret.ancol, line = caret.anline;
    if (doc.selstart < stopPos(ed.lay, 1, 0)) {
      col = 1;
      line = 0;
    } else {
      findStop(ed.lay, doc.selstart, col, line);
    }
    caret.curcol = col;
    caret.curline = line;
    caret.sello = doc.selstart;
    caret.selhi = doc.selend;
  } else {
    caret.curcol = caret.ancol = hit.col;
    caret.curline = caret.anline = hit.line;
    caret.sello = doc.selend;
    caret.selhi = doc.selstart;
  }
  penToCaret(ed.lay, caret, ed.file());
}

namespace {

// The rectangle of the cell of stop (c, line): to the next stop, or for a line's last stop the
// width of the cell before it; a line's lone stop 1 covers the margin strip left of it.
RectF cellOf(LayoutState& lay, int c, int line) {
  const double x = stopX(lay, c, line);
  const bool last = stopPos(lay, c + 1, line) == 0;
  lay.cellw = last && c > 1 ? x - stopX(lay, c - 1, line) : stopX(lay, c + 1, line) - x;
  lay.cellh = lineTop(lay, line + 1) - lineTop(lay, line);
  return RectF{x, lineTop(lay, line), lay.cellw, lay.cellh};
}

}  // namespace

bool isCaretKey(int keyCode) {
  switch (keyCode) {
    case key::Left: case key::Right: case key::Up: case key::Down:
    case key::Home: case key::End: case key::PageUp: case key::PageDown:
      return true;
    default:
      return false;
  }
}

void extendByKey(Editor& ed, int keyCode) {
  if (!documentReady(ed) || !isCaretKey(keyCode)) return;
  DocumentState& doc = ed.doc;
  CaretState& c = ed.caret;
  const int here = stopPos(ed.lay, c.curcol, c.curline);
  int anchor = here;
  if (doc.selstart < doc.selend) {
    if (c.keyAnchor == doc.selstart || c.keyAnchor == doc.selend) anchor = c.keyAnchor;
    else anchor = here == doc.selstart ? doc.selend : doc.selstart;
  }
  Surface& file = ed.file();
  file.setRetained(true);  // the selection painted before goes
  editkey(ed, keyCode);
  const int now = stopPos(ed.lay, c.curcol, c.curline);
  if (now < 1 || anchor < 1) return;
  doc.selstart = c.sello = std::min(anchor, now);
  doc.selend = c.selhi = std::max(anchor, now);
  c.keyAnchor = anchor;
  // The cells of the page inside the selection, shown inverted on the screen only.
  file.setRetained(false);
  const int last = std::max(lastLineStarted(ed.lay) - 1, 0);
  for (int line = 0; line <= last && lineStarted(ed.lay, line + 1); ++line) {
    for (int col = 1; col < kGridCols; ++col) {
      const int p = stopPos(ed.lay, col, line);
      if (p == 0) break;
      if (p >= doc.selstart && p < doc.selend) file.invertRect(cellOf(ed.lay, col, line));
    }
  }
  penToCaret(ed.lay, c, file);
}

void paintRange(Editor& ed) {
  int c = ed.caret.curcol, line = ed.caret.curline;
  // The last line started has no line below it and shows nothing: the painting ends before it.
  while (line < kPageLines && lineStarted(ed.lay, line + 1) && c >= 1) {
    const int p = stopPos(ed.lay, c, line);
    if (p < ed.caret.sello || p >= ed.caret.selhi) break;
    ed.file().invertRect(cellOf(ed.lay, c, line));
    if (stopPos(ed.lay, c + 1, line) == 0) {
      c = 1;
      ++line;
    } else {
      ++c;
    }
  }
}

void selectdown(Editor& ed, int shift, double x, double y) {
  if (!documentReady(ed)) return;
  const StopRef hit = hitstop(ed.lay, x, y);
  const int pos = stopPos(ed.lay, hit.col, hit.line);
  if (pos < 1) {  // an empty page: no stop to stand on
    ed.caret.sello = ed.caret.selhi = 0;
    return;
  }
  eraseCaret(ed.lay, ed.file());
  ed.caret.curcol = hit.col;
  ed.caret.curline = hit.line;
  penToCaret(ed.lay, ed.caret, ed.file());
  Surface& file = ed.file();
  if (shift != kShiftAlone) {
    file.setRetained(true);
    ed.doc.selstart = ed.doc.selend = pos;
    ed.caret.sello = ed.caret.selhi = pos;
    ed.caret.ancol = hit.col;
    ed.caret.anline = hit.line;
    return;
  }
  file.setRetained(true);
  file.setRetained(false);
  orderRange(ed, hit);
  paintRange(ed);
}

void selectmove(Editor& ed, MouseButton button, double x, double y) {
  if (button != MouseButton::Left || !documentReady(ed)) return;
  Surface& file = ed.file();
  file.setRetained(true);
  const StopRef hit = hitstop(ed.lay, x, y);
  if (stopPos(ed.lay, hit.col, hit.line) < 1) return;
  eraseCaret(ed.lay, file);
  ed.caret.curcol = hit.col;
  ed.caret.curline = hit.line;
  penToCaret(ed.lay, ed.caret, file);
  file.setRetained(false);
  orderRange(ed, hit);
  paintRange(ed);
}

void selectup(Editor& ed) {
  if (!documentReady(ed) || ed.caret.sello < 1) return;
  ed.doc.selstart = ed.caret.sello;
  ed.doc.selend = ed.caret.selhi;
}

namespace {

// The selection cut to the text.
void selectionRange(const DocumentState& doc, int& from, int& to) {
  const int len = static_cast<int>(doc.doctext.size());
  from = std::clamp(doc.selstart, 1, len + 1);
  to = std::clamp(doc.selend, from, len + 1);
}

void redisplayFrom(Editor& ed) { refreshAfterRemoval(ed); }

}  // namespace

void copysel(Editor& ed) {
  if (!documentReady(ed)) return;
  int from = 0, to = 0;
  selectionRange(ed.doc, from, to);
  ed.doc.cliptext = ed.doc.doctext.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
}

void cutsel(Editor& ed) {
  if (!documentReady(ed)) return;
  DocumentState& doc = ed.doc;
  int from = 0, to = 0;
  selectionRange(doc, from, to);
  to = std::max(from, std::min(to, textLimit(doc.doctext)));  // the final paragraph break stays
  doc.cliptext = doc.doctext.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from));
  removeFromDocument(doc, from, to);
  doc.selstart = doc.selend = from;
  redisplayFrom(ed);
}

void pastesel(Editor& ed) {
  if (!documentReady(ed)) return;
  DocumentState& doc = ed.doc;
  int from = 0, to = 0;
  selectionRange(doc, from, to);
  to = std::max(from, std::min(to, textLimit(doc.doctext)));
  removeFromDocument(doc, from, to);
  doc.selstart = from;
  insertAtSelstart(doc, doc.cliptext);
  doc.selstart = doc.selend = from;
  redisplayFrom(ed);
  // The caret and the insertion position stand after the pasted text, on a page that shows it.
  const int end = from + static_cast<int>(doc.cliptext.size());
  eraseCaret(ed.lay, ed.file());
  showSelection(ed, end, end, end, doc.pagestart, doc.toppara);
}

void clearsel(Editor& ed) {
  if (!documentReady(ed)) return;
  DocumentState& doc = ed.doc;
  int from = 0, to = 0;
  selectionRange(doc, from, to);
  to = std::max(from, std::min(to, textLimit(doc.doctext)));
  if (from >= to) {
    deleteAfterCaret(ed);
    return;
  }
  const int top = stopPos(ed.lay, 1, 0);
  removeFromDocument(doc, from, to);
  eraseCaret(ed.lay, ed.file());
  // A selection that began above the page took the page's start with it.
  if (top >= 1 && from >= top) {
    reindexAt(doc, top);
    showSelection(ed, from, from, from, top, doc.toppara);
  } else {
    showSelection(ed, from, from, from, kJumpToParagraph);
  }
}

void selectall(Editor& ed) {
  if (!documentReady(ed)) return;
  DocumentState& doc = ed.doc;
  const int top = stopPos(ed.lay, 1, 0);
  eraseCaret(ed.lay, ed.file());
  doc.selstart = 1;
  doc.selend = std::max(1, textLimit(doc.doctext));
  doc.pagestart = top >= 1 ? top : 1;
  ed.layout(doc.pagestart);
  // The caret goes to the start of the document when it is on the page, else to the page's top.
  int col = 1, line = 0;
  findStop(ed.lay, 1, col, line);
  ed.caret.curcol = ed.caret.ancol = col;
  ed.caret.curline = ed.caret.anline = line;
  ed.caret.sello = doc.selstart;
  ed.caret.selhi = doc.selend;
  penToCaret(ed.lay, ed.caret, ed.file());
}

void showSelection(Editor& ed, int from, int to, int caretpos, int pagestart, int toppara) {
  DocumentState& doc = ed.doc;
  const int len = static_cast<int>(doc.doctext.size());
  from = std::clamp(from, 1, len + 1);
  to = std::clamp(to, from, len + 1);
  caretpos = std::clamp(caretpos, 1, len + 1);
  doc.selstart = from;
  doc.selend = to;
  int col = 0, line = 0;
  bool shown = false;
  if (pagestart != kJumpToParagraph) {
    if (pagestart >= 1 && pagestart <= len) {
      doc.toppara = std::clamp(toppara, 0, lastEntry(doc));
    } else {
      pagestart = stopPos(ed.lay, 1, 0);
      if (pagestart < 1 || pagestart > len) pagestart = 1;
    }
    doc.pagestart = pagestart;
    ed.layout(pagestart);
    shown = findStop(ed.lay, caretpos, col, line);
  }
  if (!shown) {
    // The page that begins with the paragraph of `from`, in an index rebuilt from the text.
    doc.pagestart = paragraphStart(doc.doctext, from);
    reindexAt(doc, doc.pagestart);
    ed.layout(doc.pagestart);
    shown = findStop(ed.lay, caretpos, col, line);
    // A paragraph longer than a page: down until the caret's position is on a complete line.
    for (int tries = 0; !shown && tries < kMaxScrolls; ++tries) {
      const int before = stopPos(ed.lay, 1, 0);
      if (!scrolldown(ed) || stopPos(ed.lay, 1, 0) <= before) break;
      shown = findStop(ed.lay, caretpos, col, line);
    }
    if (!shown) {
      col = 1;
      line = 0;
    }
  }
  ed.caret.curcol = ed.caret.ancol = col;
  ed.caret.curline = ed.caret.anline = line;
  ed.caret.sello = from;
  ed.caret.selhi = to;
  penToCaret(ed.lay, ed.caret, ed.file());
}

const GText& goPrompt() {
  static const GText prompt = gbk("指定请段落,该段落将置顶");
  return prompt;
}

bool gopara(Editor& ed, const GText& answer) {
  if (!documentReady(ed)) return false;
  const GText a = trimSpaces(answer);
  if (a.empty() || a.size() > 9) return false;
  std::string digits;
  for (Code ch : a) {
    if (ch < '0' || ch > '9') return false;  // digits only: no sign, no blanks inside
    digits.push_back(static_cast<char>(ch));
  }
  int n = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  return showEntry(ed, n);
}

bool showEntry(Editor& ed, int n) {
  if (!documentReady(ed) || n < 0 || n > lastEntry(ed.doc)) return false;
  const int start = entryStart(ed.doc, n);
  if (start < 1 || start > static_cast<int>(ed.doc.doctext.size())) return false;
  ed.doc.toppara = n;
  ed.doc.pagestart = start;
  ed.layout(start);
  caretToPageTop(ed);
  return true;
}

int lastEntryInUse(const DocumentState& doc) {
  // Entries are in use from 0 up to the first unused one; the page's own entry is in use.
  return firstUnusedEntry(doc, std::max(doc.toppara, 1)) - 1;
}

}  // namespace mh
