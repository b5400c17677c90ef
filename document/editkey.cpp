#include "document/editkey.h"

#include "document/edit.h"
#include "document/selection.h"
#include "platform/controls.h"

#include <algorithm>
#include <cmath>

namespace mh {

bool documentReady(const Editor& ed) { return ed.doc.selstart >= 1 && ed.caret.curcol >= 1; }

int entryStart(const DocumentState& doc, int entry) {
  if (entry < 0 || entry > lastEntry(doc)) return 0;
  return static_cast<int>(std::lround(doc.paratab[static_cast<size_t>(entry)].start));
}

// Sets the caret stop and the anchor, puts the pen there and collapses the selection onto the
// stop's pos (a stop of an empty page means no position and leaves the selection as it is).
void setCaret(Editor& ed, int col, int line) {
  ed.caret.curcol = col;
  ed.caret.curline = line;
  ed.caret.ancol = col;
  ed.caret.anline = line;
  penToCaret(ed.lay, ed.caret, ed.file());
  const int pos = stopPos(ed.lay, col, line);
  if (pos >= 1) ed.doc.selstart = ed.doc.selend = pos;
}

void moveCaret(Editor& ed, int col, int line) {
  eraseCaret(ed.lay, ed.file());
  setCaret(ed, col, line);
}

void caretToPageTop(Editor& ed) { moveCaret(ed, 1, 0); }

bool findStop(const LayoutState& lay, int pos, int& col, int& line) {
  if (pos < 1) return false;
  const int last = std::max(lastLineStarted(lay) - 1, 0);
  for (int l = 0; l <= last; ++l) {
    for (int c = 1; c < kGridCols; ++c) {
      const int p = stopPos(lay, c, l);
      if (p == 0) break;
      if (p == pos) {
        col = c;
        line = l;
        return true;
      }
    }
  }
  return false;
}

void placeCaretAt(Editor& ed, int pos, int col, int line) {
  int c = col, l = line;
  findStop(ed.lay, pos, c, l);
  setCaret(ed, c, l);
  if (stopPos(ed.lay, c, l) != pos && pos >= 1) ed.doc.selstart = ed.doc.selend = pos;
}

void refreshToppara(DocumentState& doc) {
  for (int i = 1; i <= lastEntry(doc); ++i) {
    if (doc.paratab[static_cast<size_t>(i)].start > doc.pagestart) {
      doc.toppara = i - 1;
      return;
    }
  }
}

void removeCell(Editor& ed, int from, int to, bool lineGone) {
  DocumentState& doc = ed.doc;
  removeFromDocument(doc, from, to);
  ed.caret.sello = from;
  ed.caret.afterpara = 0;
  for (int i = 1; i <= lastEntry(doc); ++i) {
    if (doc.paratab[static_cast<size_t>(i)].start > from) {
      ed.caret.afterpara = i;
      break;
    }
  }
  const int after = ed.caret.afterpara;
  if (after == 0 || !lineGone) return;
  // A display line has gone: every entry from afterpara on takes the one after it, and the last
  // entry in use is no longer in use.
  auto& tab = doc.paratab;
  int i = after;
  for (; i < lastEntry(doc) && tab[static_cast<size_t>(i) + 1].start > 0; ++i) tab[static_cast<size_t>(i)] = tab[static_cast<size_t>(i) + 1];
  tab[static_cast<size_t>(i)] = ParaEntry{};
}

namespace {

// The column to stand on in line: col, or the line's last stop when it has fewer stops.
int columnOn(const LayoutState& lay, int col, int line) { return std::min(col, lastStop(lay, line)); }

void left(Editor& ed) {
  if (ed.ime.inmode && ed.ime.zgpos > 0) {
    if (ed.ime.file3_KeyPress) ed.ime.file3_KeyPress(',');
    return;
  }
  moveCaret(ed, std::max(ed.caret.curcol - 1, 1), ed.caret.curline);
}

void right(Editor& ed) {
  if (ed.ime.inmode && ed.ime.zgnum != ed.ime.zgpos) {
    if (ed.ime.file3_KeyPress) ed.ime.file3_KeyPress('.');
    return;
  }
  int col = ed.caret.curcol + 1, line = ed.caret.curline;
  if (stopPos(ed.lay, col, line) == 0) {
    col = 1;
    ++line;
    if (!lineStarted(ed.lay, line + 1)) {
      // The last line started is not shown: the page moves down a line when the text goes on,
      // else the caret goes back to the start of the line before it.
      if (textBelowPage(ed) && scrollBy(ed, 1)) {
        setCaret(ed, 1, std::min(line - 1, std::max(lastLineStarted(ed.lay) - 1, 0)));
        return;
      }
      --line;
    }
  }
  moveCaret(ed, col, line);
}

// Up and Down keep the caret in sight: from the page's first line Up brings the line before it
// onto the page, from its last complete line Down brings the next one.
void up(Editor& ed) {
  const int col = ed.caret.curcol;
  if (ed.caret.curline == 0) {
    const int top = stopPos(ed.lay, 1, 0);
    if (!scrollBy(ed, -1)) {
      moveCaret(ed, col, 0);
      return;
    }
    // The line that was on top is now further down: the caret goes to the line above it.
    int c = 1, l = 0;
    findStop(ed.lay, top, c, l);
    const int line = std::max(l - 1, 0);
    setCaret(ed, columnOn(ed.lay, col, line), line);
    return;
  }
  const int line = ed.caret.curline - 1;
  moveCaret(ed, columnOn(ed.lay, col, line), line);
}

void down(Editor& ed) {
  int line = ed.caret.curline;
  const int col = ed.caret.curcol;
  if (lineStarted(ed.lay, line + 1)) {
    ++line;
    if (!lineStarted(ed.lay, line + 1)) {
      // The last line started is not shown: the page moves down a line when the text goes on.
      if (textBelowPage(ed)) {
        if (scrollBy(ed, 1)) {
          line = std::min(line - 1, std::max(lastLineStarted(ed.lay) - 1, 0));
          setCaret(ed, columnOn(ed.lay, col, line), line);
          return;
        }
      }
      --line;
    }
  }
  moveCaret(ed, columnOn(ed.lay, col, line), line);
}

// Removes the cell before the caret.
void backspace(Editor& ed) {
  CaretState& c = ed.caret;
  if (ed.ime.zgpos > 0) return;
  // A selection goes as a whole, as Delete takes it.
  if (ed.doc.selend > ed.doc.selstart && ed.doc.selstart >= 1) {
    clearsel(ed);
    return;
  }
  if (c.curcol == 1 && c.curline == 0) return;
  const int p = stopPos(ed.lay, c.curcol, c.curline);
  int pcol = c.curcol - 1, pline = c.curline;
  if (c.curcol <= 1) {
    pline = c.curline - 1;
    pcol = lastStop(ed.lay, pline);
  }
  const int q = stopPos(ed.lay, pcol, pline);
  if (p < 1 || q < 1 || q >= p) return;
  ed.doc.selstart = p;
  removeCell(ed, q, p, pline != c.curline);
  ed.doc.pagestart = stopPos(ed.lay, 1, 0);
  refreshToppara(ed.doc);
  ed.layout(ed.doc.pagestart);
  placeCaretAt(ed, c.sello, pcol, pline);
}

}  // namespace

void deleteAfterCaret(Editor& ed) {
  CaretState& c = ed.caret;
  const int p = stopPos(ed.lay, c.curcol, c.curline);
  int ncol = c.curcol + 1, nline = c.curline;
  if (stopPos(ed.lay, ncol, nline) == 0) {
    ncol = 1;
    ++nline;
  }
  int q = stopPos(ed.lay, ncol, nline);
  const int limit = textLimit(ed.doc.doctext);
  if (p < 1 || q <= p || p >= limit) return;
  q = std::min(q, limit);
  ed.doc.selstart = p;
  removeCell(ed, p, q, nline != c.curline);
  ed.doc.pagestart = stopPos(ed.lay, 1, 0);
  refreshToppara(ed.doc);
  ed.layout(ed.doc.pagestart);
  placeCaretAt(ed, p, c.curcol, c.curline);
}

namespace {

void endkey(Editor& ed) {
  const int last = firstUnusedEntry(ed.doc, 1) - 1;  // all entries in use: the last one
  ed.doc.toppara = last;
  ed.doc.pagestart = entryStart(ed.doc, last);
  ed.layout(ed.doc.pagestart);
  caretToPageTop(ed);
}

void home(Editor& ed) {
  ed.doc.selstart = ed.doc.selend = 1;
  ed.doc.toppara = 0;
  ed.caret.curcol = ed.caret.ancol = 1;
  ed.caret.curline = ed.caret.anline = 0;
  ed.doc.pagestart = 1;
  ed.layout(1);
}

}  // namespace

bool textBelowPage(const Editor& ed) {
  const int foot = lastLineStarted(ed.lay);
  const int footPos = stopPos(ed.lay, 1, foot);
  return foot > 0 && footPos >= 1 && footPos <= textLimit(ed.doc.doctext);
}

bool scrollBy(Editor& ed, int lines) {
  DocumentState& doc = ed.doc;
  if (lines > 0) {
    const int m = std::min(lines, lastLineStarted(ed.lay) - 1);
    if (m <= 0) return false;
    doc.toppara = std::min(doc.toppara + m, lastEntry(doc));
    doc.pagestart = stopPos(ed.lay, 1, m);
  } else if (lines < 0) {
    const int top = stopPos(ed.lay, 1, 0);
    if (doc.toppara <= 0 || top <= 1) return false;
    int t = std::max(doc.toppara + lines, 0);
    int start = entryStart(doc, t);
    if (t == 0 || start < 1 || start >= top) {
      t = 0;
      start = 1;
    }
    doc.toppara = t;
    doc.pagestart = start;
  } else {
    return false;
  }
  eraseCaret(ed.lay, ed.file());
  ed.layout(doc.pagestart);
  return true;
}

void wheel(Editor& ed, int notches) {
  if (!documentReady(ed) || notches == 0) return;
  ed.doc.history.breakRun();
  const int steps = 3 * (notches < 0 ? -notches : notches);
  if (!scrollBy(ed, notches < 0 ? steps : -steps)) return;
  caretToPageTop(ed);
}

// The page's last complete line becomes the first line of the next page. Returns false when the
// page has only one line (the page stays where it is).
bool scrolldown(Editor& ed) {
  double largest = kFirstTop;
  int newstart = 1, m = -1;
  for (int i = 1; i < kGridLines; ++i) {
    const double t = lineTop(ed.lay, i);
    if (t == 0) break;
    if (t > largest) {
      largest = t;
      m = i - 1;
      newstart = stopPos(ed.lay, 1, m);
    }
  }
  if (m >= 0) ed.doc.toppara += m;
  ed.doc.pagestart = newstart;
  ed.layout(newstart);
  return m > 0;
}

void pagedown(Editor& ed) {
  scrolldown(ed);
  caretToPageTop(ed);
}

void pageup(Editor& ed) {
  const DocumentState& doc = ed.doc;
  const int top = stopPos(ed.lay, 1, 0);
  // The entry of the page's first line. When no entry starts after the page's top (a page whose
  // only complete line is the document's last), that is the page's own entry.
  int t = std::clamp(doc.toppara, 0, lastEntry(doc));
  for (int i = 1; i <= lastEntry(doc); ++i) {
    if (doc.paratab[static_cast<size_t>(i)].start > top) {
      t = i - 1;
      break;
    }
  }
  double sum = 0;
  int first = 0;
  for (int j = t; j >= 0; --j) {
    if (sum > ed.lay.pageEndY) break;
    sum += doc.paratab[static_cast<size_t>(j)].extent;
    first = j;
  }
  ed.doc.toppara = first;
  ed.doc.pagestart = entryStart(ed.doc, first);
  ed.layout(ed.doc.pagestart);
  caretToPageTop(ed);
}

void redisplayAtInsertion(Editor& ed, int fallbackStops) {
  DocumentState& doc = ed.doc;
  doc.pagestart = stopPos(ed.lay, 1, 0);
  ed.layout(doc.pagestart);
  // Typing at the foot of the page: the page moves down until the insertion position stands on
  // one of its complete lines, so that what is typed stays in sight.
  for (int tries = 0; tries < kMaxScrolls; ++tries) {
    int col = 0, line = 0;
    if (findStop(ed.lay, doc.selstart, col, line)) {
      setCaret(ed, col, line);
      return;
    }
    // Only a position on the last line started, or past it, moves the page.
    const int foot = lastLineStarted(ed.lay);
    const int footPos = stopPos(ed.lay, 1, foot);
    if (foot == 0 || footPos == 0 || doc.selstart < footPos) break;
    const int before = stopPos(ed.lay, 1, 0);
    if (!scrolldown(ed) || stopPos(ed.lay, 1, 0) <= before) break;
  }
  // The insertion position has no stop of its own (a character that makes none): advance the
  // caret stop by stop from where it stood.
  int col = ed.caret.curcol, line = ed.caret.curline;
  for (int i = 0; i < fallbackStops; ++i) {
    ++col;
    if (stopPos(ed.lay, col, line) == 0) {
      col = 1;
      ++line;
    }
  }
  if (line >= lastLineStarted(ed.lay) && line > 0) {
    line = std::max(lastLineStarted(ed.lay) - 1, 0);
    col = lastStop(ed.lay, line);
  }
  const int selstart = doc.selstart;
  setCaret(ed, col, line);
  doc.selstart = doc.selend = selstart;
}

void editkey(Editor& ed, int keyCode) {
  if (!documentReady(ed)) return;
  switch (keyCode) {
    case key::Left: left(ed); break;
    case key::Right: right(ed); break;
    case key::Up: up(ed); break;
    case key::Down: down(ed); break;
    case key::Back: backspace(ed); break;
    case key::PageDown: pagedown(ed); break;
    case key::PageUp: pageup(ed); break;
    case key::End: endkey(ed); break;
    case key::Home: home(ed); break;
    case key::Delete: clearsel(ed); break;
    default: break;  // Insert and every other key: nothing
  }
}

}  // namespace mh
