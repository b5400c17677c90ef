// Pages drawn beside the screen: a PDF file, an SVG file or a printer. A surface whose mirror is
// an output draws its text, lines and shapes on the output's current page as well, as vector
// text and paths in the surface's own pixel coordinates; the output maps them onto its page.
// Pictures (composed characters) reach the page through drawInk, at whatever resolution the
// caller renders them.
#pragma once
#include "surface.h"

#include <memory>
#include <string>

namespace mh {

class PageOutput {
 public:
  struct Impl;
  explicit PageOutput(std::unique_ptr<Impl> d);
  ~PageOutput();
  PageOutput(const PageOutput&) = delete;
  PageOutput& operator=(const PageOutput&) = delete;

  // Starts the next page; the first call starts the first page. False when the device cannot
  // take another page (an SVG file holds one) or failed; error() says why.
  bool beginPage();
  int pages() const;
  // Draws a black-on-white picture as ink (its white is transparent) stretched into dst, in
  // canvas pixels of the current page.
  void drawInk(const Surface& picture, RectF dst);
  // How many device dots one canvas pixel covers (a picture drawn with drawInk is sharp when
  // rendered at this scale or above).
  double dotsPerPixel() const;
  // A page of a sheet of paper (openSheetPdf, openSheetImage, sheetOutput): the size of its
  // printable area in canvas pixels (96 per inch), and where the canvas lies on it: the canvas
  // point (x, y) is put at the printable area's top-left corner. Other outputs have no printable
  // area (0 × 0) and keep the canvas at their corner.
  double printableWidth() const;
  double printableHeight() const;
  void setCanvasOrigin(double x, double y);
  // Whether signs of the page drawn with Surface::printSign (the paragraph mark) reach this
  // output; a sheet of paper leaves them out.
  bool showsSigns() const;
  void setShowsSigns(bool on);
  // The text a reader finds, copies and searches: a character (or a description) standing in its
  // cell, in canvas pixels of the current page. A sheet PDF writes it as an invisible layer over
  // the drawing, which then gives no text of its own; other outputs keep their drawn text.
  void addText(RectF cell, const std::u32string& text);
  // A sheet's header and footer (UTF-8): a line of 9-point 宋体 in the middle of the top margin
  // at the printable area's left, or of the bottom margin at its centre.
  void drawHeader(const std::string& text);
  void drawFooter(const std::string& text);
  // Ends the last page and closes the file. False on failure; error() says why.
  bool finish();
  const std::string& error() const;

  Impl& impl() { return *d_; }

 private:
  void addNoteText(const std::string& text, double x, double top, double height, bool centred);
  std::unique_ptr<Impl> d_;
};

// A sheet of paper: its size and margins in millimetres, as it lies (a landscape sheet is wider
// than high).
struct Paper {
  double width = 210, height = 297;
  double left = 25, top = 25, right = 25, bottom = 25;
  double printableWidth() const { return width - left - right; }
  double printableHeight() const { return height - top - bottom; }
};
// A4, A5 or Letter (any case) with equal margins, turned when landscape; false for another name
// or margins that leave less than 20 mm either way.
bool namedPaper(const std::string& name, bool landscape, double marginMm, Paper& out);

// The text of a PDF's creator entry: the program and its version.
std::string pdfCreator();

// A PDF file whose every page is a sheet of paper; the canvas's pixels are 96 to the inch on it.
// Text stays text; title is the document's title.
std::unique_ptr<PageOutput> openSheetPdf(const std::string& path, const Paper& paper, const std::string& title);
// A PNG picture of one sheet of paper at dpi dots per inch, as a PDF viewer shows the same page
// of openSheetPdf at that resolution.
std::unique_ptr<PageOutput> openSheetImage(const std::string& path, const Paper& paper, double dpi);

// A PDF file whose pages each hold one canvas of width x height pixels at 96 dots per inch,
// with no margins. Text stays text (selectable, searchable); title is the document's title.
std::unique_ptr<PageOutput> openPdf(const std::string& path, int width, int height, const std::string& title);
// An SVG file of one canvas of width x height pixels.
std::unique_ptr<PageOutput> openSvg(const std::string& path, int width, int height, const std::string& title);

// A PNG picture of one canvas of width x height pixels at dpi dots per inch (96: the canvas's own
// size), white where nothing is drawn.
std::unique_ptr<PageOutput> openImage(const std::string& path, int width, int height, double dpi);

}  // namespace mh
