// The page loop of print and export: every page of a document laid out as the editor lays out its
// pages, from the first position on, each drawn on the next page of an output. Text goes to the
// output as text; composed characters are composed again at the output's resolution, so they
// stay sharp however far the page is enlarged.
#pragma once
#include "compose/page_composer.h"
#include "document/layout.h"
#include "platform/output.h"

#include <functional>
#include <string>
#include <vector>

namespace mh {

// The canvas of one page, in pixels: the editor's page as the window shows it.
constexpr int kPageWidth = 1133;
constexpr int kPageHeight = 709;

// The printable area of a sheet of paper in canvas pixels (96 to the inch): pages laid out for
// it, not as the window's page. 0 × 0: the window's page (kPageWidth × kPageHeight).
struct Sheet {
  double width = 0, height = 0;
  bool onPaper() const { return width > 0 && height > 0; }
};

// A sheet's header and footer: the document's name at the top left, and "第 N 页，共 M 页" at
// the foot; empty texts and false leave them out.
struct SheetNotes {
  std::string header;
  bool pageNumbers = false;
};

struct PageRun {
  Surface& bghz;   // the composition's work surface; its font is restored afterwards
  PageComposer* composer = nullptr;  // draws the composed characters (null: none drawn)
  int start = 1;   // the position the first page begins at
  int maxPages = 0;  // 0: every page up to the end of the text
  int skipPages = 0;  // pages laid out but not drawn before the first one drawn (one sheet further on)
  // Composed characters are composed at this many times the canvas's resolution (6.25: 600 dpi).
  double composedScale = 6.25;
  // On paper: each page fills the printable area from its top, and no line reaches past its
  // right or bottom edge (a line taller or a character wider than the sheet still gets a page);
  // the canvas's point (kLeftMargin, kFirstTop) lies at the area's top-left corner.
  Sheet sheet{};
  SheetNotes notes{};
  // The text a reader finds for a composed character (its markers included): the character it
  // stands for, or its description. Unset: composed characters have no text.
  std::function<std::u32string(const GText& expression)> composedText{};
  // Draws a composed character with an installed font's glyph instead of composing it, when it
  // returns true (see InstalledGlyphs). Unset: every one is composed.
  std::function<bool(const LayoutState&, Surface&)> installedGlyph{};
};

// The characters of a page as a reader finds them: each character (a composed one as
// composedText gives it) with its cell, the line's height, from the lines the layout drew.
struct TextPiece {
  RectF cell;
  std::u32string text;
};
std::vector<TextPiece> pageText(const DocumentState& doc, const LayoutState& lay, const PageRun& run);

// The run of a sheet output: its printable area, and the canvas placed on it.
Sheet sheetOf(PageOutput& out);

// Where each page begins: the first at run.start, each next one at the line the page before could
// not hold, so that no line is left out or repeated. A document with no text has one (empty) page.
std::vector<int> pageStarts(const DocumentState& doc, const PageRun& run);

// Draws the pages of doc on out, one output page each. The document and the window's own page are
// left as they are (the layout works on copies and on a canvas of its own). Returns the number of
// pages drawn, or -1 when the output failed (out.error() says why).
int writePages(const DocumentState& doc, const PageRun& run, PageOutput& out);

}  // namespace mh
