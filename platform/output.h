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
  // Ends the last page and closes the file. False on failure; error() says why.
  bool finish();
  const std::string& error() const;

  Impl& impl() { return *d_; }

 private:
  std::unique_ptr<Impl> d_;
};

// A PDF file whose pages each hold one canvas of width x height pixels at 96 dots per inch,
// with no margins. Text stays text (selectable, searchable); title is the document's title.
std::unique_ptr<PageOutput> openPdf(const std::string& path, int width, int height, const std::string& title);
// An SVG file of one canvas of width x height pixels.
std::unique_ptr<PageOutput> openSvg(const std::string& path, int width, int height, const std::string& title);

// A PNG picture of one canvas of width x height pixels at dpi dots per inch (96: the canvas's own
// size), white where nothing is drawn.
std::unique_ptr<PageOutput> openImage(const std::string& path, int width, int height, double dpi);

}  // namespace mh
