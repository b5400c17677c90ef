// Page layout: dispfile lays out one page of the document from a start position and draws it on
// the canvas `file`, recording every caret stop in pagegrid and every line in paratab.
#pragma once
#include "compose/expression.h"
#include "document/caret.h"
#include "document/document.h"
#include "platform/surface.h"

#include <array>
#include <functional>
#include <vector>

namespace mh {

// pagegrid has columns 0..kGridCols-1 and lines 0..kGridLines-1, indexed pagegrid[col][line].
constexpr int kGridCols = 201;
constexpr int kGridLines = 61;
// A layout clears and uses lines 0..kPageLines; the page always ends on line kPageLines at the
// latest (see dispfile).
constexpr int kPageLines = 50;
// Stops per line: column kGridCols-1 is never a stop, so the cell after the last stop of a line
// always exists and reads x 0, pos 0.
constexpr int kLineStops = kGridCols - 2;
// Slots of hzlist: a composed character keeps at most this many elements.

// Page geometry in canvas pixels.
constexpr double kLeftMargin = 20;
constexpr double kFirstTop = 20;
constexpr double kBreakX = 900;  // a line breaks once the x passes this
constexpr double kPageEndY = 600;  // the page ends once a line's top passes this

// Column 0 of a line: x = the line's top. Column c >= 1 (caret stop c): x = where the caret
// stands, pos = the position of the character after the stop (0: the stop does not exist).
struct GridCell {
  double x = 0;
  int pos = 0;
};

// One line as the latest layout drew it: what its drawing depends on (its top, the fonts and
// line height in force where it begins, and its characters) and the rows its drawing reached.
struct DrawnLine {
  int first = 0, end = 0;  // positions of its characters: first <= p < end
  double top = 0;
  GText fontName, bghzFontName;
  double fontSize = 0, lineh = 0;
  bool inked = false;      // whether its drawing reached any row
  double inkTop = 0, inkBottom = 0;
};

// What the latest layout left on the canvas, so that the next one draws again only the lines
// that differ: the canvas and its image revision after drawing, the lines, and the characters
// they hold (text[i] is the character at position textFirst + i).
struct DrawnPage {
  const Surface* file = nullptr;
  long long revision = 0;
  int textFirst = 0;
  GText text;
  std::vector<DrawnLine> lines;
  // How many lines the layout that drew this page drew, whole or in part.
  int linesDrawn = 0;
  // Rows drawn over since (the caret bar), to be drawn again by the next layout.
  bool overdrawn = false;
  double overTop = 0, overBottom = 0;
};

struct LayoutState {
  std::array<std::array<GridCell, kGridLines>, kGridCols> pagegrid{};
  int scanpos = 0;                     // position of the character being laid out
  std::array<int, kElementSlots> hzlist{};  // elements of the composed character being drawn
  int zgnum = 0;                       // how many of them
  double curx = 0, cury = 0;           // where the next character goes; top of the line
  double lineh = 22;                   // line height and double-byte advance of the current size
  double cellw = 0, cellh = 0;         // the rectangle being inverted by the highlight
  // The page's extent: a line breaks once the x passes breakX, the page ends once a line's top
  // passes pageEndY. The canvas's default size gives kBreakX and kPageEndY; see pageExtent.
  double breakX = kBreakX;
  double pageEndY = kPageEndY;
  // On paper a line never passes breakX: a character that would pass it begins the next line,
  // with the size and font marks just before it (the first character of a line stays there, and
  // closing punctuation hangs past the edge rather than begin a line).
  bool breakBefore = false;

  // The page last drawn. What dispfile cannot see change (the composition's atlas and tables)
  // must forget it: see forgetDrawnPage.
  DrawnPage drawn;

  GridCell& stop(int col, int line) { return pagegrid[col][line]; }
  const GridCell& stop(int col, int line) const { return pagegrid[col][line]; }
  double top(int line) const { return pagegrid[0][line].x; }
};

// The page's extent on a canvas of the given size: the margins right of the break and below the
// page's end stay as on the default canvas (1133 × 709 gives 900 and 600). A canvas too small for
// a few characters and lines still gets them.
void pageExtent(LayoutState& lay, int canvasWidth, int canvasHeight);

// Composes the composed character held in hzlist[0..zgnum) and draws it on file with its box's
// top-left corner at (curx, cury), scaled by file's font size. It must leave curx, cury, lineh and
// the canvas's font as they are. An empty hook draws nothing.
using Disphz = std::function<void(const LayoutState&, Surface& file)>;

// What the layout draws on: the document canvas, the composition's work surface (whose font name
// follows the font markers) and the composition hook.
struct PageCanvas {
  Surface& file;
  Surface& bghz;
  Disphz disphz;
};

// Lays out and draws the page of doc.doctext that begins at position start. Reads doctext,
// toppara, selstart, selend, the caret stop and file's font; writes lay, the paratab entries of
// the page's lines and the font of file (name and size) and of bghz (name).
//
// Bounds: a line holds at most kLineStops stops (a character whose stop would fall in the last
// column breaks the line as if it had passed breakX); a page has at most lines 0..kPageLines
// (starting line kPageLines ends the page as a top past pageEndY does); paratab grows to record every
// line; a composed character keeps its first kElementSlots elements.
// A start below 1 is taken as 1.
void dispfile(DocumentState& doc, LayoutState& lay, const CaretState& caret, PageCanvas& canvas, int start);

// dispfile draws again only the lines of the page whose drawing differs from what the canvas
// shows (and, within the rows those lines reach, the lines overlapping them); the rest of the
// canvas is kept. Call this when something a line's drawing depends on changes unseen by the
// layout (the atlas pictures, the tables), so that the next layout draws the whole page.
void forgetDrawnPage(LayoutState& lay);

// Something drew over the page on the canvas in rows [top, bottom) (the caret bar), changing
// the canvas's image from revision `before`. When the canvas showed the kept page before, the
// page stays kept, and the next layout draws those rows again; otherwise nothing changes.
void drawnOver(LayoutState& lay, const Surface& file, long long before, double top, double bottom);

// The text printed at a paragraph break.
const GText& paragraphMark();

}  // namespace mh
