#include "surface_qt.h"

#include "glyph_cache.h"
#include "output_qt.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace mh {

namespace {

constexpr int kDotsPerMeter = 3780;  // 96 dots per inch: 15 points are 20 pixels

QImage blank(int w, int h, const QColor& bg) {
  QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  img.setDotsPerMeterX(kDotsPerMeter);
  img.setDotsPerMeterY(kDotsPerMeter);
  img.fill(bg);
  return img;
}

int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// A fine picture for a canvas of w x h pixels at ratio times the resolution. Its device pixel
// ratio makes a painter on it speak in canvas pixels, and its dots per inch are the canvas's,
// so a font has the same size in canvas pixels on both.
QImage blankFine(int w, int h, double ratio, const QColor& bg) {
  QImage img(std::max(1, static_cast<int>(std::ceil(std::max(w, 1) * ratio))),
             std::max(1, static_cast<int>(std::ceil(std::max(h, 1) * ratio))), QImage::Format_RGB32);
  img.setDotsPerMeterX(kDotsPerMeter);
  img.setDotsPerMeterY(kDotsPerMeter);
  img.setDevicePixelRatio(ratio);
  img.fill(bg);
  return img;
}

// The fine image drawing goes to now, or null: none kept, fine drawing off, or recording.
QImage* fineTarget(Surface::Impl& d) {
  if (d.fineRetained.isNull() || !d.fineOn || d.recording) return nullptr;
  return d.retainedMode ? &d.fineRetained : &d.fineScreen;
}

// The rectangle of fine pixels that covers the canvas pixels x, y, w, h.
QRect fineRect(double ratio, int x, int y, int w, int h) {
  const int x0 = static_cast<int>(std::lround(x * ratio)), y0 = static_cast<int>(std::lround(y * ratio));
  return QRect(x0, y0, static_cast<int>(std::lround((x + w) * ratio)) - x0,
               static_cast<int>(std::lround((y + h) * ratio)) - y0);
}

// A painter on a fine image that speaks in the image's own pixels.
void deviceCoordinates(QPainter& p, double ratio) { p.scale(1 / ratio, 1 / ratio); }
// Widens the rows [top, bottom) noted so far (none while any is false) to take in [t, b).
void widen(bool& any, double& top, double& bottom, double t, double b) {
  top = any ? std::min(top, t) : t;
  bottom = any ? std::max(bottom, b) : b;
  any = true;
}
// A drawing call changed the pixels within [left, right) x [top, bottom): the window repaints
// those.
void changeRect(Surface::Impl& d, double left, double top, double right, double bottom) {
  // Drawing is kept within the limited rows: nothing beyond them changes.
  if (d.limitTop < d.limitBottom) {
    top = std::max(top, static_cast<double>(d.limitTop));
    bottom = std::min(bottom, static_cast<double>(d.limitBottom));
    if (bottom <= top) return;
  }
  bool any = d.rowsChanged;
  widen(any, d.changedLeft, d.changedRight, left, right);
  widen(d.rowsChanged, d.changedTop, d.changedBottom, top, bottom);
}
// Whole rows [top, bottom) changed.
void changeRows(Surface::Impl& d, double top, double bottom) {
  changeRect(d, 0, top, std::numeric_limits<double>::infinity(), bottom);
}
// A call that changed what it may have anywhere: the window repaints the whole picture.
void changeAll(Surface::Impl& d) { d.wholeChanged = true; }
// A drawing call reaches [left, right) x [top, bottom): the window repaints that, and the
// partial layout notes the rows.
void reach(Surface::Impl& d, double left, double top, double right, double bottom) {
  changeRect(d, left, top, right, bottom);
  widen(d.inked, d.inkTop, d.inkBottom, top, bottom);
  if (!d.usedKnown || !(right > left) || !(bottom > top)) return;
  const int rows = static_cast<int>(d.used.size());
  const int first = static_cast<int>(std::max(0.0, std::floor(top)));
  const int last = static_cast<int>(std::min(static_cast<double>(rows), std::ceil(bottom)));
  const int r = static_cast<int>(std::min(static_cast<double>(d.retained.width()), std::ceil(right)));
  for (int y = first; y < last; ++y) d.used[static_cast<size_t>(y)] = std::max(d.used[static_cast<size_t>(y)], r);
}
// The retained image was filled with the background: nothing drawn on it yet.
void usedNothing(Surface::Impl& d) {
  d.used.assign(static_cast<size_t>(d.retained.height()), 0);
  d.usedKnown = true;
  d.usedGround = d.background;
}
// Keeps a painter within the limited rows, if any.
void limit(QPainter& p, const Surface::Impl& d) {
  if (d.limitTop < d.limitBottom) p.setClipRect(QRect(0, d.limitTop, p.device()->width(), d.limitBottom - d.limitTop));
}
// Anti-aliased glyph edges may reach a pixel past the ink box the metrics give.
constexpr double kInkMargin = 2;

}  // namespace

// Where the baseline lies below the top of printed text. A CJK face's ideographic em box runs
// from 0.88 em above the baseline to 0.12 em below it; its ascent is often larger (line gap and
// accents), which would push the glyphs down into the next line of the page. So the em box's top
// is put at the pen, and only a face whose ascent is smaller keeps its ascent.
double baselineOffset(const QFont& font, const QFontMetricsF& fm) {
  const double em = font.pointSizeF() * fm.fontDpi() / 72.0;
  return std::min(fm.ascent(), 0.88 * em);
}

Surface::Surface(int width, int height) : d_(std::make_unique<Impl>()) {
  d_->retained = blank(width, height, d_->background);
  usedNothing(*d_);
  d_->fontName = gbk("宋体");
  d_->font = fontFor(d_->fontName, d_->fontSize);
}

Surface::~Surface() = default;

int Surface::width() const { return d_->retained.width(); }
int Surface::height() const { return d_->retained.height(); }

void Surface::resize(int width, int height) {
  d_->retained = blank(width, height, d_->background);
  usedNothing(*d_);
  d_->retainedMode = true;
  if (d_->ratio != 1) d_->fineRetained = blankFine(width, height, d_->ratio, d_->background);
  d_->fineScreen = QImage();
  changeAll(*d_);
  if (changed) changed();
}

void Surface::setBackground(Rgb c) { d_->background = QColor::fromRgb(c); }

namespace {
// Fills n pixels with c: a ground whose four bytes are alike (white, black) as bytes, which the
// C library fills many at a time.
void fillRow(QRgb* row, int n, QRgb c) {
  if ((c & 0xFF) * 0x01010101u == c) std::memset(row, static_cast<int>(c & 0xFF), static_cast<size_t>(n) * sizeof(QRgb));
  else std::fill_n(row, n, c);
}
// Clears rows [top, bottom) of the retained picture (and of the fine one drawing goes to) as far
// as drawing has reached along each, noting that as changed; false, having done nothing, where
// what the picture holds is not known (a loaded picture, another background, direct drawing).
bool clearUsed(Surface::Impl& d, int top, int bottom) {
  QImage& img = d.retained;
  if (!d.retainedMode || !d.usedKnown || d.usedGround != d.background || img.format() != QImage::Format_RGB32 ||
      d.used.size() != static_cast<size_t>(img.height()))
    return false;
  QImage* fine = fineTarget(d);
  if (fine && fine->format() != QImage::Format_RGB32) return false;
  top = std::clamp(top, 0, img.height());
  bottom = std::clamp(bottom, top, img.height());
  const QRgb ground = d.background.rgb();
  int first = -1, last = -1, widest = 0;
  // Rows by their stride: asking an image for each row would check its sharing every time. Taking
  // its pixels counts as a change of the picture (imageRevision), whatever it held.
  uchar* bits = img.bits();
  const qsizetype stride = img.bytesPerLine();
  uchar* fineBits = fine ? fine->bits() : nullptr;
  const qsizetype fineStride = fine ? fine->bytesPerLine() : 0;
  for (int y = top; y < bottom; ++y) {
    const int w = d.used[static_cast<size_t>(y)];
    if (w <= 0) continue;
    fillRow(reinterpret_cast<QRgb*>(bits + y * stride), w, ground);
    if (fine) {
      // The fine rows and pixels that cover the canvas pixels [0, w) of row y, and a pixel more.
      const QRect f = fineRect(d.ratio, 0, y, std::min(w + 1, img.width()), 1) & fine->rect();
      for (int fy = f.top(); fy <= f.bottom(); ++fy) fillRow(reinterpret_cast<QRgb*>(fineBits + fy * fineStride), f.width(), ground);
    }
    d.used[static_cast<size_t>(y)] = 0;
    if (first < 0) first = y;
    last = y;
    widest = std::max(widest, w);
  }
  if (first >= 0) changeRect(d, 0, first, std::min(widest + 1, img.width()), last + 1);
  return true;
}
}  // namespace

void Surface::clear() {
  if (d_->recording) {
    ++drawCalls;
  } else if (clearUsed(*d_, d_->limitTop < d_->limitBottom ? d_->limitTop : 0,
                       d_->limitTop < d_->limitBottom ? d_->limitBottom : height())) {
    // Only what drawing had reached was filled, and only that is repainted.
  } else if (d_->limitTop < d_->limitBottom) {
    changeRows(*d_, d_->limitTop, d_->limitBottom);
    QImage* fine = fineTarget(*d_);
    for (QImage* img : {&d_->retained, &d_->screen, &d_->fineRetained, &d_->fineScreen}) {
      if (img->isNull() || (img == &d_->screen && d_->retainedMode)) continue;
      if ((img == &d_->fineRetained || img == &d_->fineScreen) && (!fine || (img == &d_->fineScreen && d_->retainedMode)))
        continue;
      QPainter p(img);
      limit(p, *d_);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.fillRect(QRect(0, 0, img->width(), img->height()), d_->background);
    }
  } else {
    changeAll(*d_);
    d_->retained.fill(d_->background);
    usedNothing(*d_);
    if (!d_->retainedMode) d_->screen.fill(d_->background);
    if (QImage* f = fineTarget(*d_)) {
      d_->fineRetained.fill(d_->background);
      if (f != &d_->fineRetained) f->fill(d_->background);
    }
  }
  if (changed) changed();
}

void Surface::setRetained(bool on) {
  if (on == d_->retainedMode) return;
  d_->retainedMode = on;
  // A recording surface draws nothing on the screen image, so it does not need one.
  if (!on && !d_->recording) d_->screen = d_->retained.copy();
  else d_->screen = QImage();
  if (!on && !d_->recording && !d_->fineRetained.isNull()) d_->fineScreen = d_->fineRetained.copy();
  else d_->fineScreen = QImage();
  changeAll(*d_);
  if (changed) changed();
}

bool Surface::retained() const { return d_->retainedMode; }

void Surface::setRecording(bool on) { d_->recording = on; }
bool Surface::recording() const { return d_->recording; }

void Surface::setFontName(const GText& name) {
  d_->fontName = name;
  d_->font = fontFor(name, d_->fontSize);
}
const GText& Surface::fontName() const { return d_->fontName; }
void Surface::setFontSize(double points) {
  d_->fontSize = points;
  d_->font = fontFor(d_->fontName, points);
}
double Surface::fontSize() const { return d_->fontSize; }

namespace {
QImage& target(Surface::Impl& d) { return d.retainedMode ? d.retained : d.screen; }

QString toQString(const GText& text) {
  std::u32string u;
  u.reserve(text.size());
  for (Code c : text) u.push_back(toUnicode(c));
  return QString::fromUcs4(u.data(), static_cast<qsizetype>(u.size()));
}
// The mirror's painter when drawing is mirrored now (retained mode, a page begun), else null.
QPainter* mirrored(Surface::Impl& d) {
  if (!d.retainedMode || !d.mirror) return nullptr;
  return mirrorPainter(*d.mirror);
}

// What a drawing call paints on. Each call's painting is written once, as a function of the
// target; the targets differ in their resolution and in how they take text:
// - Pixels: the canvas's own pixels (the image of the mode: retained or screen), the pictures
//   every golden table and the window at 1x show. One character comes from the glyph cache.
// - Fine: the fine picture of a denser screen, ratio device pixels to a canvas pixel; its painter
//   speaks in canvas pixels (deviceCoordinates switches to its own).
// - Page: the mirror's current page (a print, PDF or SVG page), in canvas pixels mapped by the
//   output; text there stays text, in a font of the same size in canvas pixels.
// A recording surface paints on none of them and counts the call.
enum class Target { Pixels, Fine, Page };

// Paints with paint(painter, target) on every target drawing reaches now: the pixels (unless
// recording, or the caller has put them there itself: pixels false), the fine picture when one
// is kept and drawn, and, when page is true and a page is mirrored, the page (its painter's state
// is kept around the call). The image targets are clipped to the limited rows.
template <typename Paint>
void paintTargets(Surface& s, Surface::Impl& d, bool page, Paint paint, bool pixels = true) {
  if (d.recording) {
    ++s.drawCalls;
  } else if (pixels) {
    QPainter p(&target(d));
    limit(p, d);
    paint(p, Target::Pixels);
  }
  if (QImage* f = fineTarget(d)) {
    QPainter p(f);
    limit(p, d);
    paint(p, Target::Fine);
  }
  if (!page) return;
  if (QPainter* m = mirrored(d)) {
    m->save();
    paint(*m, Target::Page);
    m->restore();
  }
}

// The surface's font for a mirror: the same size in canvas pixels on any device.
QFont mirrorFont(const QFont& font, QPainter& p) {
  QFont f = font;
  f.setPointSizeF(font.pointSizeF() * 96.0 / p.device()->logicalDpiY());
  return f;
}
// The font text is drawn in on a target.
QFont targetFont(const QFont& font, QPainter& p, Target t) { return t == Target::Page ? mirrorFont(font, p) : font; }
// Text at a baseline point on a target: a sign on a page as outlines, so that a sign of the page
// (the paragraph mark) is not part of the text a reader copies or searches.
void paintText(QPainter& p, Target t, const QFont& font, QPointF at, const QString& s, bool sign) {
  if (sign && t == Target::Page) {
    QPainterPath outline;
    outline.addText(at, mirrorFont(font, p), s);
    p.fillPath(outline, Qt::black);
    return;
  }
  p.setFont(targetFont(font, p, t));
  p.setPen(Qt::black);
  p.drawText(at, s);
}
}  // namespace

namespace {
// The smallest rectangle of rows [top, top + before.height()) where image and before differ; an
// empty one when they are the same.
QRect differingPixels(const QImage& image, const QImage& before, int top) {
  const int w = std::min(image.width(), before.width());
  int left = w, right = -1, first = -1, last = -1;
  for (int y = 0; y < before.height() && top + y < image.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(top + y));
    const auto* b = reinterpret_cast<const QRgb*>(before.constScanLine(y));
    if (std::equal(a, a + w, b)) continue;
    int l = 0, r = w - 1;
    while (a[l] == b[l]) ++l;
    while (a[r] == b[r]) --r;
    left = std::min(left, l);
    right = std::max(right, r);
    if (first < 0) first = top + y;
    last = top + y;
  }
  if (first < 0) return {};
  return QRect(QPoint(left, first), QPoint(right, last));
}
}  // namespace

void Surface::beginCompare(int top, int bottom) {
  Impl& d = *d_;
  top = std::clamp(top, 0, height());
  bottom = std::clamp(bottom, top, height());
  if (d.recording || bottom <= top) return;
  if (d.comparing) {
    // More rows compared: the rows added are as they were (drawing has not reached them yet).
    const int oldTop = d.compareTop, oldBottom = d.compareTop + d.compareBefore.height();
    top = std::min(top, oldTop);
    bottom = std::max(bottom, oldBottom);
    if (top == oldTop && bottom == oldBottom) return;
    QImage wider = target(d).copy(0, top, width(), bottom - top);
    QPainter p(&wider);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, oldTop - top, d.compareBefore);
    p.end();
    d.compareBefore = std::move(wider);
    d.compareTop = top;
    return;
  }
  // A page turned changes nearly all of it: comparing would only cost a copy of the page.
  if (3 * (bottom - top) > 2 * height()) return;
  d.comparing = true;
  d.compareTop = top;
  d.compareBefore = target(d).copy(0, top, width(), bottom - top);
  d.notedBefore = {d.rowsChanged, d.wholeChanged, d.changedLeft, d.changedTop, d.changedRight, d.changedBottom};
  d.rowsChanged = d.wholeChanged = false;
}

void Surface::endCompare() {
  Impl& d = *d_;
  if (!d.comparing) return;
  d.comparing = false;
  const QImage before = std::move(d.compareBefore);
  d.compareBefore = QImage();
  const Impl::Noted was = d.notedBefore;
  // Noted within the compared rows only: what differs is the change. Noted beyond them, or all
  // of it: the change stands as noted.
  if (!d.wholeChanged && d.rowsChanged && d.changedTop >= d.compareTop &&
      d.changedBottom <= d.compareTop + before.height() && target(d).width() == before.width()) {
    const QRect diff = differingPixels(target(d), before, d.compareTop);
    d.rowsChanged = false;
    // A pixel's margin for the fine picture, whose edges may fall beside the canvas pixels'.
    if (!diff.isEmpty()) changeRect(d, diff.left() - 1.0, diff.top() - 1.0, diff.right() + 2.0, diff.bottom() + 2.0);
  }
  if (was.whole) d.wholeChanged = true;
  if (was.rows) changeRect(d, was.left, was.top, was.right, was.bottom);
}

void Surface::setMirror(PageOutput* out) { d_->mirror = out; }
PageOutput* Surface::mirror() const { return d_->mirror; }

double Surface::textWidth(const GText& text) const {
  QFontMetricsF fm(d_->font, &d_->retained);
  return fm.horizontalAdvance(toQString(text));
}

void Surface::print(const GText& text, bool newline) { printText(text, newline, false); }

void Surface::printSign(const GText& text) { printText(text, false, true); }

void Surface::printText(const GText& text, bool newline, bool sign) {
  // A recording surface has no screen image; its metrics come from the retained one.
  QImage& img = d_->recording ? d_->retained : target(*d_);
  if (text.size() == 1 && !newline) {
    // One character, as the page prints them: its pixels from the glyph cache, not shaped again;
    // finer targets draw it anew at their resolution (the cache holds canvas pixels).
    GlyphCache& cache = GlyphCache::shared();
    const CachedGlyph& g = cache.glyph(d_->fontName, d_->fontSize, d_->font, img, text[0]);
    const QPointF at(penX, penY + cache.baseline(d_->fontName, d_->fontSize, d_->font, img));
    reach(*d_, at.x() + std::min(g.ink.left(), 0.0) - kInkMargin, at.y() + g.ink.top() - kInkMargin,
          at.x() + std::max(g.ink.right(), g.advance) + kInkMargin, at.y() + g.ink.bottom() + kInkMargin);
    // On the plain background a character seen before is copied from its cell, without a painter.
    const bool copied = !d_->recording && cache.blit(img, g, at, d_->background.rgb(), d_->limitTop, d_->limitBottom);
    paintTargets(
        *this, *d_, true,
        [&](QPainter& p, Target t) {
          if (t == Target::Page && sign && !d_->mirror->showsSigns()) return;
          if (t == Target::Pixels) {
            p.setPen(Qt::black);
            GlyphCache::draw(p, g, at);
          } else {
            paintText(p, t, d_->font, at, g.text, sign);
          }
        },
        !copied);
    penX += g.advance;
    if (changed) changed();
    return;
  }
  const QString s = toQString(text);
  QFontMetricsF fm(d_->font, &img);
  const QPointF at(penX, penY + baselineOffset(d_->font, fm));
  {
    const QRectF ink = fm.boundingRect(s);
    reach(*d_, at.x() + std::min(ink.left(), 0.0) - kInkMargin, at.y() + std::min(ink.top(), -fm.ascent()) - kInkMargin,
          at.x() + std::max(ink.right(), fm.horizontalAdvance(s)) + kInkMargin,
          at.y() + std::max(ink.bottom(), fm.descent()) + kInkMargin);
  }
  paintTargets(*this, *d_, true, [&](QPainter& p, Target t) {
    if (t == Target::Page && sign && !d_->mirror->showsSigns()) return;
    paintText(p, t, d_->font, at, s, sign);
  });
  if (newline) {
    penX = 0;
    penY += fm.height();
  } else {
    penX += fm.horizontalAdvance(s);
  }
  if (changed) changed();
}

void Surface::printCharacter(char32_t c, const std::string& family) {
  QImage& img = d_->recording ? d_->retained : target(*d_);
  QFont font(QString::fromStdString(family));
  font.setPointSizeF(d_->font.pointSizeF());
  const QString s = QString::fromUcs4(&c, 1);
  const QFontMetricsF fm(font, &img);
  const QPointF at(penX, penY + baselineOffset(font, fm));
  {
    const QRectF ink = fm.boundingRect(s);
    reach(*d_, at.x() + std::min(ink.left(), 0.0) - kInkMargin, at.y() + std::min(ink.top(), -fm.ascent()) - kInkMargin,
          at.x() + std::max(ink.right(), fm.horizontalAdvance(s)) + kInkMargin,
          at.y() + std::max(ink.bottom(), fm.descent()) + kInkMargin);
  }
  paintTargets(*this, *d_, true, [&](QPainter& p, Target t) { paintText(p, t, font, at, s, false); });
  if (changed) changed();
}

void Surface::printWithin(const GText& text, double width) {
  QImage& img = d_->recording ? d_->retained : target(*d_);
  double advance = 0;
  // The ink may reach past the advance (a wide serif, an overhang): the glyph's bounds count.
  QRectF ink;
  if (text.size() == 1) {
    const CachedGlyph& g = GlyphCache::shared().glyph(d_->fontName, d_->fontSize, d_->font, img, text[0]);
    advance = g.advance;
    ink = g.ink;
  } else {
    QFontMetricsF fm(d_->font, &img);
    advance = fm.horizontalAdvance(toQString(text));
    ink = fm.boundingRect(toQString(text));
  }
  const double right = std::max(advance, ink.right());
  const double left = std::min(0.0, ink.left());
  if (right - left <= width || width <= 0) {
    print(text, false);
    return;
  }
  const QString s = toQString(text);
  QFontMetricsF fm(d_->font, &img);
  const double base = penY + baselineOffset(d_->font, fm);
  reach(*d_, penX - kInkMargin, base + ink.top() - kInkMargin, penX + width + kInkMargin,
        base + ink.bottom() + kInkMargin);
  // Narrowed to the width, on every target at its own resolution.
  paintTargets(*this, *d_, true, [&](QPainter& p, Target t) {
    p.setFont(targetFont(d_->font, p, t));
    p.setPen(Qt::black);
    if (t != Target::Page) p.setRenderHint(QPainter::Antialiasing);
    p.translate(penX, 0);
    p.scale(width / (right - left), 1.0);
    p.drawText(QPointF(-left, base), s);
  });
  penX += advance;
  if (changed) changed();
}

void Surface::line(double x1, double y1, double x2, double y2, Rgb colour) {
  reach(*d_, std::min(x1, x2) - kInkMargin, std::min(y1, y2) - kInkMargin, std::max(x1, x2) + kInkMargin,
        std::max(y1, y2) + kInkMargin);
  paintTargets(*this, *d_, true, [&](QPainter& p, Target t) {
    // An unsmoothed line of width 1 covers the pixels to the right of and below its path; the
    // same line ratio fine pixels wide covers them when its path runs through their middle.
    if (t == Target::Fine) p.translate(0.5, 0.5);
    p.setPen(QPen(QColor::fromRgb(colour), 1));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
  });
  if (changed) changed();
}

void Surface::copyFrom(const Surface& source, RectI src, RectF dst, RasterOp op) {
  const int x0 = roundEven(dst.x), y0 = roundEven(dst.y);
  const int x1 = roundEven(dst.x + dst.w), y1 = roundEven(dst.y + dst.h);
  const int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  reach(*d_, x0, y0, x1, y1);
  if (op == RasterOp::InvertDest) {
    // The highlight: a page holds no selection, so inverting is not mirrored.
    paintTargets(*this, *d_, false, [&](QPainter& p, Target t) {
      if (t == Target::Fine) deviceCoordinates(p, d_->ratio);
      p.setCompositionMode(QPainter::RasterOp_NotDestination);
      p.fillRect(t == Target::Fine ? fineRect(d_->ratio, x0, y0, w, h) : QRect(x0, y0, w, h), Qt::black);
    });
    if (changed) changed();
    return;
  }
  const Surface::Impl& sd = source.impl();
  const QImage& from = sd.retained;
  const QRect win = QRect(src.x, src.y, src.w, src.h).intersected(from.rect());
  if (win.isEmpty() && !d_->recording) return;
  paintTargets(*this, *d_, true, [&](QPainter& p, Target t) {
    if (t == Target::Page) {
      // The page gets the source window itself, stretched by the device: no resolution is lost
      // to the canvas's pixel grid.
      Surface piece(1, 1);
      piece.impl().retained = from.copy(win).convertToFormat(QImage::Format_RGB32);
      d_->mirror->drawInk(piece, RectF{double(x0), double(y0), double(w), double(h)});
      return;
    }
    // The pixels from the source's pixels; the fine picture from the source's own fine picture
    // where it has one at this ratio, else from its pixels enlarged. Qt's smooth scaling averages
    // areas when it shrinks, so thin strokes stay as grey ink. A source picture held at one byte
    // a pixel is scaled otherwise by Qt: its window is made four bytes a pixel first.
    const QRect to = t == Target::Fine ? fineRect(d_->ratio, x0, y0, w, h) : QRect(x0, y0, w, h);
    QImage part = t == Target::Fine && sd.ratio == d_->ratio && !sd.fineRetained.isNull()
                      ? sd.fineRetained.copy(fineRect(sd.ratio, win.x(), win.y(), win.width(), win.height()))
                      : from.copy(win).convertToFormat(QImage::Format_RGB32);
    if (part.size() != to.size()) part = part.scaled(to.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (t == Target::Fine) {
      part.setDevicePixelRatio(1);
      deviceCoordinates(p, d_->ratio);
    }
    if (op == RasterOp::And) p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawImage(to.topLeft(), part);
  });
  if (changed) changed();
}

void Surface::invertRect(RectF r) {
  // A negative width or height inverts the rectangle on the other side of (x, y).
  QRectF q = QRectF(r.x, r.y, r.w, r.h).normalized();
  RectF n{q.x(), q.y(), q.width(), q.height()};
  copyFrom(*this, RectI{}, n, RasterOp::InvertDest);
}

void Surface::fillRect(RectI r, Rgb colour) {
  reach(*d_, r.x, r.y, r.x + r.w, r.y + r.h);
  paintTargets(*this, *d_, true, [&](QPainter& p, Target t) {
    if (t == Target::Fine) {
      deviceCoordinates(p, d_->ratio);
      p.fillRect(fineRect(d_->ratio, r.x, r.y, r.w, r.h), QColor::fromRgb(colour));
    } else {
      p.fillRect(QRect(r.x, r.y, r.w, r.h), QColor::fromRgb(colour));
    }
  });
  if (changed) changed();
}

void Surface::fillPolygon(const PointI* pts, int n, Rgb colour) {
  if (n < 3) return;
  QPolygon poly(n);
  for (int i = 0; i < n; ++i) poly.setPoint(i, pts[i].x, pts[i].y);
  {
    const QRect box = poly.boundingRect();
    reach(*d_, box.left() - kInkMargin, box.top() - kInkMargin, box.right() + 1 + kInkMargin, box.bottom() + 1 + kInkMargin);
  }
  // Unsmoothed on the images, as the page's device draws it on a page.
  paintTargets(*this, *d_, true, [&](QPainter& p, Target t) {
    if (t != Target::Page) p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(colour));
    p.drawPolygon(poly, Qt::WindingFill);
  });
  if (changed) changed();
}

void Surface::fillPolygonMapped(const PointI* pts, int n, RectF from, RectF to, Rgb colour) {
  if (n < 3 || from.w <= 0 || from.h <= 0) return;
  QPolygon poly(n);
  for (int i = 0; i < n; ++i) poly.setPoint(i, pts[i].x, pts[i].y);
  QTransform map;
  map.translate(to.x, to.y);
  map.scale(to.w / from.w, to.h / from.h);
  map.translate(-from.x, -from.y);
  {
    const QRectF box = map.mapRect(QRectF(poly.boundingRect()));
    reach(*d_, box.left() - kInkMargin, box.top() - kInkMargin, box.right() + 1 + kInkMargin, box.bottom() + 1 + kInkMargin);
  }
  paintTargets(*this, *d_, true, [&](QPainter& p, Target) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(map, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgb(colour));
    p.drawPolygon(poly, Qt::WindingFill);
  });
  if (changed) changed();
}

bool Surface::pictureSize(const std::string& path, int& width, int& height) {
  QImageReader reader(QString::fromStdString(path));
  const QSize size = reader.size();
  if (!reader.canRead() || !size.isValid()) return false;
  width = size.width();
  height = size.height();
  return true;
}

namespace {

bool loadInto(Surface& s, Surface::Impl& d, const std::string& path, bool keepGrey) {
  QImage img(QString::fromStdString(path));
  if (img.isNull()) return false;
  if (!keepGrey || img.format() != QImage::Format_Grayscale8) img = img.convertToFormat(QImage::Format_RGB32);
  img.setDotsPerMeterX(kDotsPerMeter);
  img.setDotsPerMeterY(kDotsPerMeter);
  d.retained = std::move(img);
  d.usedKnown = false;
  d.retainedMode = true;
  d.screen = QImage();
  d.fineScreen = QImage();
  if (d.ratio != 1) {
    d.fineRetained = blankFine(s.width(), s.height(), d.ratio, d.background);
    QPainter p(&d.fineRetained);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, s.width(), s.height()), d.retained.convertToFormat(QImage::Format_RGB32));
  }
  changeAll(d);
  if (s.changed) s.changed();
  return true;
}

}  // namespace

bool Surface::loadPicture(const std::string& path) { return loadInto(*this, *d_, path, false); }
bool Surface::loadSourcePicture(const std::string& path) { return loadInto(*this, *d_, path, true); }

bool Surface::savePng(const std::string& path) const {
  return screenImage(*this).save(QString::fromStdString(path), "PNG");
}

Rgb Surface::pixel(int x, int y) const {
  if (!d_->retained.valid(x, y)) return kWhite;
  return d_->retained.pixel(x, y) & 0xFFFFFF;
}

Rgb Surface::screenPixel(int x, int y) const {
  const QImage& img = screenImage(*this);
  if (!img.valid(x, y)) return kWhite;
  return img.pixel(x, y) & 0xFFFFFF;
}

void Surface::setPixelRatio(double ratio) {
  if (!(ratio > 0)) ratio = 1;
  d_->ratio = ratio;
  ++d_->ratioChanges;
  d_->fineScreen = QImage();
  if (ratio == 1) {
    d_->fineRetained = QImage();
  } else {
    // A fine picture begins as the surface's pixels enlarged; what is drawn from now on is fine.
    // Enlarging blurs each row into its neighbours: the next clearing fills the whole picture.
    d_->usedKnown = false;
    d_->fineRetained = blankFine(width(), height(), ratio, d_->background);
    QPainter p(&d_->fineRetained);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(0, 0, width(), height()), d_->retained);
    if (!d_->retainedMode && !d_->recording) {
      d_->fineScreen = blankFine(width(), height(), ratio, d_->background);
      QPainter q(&d_->fineScreen);
      q.setRenderHint(QPainter::SmoothPixmapTransform);
      q.drawImage(QRectF(0, 0, width(), height()), d_->screen);
    }
  }
  changeAll(*d_);
  if (changed) changed();
}

double Surface::pixelRatio() const { return d_->ratio; }

void Surface::setFineDrawing(bool on) { d_->fineOn = on; }
bool Surface::fineDrawing() const { return d_->fineOn; }

void Surface::drawFine(const Surface& picture, RectF dst) {
  if (d_->fineRetained.isNull() || d_->recording) return;
  QImage& f = d_->retainedMode ? d_->fineRetained : d_->fineScreen;
  const double k = d_->ratio;
  // The picture keeps its size where it fits the box: it is already at the fine resolution.
  const int x0 = roundEven(dst.x * k), y0 = roundEven(dst.y * k);
  const int w = roundEven(dst.w * k), h = roundEven(dst.h * k);
  if (w <= 0 || h <= 0) return;
  reach(*d_, dst.x - 1, dst.y, dst.x + dst.w + 1, dst.y + dst.h);
  QImage part = picture.impl().retained.convertToFormat(QImage::Format_RGB32);
  if (part.width() != w || part.height() != h)
    part = part.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  part.setDevicePixelRatio(1);
  QPainter p(&f);
  limit(p, *d_);
  deviceCoordinates(p, k);
  p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  p.drawImage(QPoint(x0, y0), part);
  if (changed) changed();
}

Rgb Surface::finePixel(int x, int y) const {
  const QImage& img = fineScreenImage(*this);
  if (!img.valid(x, y)) return kWhite;
  return img.pixel(x, y) & 0xFFFFFF;
}

void Surface::setPointer(Pointer p) {
  if (p == d_->pointer) return;
  d_->pointer = p;
  if (pointerChanged) pointerChanged(p);
}
Pointer Surface::pointer() const { return d_->pointer; }

}  // namespace mh
