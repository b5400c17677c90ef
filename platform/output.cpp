/*
 * Draws pages onto a PDF, SVG or PNG file, or onto a paged device the caller owns, with canvas
 * pixels at 96 per inch as the drawing coordinates. Each factory fills an Impl with the device,
 * the canvas-to-device scale, the page origin and, for sheets, the printable area and margins.
 * beginPage opens the painter on the first call and asks nextPage for each later page, then resets
 * the canvas transform. Drawing goes through mirrorPainter, drawInk and the header and footer
 * notes, while addText collects a sheet PDF's searchable cells. finish ends the painter, saves a
 * PNG, closes the file and appends the text layer; the destructor calls it if the caller did not.
 */
#include "output_qt.h"

#include "surface_qt.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace mh {

namespace {
// Canvas pixels per inch: the PDF and SVG resolution, and the divisor of every dpi-to-scale ratio.
constexpr double kCanvasDpi = 96;
}

PageOutput::PageOutput(std::unique_ptr<Impl> d) : d_(std::move(d)) {}

PageOutput::~PageOutput() {
  // The result is discarded here, so a caller who needs error() must call finish itself.
  if (!d_->finished) finish();
}

bool PageOutput::beginPage() {
  Impl& d = *d_;
  if (d.finished) {
    d.error = "the output is closed";
    return false;
  }
  if (d.pages == 0) {
    // Opening the painter starts the first page, so nextPage is only called from the second page
    // on.
    if (!d.painter.begin(d.device)) {
      d.error = d.path.empty() ? "the device cannot be drawn on" : "cannot write " + d.path;
      return false;
    }
  } else {
    if (!d.nextPage) {
      d.error = "this output holds one page";
      return false;
    }
    if (!d.nextPage()) {
      d.error = "the device cannot start another page";
      return false;
    }
  }
  // Resetting keeps the transform from compounding across pages. The result is device = origin +
  // scale × (canvas − canvasOrigin); for example, with scale 2, origin (188, 188) and canvasOrigin
  // (0, 500), the canvas point (10, 510) lands at (208, 208).
  d.painter.resetTransform();
  d.painter.translate(d.origin);
  d.painter.scale(d.scale, d.scale);
  d.painter.translate(-d.canvasOrigin);
  d.painter.setRenderHint(QPainter::Antialiasing);
  d.painter.setRenderHint(QPainter::SmoothPixmapTransform);
  ++d.pages;
  return true;
}

int PageOutput::pages() const { return d_->pages; }

// Printable size in device dots divided by scale gives canvas pixels; it is 0 × 0 for outputs
// without a printable area.
double PageOutput::printableWidth() const { return d_->printable.width() / d_->scale; }
double PageOutput::printableHeight() const { return d_->printable.height() / d_->scale; }
void PageOutput::setCanvasOrigin(double x, double y) { d_->canvasOrigin = QPointF(x, y); }
namespace {
// A note in a margin: text centred vertically in the band [top, top + height) of canvas pixels,
// from x on (left) or centred on x.
void drawNote(PageOutput::Impl& d, const std::string& text, double x, double top, double height, bool centred) {
  if (d.pages == 0 || !d.painter.isActive() || text.empty() || height <= 0) return;
  QPainter& p = d.painter;
  QFont font = fontFor(gbk("宋体"), 9);
  // Dividing by the device's dpi cancels its points-to-dots factor, so the font is 12 canvas
  // pixels (9 pt at 96 per inch) on any device; at 600 dpi, 1.44 pt × 600 / 72 = 12.
  font.setPointSizeF(9 * kCanvasDpi / p.device()->logicalDpiY());
  const QString s = QString::fromStdString(text);
  const QFontMetricsF fm(font, p.device());
  // In canvas pixels: the font is sized for the painter's scale, as the page's own text is.
  const double w = fm.horizontalAdvance(s);
  // This centres ascent plus descent in the band; with top 0, height 96, ascent 10 and descent 2,
  // the baseline is 0 + 84 / 2 + 10 = 52.
  const double base = top + (height - fm.ascent() - fm.descent()) / 2 + fm.ascent();
  // save and restore keep the page's own font and pen for the drawing that follows.
  p.save();
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QPointF(centred ? x - w / 2 : x, base), s);
  p.restore();
}
}  // namespace

// The characters of a note for the text layer, each in its advance.
void PageOutput::addNoteText(const std::string& text, double x, double top, double height, bool centred) {
  Impl& d = *d_;
  // This uses the same font and metrics as drawNote, so the text cells sit over the drawn note.
  if (!d.textLayer || d.pages == 0 || !d.painter.isActive()) return;
  QFont font = fontFor(gbk("宋体"), 9);
  font.setPointSizeF(9 * kCanvasDpi / d.painter.device()->logicalDpiY());
  const QFontMetricsF fm(font, d.painter.device());
  const QString s = QString::fromStdString(text);
  double at = centred ? x - fm.horizontalAdvance(s) / 2 : x;
  const double h = fm.ascent() + fm.descent();
  // Each character gets its own cell at its own advance, laid end to end from the start point.
  for (char32_t c : s.toStdU32String()) {
    const double w = fm.horizontalAdvance(QString::fromUcs4(&c, 1));
    addText(RectF{at, top + (height - h) / 2, w, h}, std::u32string(1, c));
    at += w;
  }
}

void PageOutput::addText(RectF cell, const std::u32string& text) {
  Impl& d = *d_;
  if (!d.textLayer || d.pages == 0 || text.empty()) return;
  // Canvas pixels to the sheet's points (96 device dots to the inch, from the printable corner).
  const double k = d.scale * 0.75;
  const double left = d.margins.left() * 0.75, top = d.margins.top() * 0.75;
  TextCell c;
  c.x = left + (cell.x - d.canvasOrigin.x()) * k;
  c.w = cell.w * k;
  c.h = cell.h * k;
  // PDF y runs up from the sheet's bottom, so the cell's bottom edge is flipped. With a sheet
  // height of 842 pt, a 96-dot top margin (72 pt), cell.y 0, h 20 and canvasOrigin.y 0, y = 842 −
  // 72 − 15 = 755.
  c.y = d.sheetHeightPt - top - (cell.y + cell.h - d.canvasOrigin.y()) * k;
  c.text = text;
  // Resizing to the page count makes back() the current page; pages that received no text keep
  // empty lists.
  d.text.resize(static_cast<size_t>(d.pages));
  d.text.back().push_back(std::move(c));
}

void PageOutput::drawHeader(const std::string& text) {
  Impl& d = *d_;
  // The header band is the top margin, converted to canvas pixels, lying just above the canvas
  // origin.
  const double m = d.margins.top() / d.scale;
  drawNote(d, text, d.canvasOrigin.x(), d.canvasOrigin.y() - m, m, false);
  addNoteText(text, d.canvasOrigin.x(), d.canvasOrigin.y() - m, m, false);
}

void PageOutput::drawFooter(const std::string& text) {
  Impl& d = *d_;
  // The footer band lies below the printable area and is centred on its middle.
  const double m = d.margins.bottom() / d.scale;
  drawNote(d, text, d.canvasOrigin.x() + printableWidth() / 2, d.canvasOrigin.y() + printableHeight(), m, true);
  addNoteText(text, d.canvasOrigin.x() + printableWidth() / 2, d.canvasOrigin.y() + printableHeight(), m, true);
}

bool PageOutput::showsSigns() const { return d_->signs; }
void PageOutput::setShowsSigns(bool on) { d_->signs = on; }

double PageOutput::dotsPerPixel() const {
  return d_->scale;
}

void PageOutput::drawInk(const Surface& picture, RectF dst) {
  if (d_->pages == 0 || dst.w <= 0 || dst.h <= 0) return;
  const QImage& from = retainedImage(picture);
  QImage ink(from.size(), QImage::Format_ARGB32);
  bool any = false;
  for (int y = 0; y < from.height(); ++y) {
    const auto* s = reinterpret_cast<const QRgb*>(from.constScanLine(y));
    auto* t = reinterpret_cast<QRgb*>(ink.scanLine(y));
    for (int x = 0; x < from.width(); ++x) {
      // Alpha is 255 minus the pixel's gray, so white becomes transparent and a gray of 64 becomes
      // black at alpha 191.
      const int a = 255 - qGray(s[x]);
      any = any || a != 0;
      t[x] = qRgba(0, 0, 0, a);
    }
  }
  // An all-white picture draws nothing at all.
  if (!any) return;
  d_->painter.drawImage(QRectF(dst.x, dst.y, dst.w, dst.h), ink);
}

bool PageOutput::finish() {
  Impl& d = *d_;
  // A repeated call reports the outcome of the first call.
  if (d.finished) return d.error.empty();
  d.finished = true;
  // The first error recorded is kept; later failures do not overwrite it.
  if (d.painter.isActive() && !d.painter.end() && d.error.empty()) d.error = "cannot finish " + d.path;
  if (d.pages == 0 && d.error.empty()) d.error = "no page was drawn";
  if (d.image && d.error.empty() && !d.image->save(QString::fromStdString(d.path), "PNG"))
    d.error = "cannot write " + d.path;
  // The writer is destroyed before appendTextLayer reads and appends to the file, and before the
  // size check below.
  d.owned.reset();  // closes the file
  if (d.textLayer && d.error.empty()) {
    // The text list needs one entry per page, because appendTextLayer fails when its page count
    // differs from the file's.
    d.text.resize(static_cast<size_t>(d.pages));
    appendTextLayer(d.path, d.text, d.error);
  }
  // An empty file is reported as a write failure even when no step above reported one.
  if (!d.path.empty() && d.error.empty() && QFileInfo(QString::fromStdString(d.path)).size() == 0)
    d.error = "cannot write " + d.path;
  return d.error.empty();
}

const std::string& PageOutput::error() const { return d_->error; }

bool namedPaper(const std::string& name, bool landscape, double marginMm, Paper& out) {
  const QString n = QString::fromStdString(name).toLower();
  QPageSize::PageSizeId id;
  if (n == "a4") id = QPageSize::A4;
  else if (n == "a5") id = QPageSize::A5;
  else if (n == "letter") id = QPageSize::Letter;
  else return false;
  const QSizeF mm = QPageSize(id).size(QPageSize::Millimeter);
  Paper p;
  p.width = landscape ? mm.height() : mm.width();
  p.height = landscape ? mm.width() : mm.height();
  p.left = p.top = p.right = p.bottom = marginMm;
  // !(marginMm >= 0) also rejects NaN. For A4 portrait, a 95 mm margin leaves 210 − 190 = 20 mm
  // and passes, while 96 mm leaves 18 mm and fails.
  if (!(marginMm >= 0) || p.printableWidth() < 20 || p.printableHeight() < 20) return false;
  out = p;
  return true;
}

// The page layout of a sheet: a landscape sheet is a page wider than high.
QPageLayout sheetLayout(const Paper& paper) {
  const bool landscape = paper.width > paper.height;
  // The size is given upright and the orientation carries the turn; FuzzyMatch lets the size match
  // a standard page size.
  const QSizeF upright(std::min(paper.width, paper.height), std::max(paper.width, paper.height));
  return QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(paper.left, paper.top, paper.right, paper.bottom), QPageLayout::Millimeter);
}

std::string pdfCreator() { return std::string("墨衡 ") + MOHENG_VERSION; }

namespace {
// The output of a PDF writer set up for path: a new page for every page after the first.
std::unique_ptr<PageOutput> pdfOutput(std::unique_ptr<PageOutput::Impl> d, std::unique_ptr<QPdfWriter> pdf,
                                      const std::string& path) {
  QPdfWriter* raw = pdf.get();
  // The raw pointer stays valid because owned keeps the writer alive as long as the Impl.
  d->nextPage = [raw] { return raw->newPage(); };
  d->device = raw;
  d->owned = std::move(pdf);
  d->path = path;
  return std::make_unique<PageOutput>(std::move(d));
}
}  // namespace

std::unique_ptr<PageOutput> openSheetPdf(const std::string& path, const Paper& paper, const std::string& title) {
  auto d = std::make_unique<PageOutput::Impl>();
  auto pdf = std::make_unique<QPdfWriter>(QString::fromStdString(path));
  // At 96 dpi one device dot is one canvas pixel, so scale stays 1.
  pdf->setResolution(static_cast<int>(kCanvasDpi));
  // The sheet as it lies: a landscape sheet is written as a page wider than high.
  pdf->setPageLayout(sheetLayout(paper));
  pdf->setTitle(QString::fromStdString(title));
  pdf->setCreator(QString::fromStdString(pdfCreator()));
  const QRect paint = pdf->pageLayout().paintRectPixels(static_cast<int>(kCanvasDpi));
  d->printable = QRectF(0, 0, paint.width(), paint.height());
  d->margins = pdf->pageLayout().marginsPixels(static_cast<int>(kCanvasDpi));
  d->signs = false;
  d->textLayer = true;
  // The full sheet height in points is the base that addText measures y down from.
  d->sheetHeightPt = pdf->pageLayout().fullRectPoints().height();
  return pdfOutput(std::move(d), std::move(pdf), path);
}

std::unique_ptr<PageOutput> openSheetImage(const std::string& path, const Paper& paper, double dpi) {
  const double dotsPerMm = dpi / 25.4;
  auto d = std::make_unique<PageOutput::Impl>();
  d->scale = dpi / kCanvasDpi;
  auto img = std::make_unique<QImage>(std::max(1, static_cast<int>(std::lround(paper.width * dotsPerMm))),
                                      std::max(1, static_cast<int>(std::lround(paper.height * dotsPerMm))),
                                      QImage::Format_RGB32);
  // Dots per metre are dpi / 0.0254; 300 dpi gives 11811.
  const int perMeter = static_cast<int>(std::lround(dpi / 0.0254));
  img->setDotsPerMeterX(perMeter);
  img->setDotsPerMeterY(perMeter);
  img->fill(Qt::white);
  // The printable area in whole canvas pixels, as the PDF writer rounds it, so that the picture
  // shows the sheet PDF's page.
  const QPageLayout layout = sheetLayout(paper);
  const QRect paint = layout.paintRectPixels(static_cast<int>(kCanvasDpi));
  const QMargins m = layout.marginsPixels(static_cast<int>(kCanvasDpi));
  // A QImage applies no page layout, so the margins and the printable corner are set explicitly.
  // At 192 dpi, a 25 mm margin is 94 pixels at 96 dpi, so the origin is (188, 188).
  d->margins = QMarginsF(m) * d->scale;
  d->origin = QPointF(paint.topLeft()) * d->scale;
  d->printable = QRectF(0, 0, paint.width() * d->scale, paint.height() * d->scale);
  d->signs = false;
  d->image = img.get();
  d->device = img.get();
  d->owned = std::move(img);
  d->path = path;
  return std::make_unique<PageOutput>(std::move(d));
}

std::unique_ptr<PageOutput> openPdf(const std::string& path, int width, int height, const std::string& title) {
  auto d = std::make_unique<PageOutput::Impl>();
  auto pdf = std::make_unique<QPdfWriter>(QString::fromStdString(path));
  pdf->setResolution(static_cast<int>(kCanvasDpi));
  // The page is width/96 by height/96 inches, and ExactMatch keeps that size rather than a nearby
  // standard one.
  pdf->setPageSize(QPageSize(QSizeF(width / kCanvasDpi, height / kCanvasDpi), QPageSize::Inch,
                             QString(), QPageSize::ExactMatch));
  pdf->setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf->setTitle(QString::fromStdString(title));
  pdf->setCreator(QStringLiteral("墨衡"));
  return pdfOutput(std::move(d), std::move(pdf), path);
}

std::unique_ptr<PageOutput> openSvg(const std::string& path, int width, int height, const std::string& title) {
  auto d = std::make_unique<PageOutput::Impl>();
  auto svg = std::make_unique<QSvgGenerator>();
  svg->setFileName(QString::fromStdString(path));
  svg->setSize(QSize(width, height));
  // Size and viewBox are equal, so one SVG unit is one canvas pixel. No nextPage is set, so a
  // second beginPage fails.
  svg->setViewBox(QRect(0, 0, width, height));
  svg->setResolution(static_cast<int>(kCanvasDpi));
  svg->setTitle(QString::fromStdString(title));
  d->device = svg.get();
  d->owned = std::move(svg);
  d->path = path;
  return std::make_unique<PageOutput>(std::move(d));
}

std::unique_ptr<PageOutput> openImage(const std::string& path, int width, int height, double dpi) {
  auto d = std::make_unique<PageOutput::Impl>();
  d->scale = dpi / kCanvasDpi;
  // Each side is rounded, with a minimum of 1 pixel.
  auto img = std::make_unique<QImage>(std::max(1, static_cast<int>(std::lround(width * d->scale))),
                                      std::max(1, static_cast<int>(std::lround(height * d->scale))),
                                      QImage::Format_RGB32);
  const int perMeter = static_cast<int>(std::lround(dpi / 0.0254));
  img->setDotsPerMeterX(perMeter);
  img->setDotsPerMeterY(perMeter);
  img->fill(Qt::white);
  d->image = img.get();
  d->device = img.get();
  d->owned = std::move(img);
  d->path = path;
  return std::make_unique<PageOutput>(std::move(d));
}

std::unique_ptr<PageOutput> pagedOutput(QPagedPaintDevice& device, int width) {
  auto d = std::make_unique<PageOutput::Impl>();
  const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
  // The canvas width is fitted to the printable width; 4800 dots across for an 800-pixel canvas
  // gives scale 6.
  d->scale = width > 0 ? paint.width() / static_cast<double>(width) : 1.0;
  // The painter of a paged device starts at the printable area's corner already.
  d->origin = QPointF(0, 0);
  d->device = &device;
  // This captures the device by reference, so the device must outlive the output.
  d->nextPage = [&device] { return device.newPage(); };
  return std::make_unique<PageOutput>(std::move(d));
}

std::unique_ptr<PageOutput> sheetOutput(QPagedPaintDevice& device) {
  auto d = std::make_unique<PageOutput::Impl>();
  const int dpi = device.logicalDpiX();
  const QRect paint = device.pageLayout().paintRectPixels(dpi);
  // The scale does not depend on the page; at 600 dpi it is 6.25 dots per canvas pixel.
  d->scale = dpi / kCanvasDpi;
  // The painter of a paged device starts at the printable area's corner already.
  d->printable = QRectF(0, 0, paint.width(), paint.height());
  d->margins = device.pageLayout().marginsPixels(dpi);
  d->signs = false;
  d->device = &device;
  d->nextPage = [&device] { return device.newPage(); };
  return std::make_unique<PageOutput>(std::move(d));
}

QPainter* mirrorPainter(PageOutput& out) {
  auto& d = out.impl();
  // This is null before beginPage succeeds and after finish ends the painter.
  return d.pages > 0 && d.painter.isActive() ? &d.painter : nullptr;
}

}  // namespace mh
