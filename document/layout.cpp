#include "document/layout.h"

#include <algorithm>

namespace mh {

namespace {

// What a laid-out character does to the line.
enum class Kind { Stop, NoStop, Break };

// Inverts the cells of the page whose stop lies in the selection, on the screen only.
void highlight(const DocumentState& doc, LayoutState& lay, Surface& file) {
  if (doc.selstart >= doc.selend) return;
  file.setRetained(false);
  for (int i = 0; i < kGridLines - 1; ++i) {
    // The last line started (partly shown, or the empty line after the final paragraph break)
    // has no line below it and shows nothing, so it has nothing to highlight.
    if (lay.top(i + 1) == 0) continue;
    for (int c = 1; c < kGridCols - 1; ++c) {
      const GridCell& s = lay.stop(c, i);
      if (s.pos < 1 || s.pos < doc.selstart || s.pos >= doc.selend) continue;
      // The last stop of a line repeats the width of the cell before it; a lone stop 1 has the
      // width 0 - 20, which inverts the margin strip left of it.
      if (lay.stop(c + 1, i).pos == 0 && c > 1)
        lay.cellw = s.x - lay.stop(c - 1, i).x;
      else
        lay.cellw = lay.stop(c + 1, i).x - s.x;
      lay.cellh = lay.top(i + 1) - lay.top(i);
      file.invertRect(RectF{s.x, lay.top(i), lay.cellw, lay.cellh});
    }
  }
}

}  // namespace

const GText& paragraphMark() {
  static const GText mark = gbk("↙");
  return mark;
}

void dispfile(DocumentState& doc, LayoutState& lay, const CaretState& caret, PageCanvas& canvas, int start) {
  Surface& file = canvas.file;
  const GText& text = doc.doctext;
  const int len = static_cast<int>(text.size());
  auto at = [&](int p) { return text[static_cast<size_t>(p - 1)]; };
  if (start < 1) start = 1;

  file.setPointer(Pointer::Hourglass);
  lay.scanpos = start;
  file.setRetained(true);
  file.clear();
  lay.lineh = 1.5 * file.fontSize();
  double lineHeight = lay.lineh;  // the largest lineh met on the current line

  for (int c = 0; c < kGridCols; ++c)
    for (int l = 0; l <= kPageLines; ++l) lay.pagegrid[c][l] = GridCell{};
  for (int l = 0; l <= kPageLines; ++l) lay.pagegrid[1][l].x = kLeftMargin;

  int line = 0, col = 1;
  lay.cury = kFirstTop;
  lay.pagegrid[0][0].x = kFirstTop;
  lay.curx = kLeftMargin;

  if (start <= len) {
    lay.stop(1, 0).pos = start;
    // The last character of the text is never laid out by itself: in a document that ends with
    // its final paragraph break it is that break's LF.
    while (lay.scanpos < len) {
      Kind kind = Kind::Stop;
      const Code ch = at(lay.scanpos);
      if (ch == LF) {
        kind = Kind::NoStop;
      } else if (ch == CR) {
        kind = Kind::Break;
        file.penX = lay.curx;
        file.penY = lay.cury;
        file.printSign(paragraphMark());
        // The next line's first stop means the position after the CR LF pair.
        if (at(lay.scanpos + 1) == LF) ++lay.scanpos;
      } else if (ch == kMarker) {
        ++lay.scanpos;  // still within the text: the loop runs while scanpos < len
        const Code m = at(lay.scanpos);
        if (m >= '0' && m <= '9') {
          const int d = m - '0';
          file.setFontSize(stepFontSize(d));
          lay.lineh = stepLineHeight(d);
          lineHeight = std::max(lineHeight, lay.lineh);
          kind = Kind::NoStop;
        } else if (m >= 'A' && m <= 'D') {
          file.setFontName(fontNameOfLetter(m));
          canvas.bghz.setFontName(fontNameOfLetter(m));
          kind = Kind::NoStop;
        } else {
          // A composed character: its elements run up to the closing marker, or up to the last
          // character of the text when none follows. Elements past the last slot are skipped.
          lay.zgnum = 0;
          while (lay.scanpos < len && at(lay.scanpos) != kMarker) {
            if (lay.zgnum < kHzSlots) lay.hzlist[static_cast<size_t>(lay.zgnum++)] = elementOf(at(lay.scanpos));
            ++lay.scanpos;
          }
          if (canvas.disphz) canvas.disphz(lay, file);
          lay.curx += lay.lineh;
        }
      } else {
        file.penX = lay.curx;
        file.penY = lay.cury;
        if (isDoubleByte(ch)) file.print(GText(1, ch));
        else file.printWithin(GText(1, ch), lay.lineh / 2);
        lay.curx += isDoubleByte(ch) ? lay.lineh : lay.lineh / 2;
      }

      ++lay.scanpos;
      // A character that passes x 900, or whose stop would take the last column, stays on its
      // line; the next one starts a new line.
      const bool breaks = kind == Kind::Break || lay.curx > kBreakX || (kind == Kind::Stop && col >= kLineStops);
      if (breaks) {
        lay.cury += lineHeight;
        ++line;
        lay.pagegrid[0][static_cast<size_t>(line)].x = lay.cury;
        lay.curx = kLeftMargin;
        lineHeight = lay.lineh;
        col = 0;
      }
      if (kind != Kind::NoStop) {
        ++col;
        lay.stop(col, line) = GridCell{lay.curx, lay.scanpos};
      }
      // The line whose top passes 600 is started but gets nothing drawn; so is line 50, the
      // last one a page can hold.
      if (lay.cury > kPageEndY || line >= kPageLines) break;
    }

    for (int i = 0; i < line; ++i) {
      const int entry = doc.toppara + i;
      if (entry < 0 || entry > kParaLast) continue;
      doc.paratab[static_cast<size_t>(entry)] = ParaEntry{lay.top(i + 1) - lay.top(i), static_cast<double>(lay.stop(1, i).pos)};
    }
  }

  highlight(doc, lay, file);

  if (caret.curcol >= 0 && caret.curcol < kGridCols && caret.curline >= 0 && caret.curline < kGridLines) {
    file.penX = lay.stop(caret.curcol, caret.curline).x;
    file.penY = lay.top(caret.curline);
  } else {
    file.penX = 0;
    file.penY = 0;
  }
  file.setPointer(Pointer::IBeam);
}

}  // namespace mh
