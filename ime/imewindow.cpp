#include "ime/imewindow.h"

#include "document/caret.h"
#include "document/document.h"
#include "document/entry.h"
#include "platform/textfile.h"

#include <filesystem>
#include <algorithm>
#include <cctype>

namespace mh {

namespace {

constexpr double kCell = 20;     // a cell of file2 is 20 x 20 pixels
constexpr double kCellTop = 2;   // cells stand 2 pixels below the top of file2
constexpr double kCursorY = 24;  // the cursor line under the cells
constexpr double kStripAbove = 27;  // file2's top lies this far above file3's

// True once a document has been set up. The insertion position is then kept before the
// document's final paragraph break, which stays at its end.
bool hasDocument(Editor& ed) {
  if (!documentReady(ed)) return false;
  const GText& t = ed.doc.doctext;
  const int len = static_cast<int>(t.size());
  const int limit = len >= 2 && t[len - 2] == CR && t[len - 1] == LF ? len - 1 : len + 1;
  ed.doc.selstart = std::min(ed.doc.selstart, limit);
  return true;
}

}  // namespace

RectI atlasCell(int v) { return RectI{65 * (v % 10), 64 * ((v % 100) / 10) + 3, 55, 56}; }

void prepareStrip(Surface& file2) {
  file2.setFontName(gbk("宋体"));
  file2.setFontSize(14.25);
}

void drawList(Surface& file2, const ImeState& ime, const Atlas& zg) {
  file2.clear();
  for (int c = 0; c < kImeColumns; ++c) {
    const int i = ime.zgpos - ime.zgcol + c;
    if (i < 0 || i >= ime.zgnum || i >= kElementSlots) continue;
    const int e = ime.zglist[static_cast<size_t>(i)];
    const double x = kCell * c;
    if (e < 0 && e != -256) {
      file2.penX = x + 5;
      file2.penY = kCellTop;
      file2.print(GText(1, static_cast<Code>(e <= -257 ? e + 65536 : -e)));
    } else if (e >= 0 && e < kAtlasCells && zg[static_cast<size_t>(e / 100)]) {
      file2.copyFrom(*zg[static_cast<size_t>(e / 100)], atlasCell(e), RectF{x, kCellTop, kCell, kCell}, RasterOp::And);
    } else {
      // No atlas cell and no character: a crossed box, so that the element is seen to be there.
      const double l = x + 3, t = kCellTop + 3, r = x + 17, b = kCellTop + 17;
      file2.line(l, t, r, t);
      file2.line(r, t, r, b);
      file2.line(r, b, l, b);
      file2.line(l, b, l, t);
      file2.line(l, t, r, b);
    }
  }
  if (ime.firstdig == 1) file2.invertRect(RectF{kCell * ime.zgcol - kCell, kCellTop, kCell, kCell});
  file2.line(kCell * ime.zgcol, kCursorY, kCell * ime.zgcol + kCell, kCursorY, kBlack);
}

bool loadHint(Surface& file3, const std::string& basedir, Code letter) {
  const std::string typed(1, static_cast<char>(letter));
  if (file3.loadPicture((std::filesystem::path(basedir) / (typed + ".jpg")).string())) return true;
  const std::string lower(1, static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
  if (lower != typed && file3.loadPicture((std::filesystem::path(basedir) / (lower + ".jpg")).string())) return true;
  file3.resize(220, 231);
  file3.clear();
  file3.setFontName(gbk("宋体"));
  file3.setFontSize(9);
  file3.penX = 8;
  file3.penY = 8;
  file3.print(gbk("没有提示页 ") + fromUtf8(lower + ".jpg"));
  return false;
}

void placeBoxes(ImeWindow& w) {
  w.file3.move(w.ed.lay.curx, w.ed.lay.cury + w.ed.lay.lineh + 25);
  w.file2.move(w.file3.left(), w.file3.top() - kStripAbove);
}

bool imeTick(ImeWindow& w) {
  if (!w.ime.inmode) return false;
  placeBoxes(w);
  w.file2.show();
  if (w.ime.inphase != 3) {
    w.Text1.hide();
    w.file3.show();
    w.file3.setFocus();
  }
  return true;
}

void writeList(ImeWindow& w) {
  Editor& ed = w.ed;
  if (!hasDocument(ed)) return;
  const GText expr = listExpression(w.ime);
  // The written character takes the place of the selection.
  if (removeSelection(ed.doc)) refreshAfterRemoval(ed);
  insertInDocument(ed.doc, ed.doc.selstart, expr);
  ed.doc.selstart += static_cast<int>(expr.size());
  ed.doc.selend = ed.doc.selstart;
  redisplayAtInsertion(ed, 1);
  w.file2.surface().clear();
  clearList(w.ime);
}

void keyb(ImeWindow& w, int key) {
  if (key == 27) {
    if (!w.ime.inmode) {
      w.ime.inmode = true;
      placeBoxes(w);
      w.file2.show();
      loadHint(w.file3.surface(), w.basedir, u'z');
      w.ime.keyletter = u'z';
      w.file3.show();
      w.file3.setFocus();
      w.file2.surface().clear();
      clearList(w.ime);
    } else {
      w.ime.inmode = false;
      // Switching off ends a wait for a character from Text1: what is typed there now is text.
      if (w.ime.inphase == 3) w.ime.inphase = 0;
      w.file3.hide();
      w.file2.hide();
      placeText1AtCaret(w.Text1, w.ed.lay);
      w.Text1.show();
      w.Text1.setEnabled(true);
      w.Text1.setFocus();
    }
  } else if (key == 13) {
    Editor& ed = w.ed;
    if (!hasDocument(ed)) return;
    w.file.setFocus();
    eraseCaret(ed.lay, ed.file());
    if (removeSelection(ed.doc)) refreshAfterRemoval(ed);
    insertInDocument(ed.doc, ed.doc.selstart, GText{CR, LF});
    ed.doc.selstart += 2;
    ed.doc.selend = ed.doc.selstart;
    w.file2.surface().clear();
    w.file3.setFocus();
    // The caret goes to stop 1 of the next line, the start of the new paragraph.
    redisplayAtInsertion(ed, 1);
    clearList(w.ime);
  }
}

void placeText1AtCaret(TextBox& Text1, const LayoutState& lay) { Text1.move(lay.curx, lay.cury + lay.lineh - 2); }

bool takeAwaitedCharacter(ImeWindow& w, const GText& typed) {
  if (w.ime.inphase != 3 || typed.empty()) return false;
  const Code c = typed[0];
  file3_KeyPress(w, isDoubleByte(c) ? static_cast<int>(c) - 65536 : static_cast<int>(c));
  w.file3.show();
  w.file3.setFocus();
  w.Text1.hide();
  w.ime.inphase = 0;
  return true;
}

void file3_KeyPress(ImeWindow& w, int k) {
  const ImeKey r = imekey(w.ime, w.tables, k);
  switch (r.action) {
    case ImeAction::Hint:
      loadHint(w.file3.surface(), w.basedir, r.letter);
      break;
    case ImeAction::Escape:
      keyb(w, 27);
      break;
    case ImeAction::Enter:
      keyb(w, 13);
      break;
    case ImeAction::AskText1:
      w.Text1.move(w.ed.lay.curx, w.file3.top());
      w.file3.hide();
      w.Text1.show();
      w.Text1.setFocus();
      break;
    case ImeAction::Write:
      writeList(w);
      break;
    case ImeAction::Wide:
      w.Text1.hide();
      w.file3.show();
      w.file3.setFocus();
      break;
    case ImeAction::None:
      break;
  }
  drawList(w.file2.surface(), w.ime, w.zg);
}

void file2_MouseMove(ImeWindow& w, MouseButton button, int, double x, double y) {
  if (button != MouseButton::Left || !w.ime.inmode) return;
  w.file2.move(w.file2.left() + x, w.file2.top() + y);
  w.file3.move(w.file2.left(), w.file2.top() + kStripAbove);
}

}  // namespace mh
