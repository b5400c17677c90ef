// Qt access to page outputs, for the window's printer and print preview.
#pragma once
#include "output.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include <functional>
#include <string>
#include <vector>

namespace mh {

// A character of a page's text layer: its cell in PDF points (x, y the bottom-left corner).
struct TextCell {
  double x = 0, y = 0, w = 0, h = 0;
  std::u32string text;
};

// Appends to a finished PDF file of the toolkit's writer the text layer of its pages (see
// output_text.cpp); false with error set when the file is not as the writer leaves it.
bool appendTextLayer(const std::string& path, const std::vector<std::vector<TextCell>>& pages, std::string& error);

struct PageOutput::Impl {
  std::unique_ptr<QPaintDevice> owned;  // the file writer, when the output owns its device
  QPaintDevice* device = nullptr;
  std::function<bool()> nextPage;  // null: the device holds one page
  // Canvas pixels to device dots, and where the page's canvas lies on the device.
  double scale = 1;
  QPointF origin;
  // The printable area of a sheet (device dots, from the painter's origin), and the canvas point
  // put at its corner; an output that is no sheet has none.
  QRectF printable;
  QMarginsF margins;  // the sheet's margins, device dots
  QPointF canvasOrigin;
  bool signs = true;
  // A sheet PDF's searchable text, page by page, and the sheet's height in points.
  bool textLayer = false;
  std::vector<std::vector<TextCell>> text;
  double sheetHeightPt = 0;
  std::string path;  // the file written, when there is one
  QImage* image = nullptr;  // the picture saved to path at the end, for a picture output
  QPainter painter;
  int pages = 0;
  bool finished = false;
  std::string error;
};

// An output on a paged device the caller owns (a QPrinter of a print or a preview): every page
// holds one canvas of width pixels, scaled to the printable width of the page rect paperRect
// (device dots) and placed at its top-left corner.
std::unique_ptr<PageOutput> pagedOutput(QPagedPaintDevice& device, int width);

// An output of sheets on a paged device the caller owns (a QPrinter of a print or a preview):
// the canvas's pixels are 96 to the inch on the paper, whatever the device's resolution, and the
// page layout's printable area holds the canvas from setCanvasOrigin on.
std::unique_ptr<PageOutput> sheetOutput(QPagedPaintDevice& device);

// The painter of the output's current page, with canvas pixels as its coordinates, or null
// when no page has begun.
QPainter* mirrorPainter(PageOutput& out);

}  // namespace mh
