#include "document/layout.h"

#include <algorithm>
#include <cmath>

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

// The fonts in force: the canvas's name and size and the work surface's name.
struct Fonts {
  GText name, bghzName;
  double size = 0;
};

// One walk over characters of the page: laying out only (no canvas), or drawing as well.
struct Pass {
  const DocText& text;
  int len;
  LayoutState& lay;
  Fonts fonts;
  PageCanvas* canvas = nullptr;
  Code at(int p) const { return text[static_cast<size_t>(p - 1)]; }
};

// Lays out the character at scanpos (with the characters a marker takes with it) and, in a
// drawing pass, draws it. Moves curx past it and leaves scanpos on the last character it took.
Kind layChar(Pass& pass, double& lineHeight) {
  LayoutState& lay = pass.lay;
  Surface* file = pass.canvas ? &pass.canvas->file : nullptr;
  const Code ch = pass.at(lay.scanpos);
  if (ch == LF) return Kind::NoStop;
  if (ch == CR) {
    if (file) {
      file->penX = lay.curx;
      file->penY = lay.cury;
      file->printSign(paragraphMark());
    }
    // The next line's first stop means the position after the CR LF pair.
    if (pass.at(lay.scanpos + 1) == LF) ++lay.scanpos;
    return Kind::Break;
  }
  if (ch == kMarker) {
    ++lay.scanpos;  // still within the text: the layout runs while scanpos < len
    const Code m = pass.at(lay.scanpos);
    if (m >= '0' && m <= '9') {
      const int d = m - '0';
      pass.fonts.size = stepFontSize(d);
      if (file) file->setFontSize(pass.fonts.size);
      lay.lineh = stepLineHeight(d);
      lineHeight = std::max(lineHeight, lay.lineh);
      return Kind::NoStop;
    }
    if (m >= 'A' && m <= 'D') {
      pass.fonts.name = pass.fonts.bghzName = fontNameOfLetter(m);
      if (file) {
        file->setFontName(fontNameOfLetter(m));
        pass.canvas->bghz.setFontName(fontNameOfLetter(m));
      }
      return Kind::NoStop;
    }
    // A composed character: its elements run up to the closing marker, or up to the last
    // character of the text when none follows. Elements past the last slot are skipped.
    lay.zgnum = 0;
    while (lay.scanpos < pass.len && pass.at(lay.scanpos) != kMarker) {
      if (lay.zgnum < kElementSlots) lay.hzlist[static_cast<size_t>(lay.zgnum++)] = elementOf(pass.at(lay.scanpos));
      ++lay.scanpos;
    }
    if (file && pass.canvas->disphz) pass.canvas->disphz(lay, *file);
    lay.curx += lay.lineh;
    return Kind::Stop;
  }
  if (file) {
    file->penX = lay.curx;
    file->penY = lay.cury;
    if (isDoubleByte(ch)) file->print(GText(1, ch));
    else file->printWithin(GText(1, ch), lay.lineh / 2);
  }
  lay.curx += isDoubleByte(ch) ? lay.lineh : lay.lineh / 2;
  return Kind::Stop;
}

// Punctuation that never begins a line: on paper it hangs past the line's edge instead.
bool hangs(Code c) {
  static const GText closing = gbk("，。、；：？！）》」』】〕〉”’…,.;:?!)");
  return closing.find(c) != GText::npos;
}

void applyFonts(PageCanvas& canvas, const Fonts& f) {
  if (canvas.file.fontName() != f.name) canvas.file.setFontName(f.name);
  if (canvas.file.fontSize() != f.size) canvas.file.setFontSize(f.size);
  if (canvas.bghz.fontName() != f.bghzName) canvas.bghz.setFontName(f.bghzName);
}

// Draws one line of the page from the state it begins with, and keeps the rows its drawing
// reached.
void drawLine(const DocText& text, int len, LayoutState& lay, PageCanvas& canvas, DrawnLine& line) {
  Pass pass{text, len, lay, Fonts{line.fontName, line.bghzFontName, line.fontSize}, &canvas};
  applyFonts(canvas, pass.fonts);
  lay.scanpos = line.first;
  lay.curx = kLeftMargin;
  lay.cury = line.top;
  lay.lineh = line.lineh;
  double lineHeight = lay.lineh;
  canvas.file.resetInk();
  while (lay.scanpos < line.end) {
    layChar(pass, lineHeight);
    ++lay.scanpos;
  }
  line.inked = canvas.file.inked();
  line.inkTop = canvas.file.inkTop();
  line.inkBottom = canvas.file.inkBottom();
}

// Whether a line draws exactly what a line drawn before drew: the same top, fonts, line height
// and characters (its positions may have moved).
bool sameDrawing(const DrawnLine& was, const GText& wasText, int wasFirst, const DrawnLine& now, const DocText& text) {
  if (was.top != now.top || was.lineh != now.lineh || was.fontSize != now.fontSize || was.fontName != now.fontName ||
      was.bghzFontName != now.bghzFontName || was.end - was.first != now.end - now.first)
    return false;
  return text.holdsAt(static_cast<size_t>(now.first - 1),
                      std::u16string_view(wasText).substr(static_cast<size_t>(was.first - wasFirst),
                                                          static_cast<size_t>(was.end - was.first)));
}

// Draws the lines of the page whose drawing differs from the page the canvas shows, within the
// rows they reach. Every line that reaches those rows is drawn again in them, in page order, so
// they end as a drawing of the whole page would leave them; the rows outside are kept.
int redrawChanged(const DocText& text, int len, LayoutState& lay, PageCanvas& canvas, std::vector<DrawnLine>& lines) {
  const DrawnPage& was = lay.drawn;
  const size_t n = std::max(lines.size(), was.lines.size());
  std::vector<bool> changed(n, true);
  double top = 0, bottom = 0;
  bool any = false;
  auto widen = [&](double t, double b) {
    if (!any) {
      top = t;
      bottom = b;
      any = true;
    }
    top = std::min(top, t);
    bottom = std::max(bottom, b);
  };
  for (size_t i = 0; i < n; ++i) {
    if (i < lines.size() && i < was.lines.size())
      changed[i] = !sameDrawing(was.lines[i], was.text, was.textFirst, lines[i], text);
    if (!changed[i]) {
      lines[i].inked = was.lines[i].inked;
      lines[i].inkTop = was.lines[i].inkTop;
      lines[i].inkBottom = was.lines[i].inkBottom;
      continue;
    }
    if (i < was.lines.size() && was.lines[i].inked) widen(was.lines[i].inkTop, was.lines[i].inkBottom);
    if (i < lines.size()) widen(lines[i].top, i + 1 < lines.size() ? lines[i + 1].top : lines[i].top + lines[i].lineh);
  }
  if (was.overdrawn) widen(was.overTop, was.overBottom);
  if (!any) return 0;

  Surface& file = canvas.file;
  int drawn = 0;
  const int height = file.height();
  int rowTop = std::max(0, static_cast<int>(std::floor(top)));
  int rowBottom = std::min(height, static_cast<int>(std::ceil(bottom)));
  for (;;) {
    if (rowTop >= rowBottom) break;
    // Lines drawn again as they were change no pixel: the window is sent only what differs.
    file.beginCompare(rowTop, rowBottom);
    file.limitRows(rowTop, rowBottom);
    file.clear();
    double reachTop = rowTop, reachBottom = rowBottom;
    for (size_t i = 0; i < lines.size(); ++i) {
      DrawnLine& l = lines[i];
      const bool overlaps = l.inked && l.inkTop < rowBottom && l.inkBottom > rowTop;
      if (!changed[i] && !overlaps) continue;
      drawLine(text, len, lay, canvas, l);
      ++drawn;
      if (changed[i] && l.inked) {
        reachTop = std::min(reachTop, l.inkTop);
        reachBottom = std::max(reachBottom, l.inkBottom);
      }
    }
    // A changed line that reached rows outside the ones drawn: draw again over all the rows it
    // reached. The rows only grow, so this ends, at the latest with the whole canvas.
    const int newTop = std::max(0, static_cast<int>(std::floor(reachTop)));
    const int newBottom = std::min(height, static_cast<int>(std::ceil(reachBottom)));
    if (newTop >= rowTop && newBottom <= rowBottom) break;
    rowTop = std::min(rowTop, newTop);
    rowBottom = std::max(rowBottom, newBottom);
  }
  file.limitRows(0, 0);
  file.endCompare();
  return drawn;
}

}  // namespace

const GText& paragraphMark() {
  static const GText mark = gbk("↙");
  return mark;
}

void forgetDrawnPage(LayoutState& lay) { lay.drawn = DrawnPage{}; }

void drawnOver(LayoutState& lay, const Surface& file, long long before, double top, double bottom) {
  DrawnPage& d = lay.drawn;
  if (d.file != &file || d.revision != before || file.imageRevision() == before) return;
  d.overTop = d.overdrawn ? std::min(d.overTop, top) : top;
  d.overBottom = d.overdrawn ? std::max(d.overBottom, bottom) : bottom;
  d.overdrawn = true;
  d.revision = file.imageRevision();
}

void dispfile(DocumentState& doc, LayoutState& lay, const CaretState& caret, PageCanvas& canvas, int start) {
  Surface& file = canvas.file;
  const DocText& text = doc.doctext;
  const int len = static_cast<int>(text.size());
  if (start < 1) start = 1;

  file.setPointer(Pointer::Hourglass);
  file.setRetained(true);
  // The canvas still shows the page drawn last when nothing else has drawn on it since (the
  // caret bar excepted, see drawnOver); a canvas mirrored onto a page of output, or one that
  // only records, is drawn whole.
  const bool keep = lay.drawn.file == &file && lay.drawn.revision == file.imageRevision() && !file.recording() &&
                    !file.mirror();

  // Lay out the page without drawing: the stops, the lines and what each line's drawing
  // depends on.
  Pass pass{text, len, lay, Fonts{file.fontName(), canvas.bghz.fontName(), file.fontSize()}, nullptr};
  lay.scanpos = start;
  lay.lineh = 1.5 * file.fontSize();
  double lineHeight = lay.lineh;  // the largest lineh met on the current line

  for (int c = 0; c < kGridCols; ++c)
    for (int l = 0; l <= kPageLines; ++l) lay.pagegrid[c][l] = GridCell{};
  for (int l = 0; l <= kPageLines; ++l) lay.pagegrid[1][l].x = kLeftMargin;

  int line = 0, col = 1;
  lay.cury = kFirstTop;
  lay.pagegrid[0][0].x = kFirstTop;
  lay.curx = kLeftMargin;
  std::vector<DrawnLine> lines;
  auto beginLine = [&] {
    if (!lines.empty()) lines.back().end = lay.scanpos;
    lines.push_back(DrawnLine{lay.scanpos, lay.scanpos, lay.cury, pass.fonts.name, pass.fonts.bghzName,
                              pass.fonts.size, lay.lineh, false, 0, 0});
  };

  if (start <= len) {
    lay.stop(1, 0).pos = start;
    beginLine();
    // Where the character being laid out begins, with the marks before it (breakBefore).
    struct { int pos; double lineHeight, lineh; Fonts fonts; } unit{lay.scanpos, lineHeight, lay.lineh, pass.fonts};
    // The last character of the text is never laid out by itself: in a document that ends with
    // its final paragraph break it is that break's LF.
    while (lay.scanpos < len) {
      const double x = lay.curx;
      const Kind kind = layChar(pass, lineHeight);
      const bool moves =
          lay.breakBefore && kind == Kind::Stop && col > 1 && lay.curx > lay.breakX && !hangs(pass.at(lay.scanpos));
      if (moves) {
        lay.scanpos = unit.pos;
        lay.curx = x;
        lineHeight = unit.lineHeight;
        lay.lineh = unit.lineh;
        pass.fonts = unit.fonts;
        lay.stop(col--, line) = GridCell{};  // the stop after the last character is the next line's first
      } else {
        ++lay.scanpos;
      }
      // A character that passes x 900, or whose stop would take the last column, stays on its
      // line; the next one starts a new line.
      const bool breaks = moves || kind == Kind::Break || lay.curx > lay.breakX || (kind == Kind::Stop && col >= kLineStops);
      if (breaks) {
        lay.cury += lineHeight;
        ++line;
        lay.pagegrid[0][static_cast<size_t>(line)].x = lay.cury;
        lay.curx = kLeftMargin;
        lineHeight = lay.lineh;
        col = 0;
        beginLine();
      }
      if (kind != Kind::NoStop) {
        ++col;
        lay.stop(col, line) = GridCell{lay.curx, lay.scanpos};
        unit = {lay.scanpos, lineHeight, lay.lineh, pass.fonts};
      }
      // The line whose top passes 600 is started but gets nothing drawn; so is line 50, the
      // last one a page can hold.
      if (lay.cury > lay.pageEndY || line >= kPageLines) break;
    }
    lines.back().end = lay.scanpos;

    for (int i = 0; i < line; ++i) {
      const int entry = doc.toppara + i;
      if (entry < 0) continue;
      reserveEntry(doc, entry);
      doc.paratab[static_cast<size_t>(entry)] = ParaEntry{lay.top(i + 1) - lay.top(i), static_cast<double>(lay.stop(1, i).pos)};
    }
  }

  // Draw: the whole page, or only the lines whose drawing differs from what the canvas shows.
  // Drawing walks the lines again; the layout's own results are put back afterwards.
  const int finalScanpos = lay.scanpos;
  const double finalCurx = lay.curx, finalCury = lay.cury, finalLineh = lay.lineh;
  const std::array<int, kElementSlots> finalHzlist = lay.hzlist;
  const int finalZgnum = lay.zgnum;
  int linesDrawn = 0;
  if (keep) {
    linesDrawn = redrawChanged(text, len, lay, canvas, lines);
  } else {
    file.limitRows(0, 0);
    file.clear();
    for (DrawnLine& l : lines) drawLine(text, len, lay, canvas, l);
    linesDrawn = static_cast<int>(lines.size());
  }
  applyFonts(canvas, pass.fonts);
  lay.scanpos = finalScanpos;
  lay.curx = finalCurx;
  lay.cury = finalCury;
  lay.lineh = finalLineh;
  lay.hzlist = finalHzlist;
  lay.zgnum = finalZgnum;

  if (file.recording()) {
    lay.drawn = DrawnPage{};
  } else {
    lay.drawn.file = &file;
    lay.drawn.revision = file.imageRevision();
    lay.drawn.textFirst = lines.empty() ? 1 : lines.front().first;
    lay.drawn.text = lines.empty() ? GText() : text.substr(static_cast<size_t>(lines.front().first - 1),
                                                           static_cast<size_t>(lines.back().end - lines.front().first));
    lay.drawn.lines = std::move(lines);
    lay.drawn.overdrawn = false;
    lay.drawn.linesDrawn = linesDrawn;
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

void pageExtent(LayoutState& lay, int canvasWidth, int canvasHeight) {
  lay.breakX = std::max(canvasWidth - (1133 - kBreakX), kLeftMargin + 80);
  lay.pageEndY = std::max(canvasHeight - (709 - kPageEndY), kFirstTop + 60);
}

}  // namespace mh
