#include "glyph_cache.h"

#include "surface_qt.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace mh {

namespace {
// Beyond this many glyphs the cache starts afresh rather than grow without bound.
constexpr size_t kMostGlyphs = 200000;
}  // namespace

size_t GlyphCache::FontKeyHash::operator()(const FontKey& k) const {
  size_t h = std::hash<double>()(k.points) ^ (static_cast<size_t>(k.dpiX) << 1) ^ (static_cast<size_t>(k.dpiY) << 17);
  for (Code c : k.name) h = h * 131 + c;
  return h;
}

GlyphCache& GlyphCache::shared() {
  static GlyphCache cache;
  return cache;
}

GlyphCache::FontGlyphs& GlyphCache::fontGlyphs(const GText& name, double points, const QFont& font, const QPaintDevice& device) {
  const int dpiX = device.logicalDpiX(), dpiY = device.logicalDpiY();
  if (last_ && lastKey_.points == points && lastKey_.dpiX == dpiX && lastKey_.dpiY == dpiY && lastKey_.name == name)
    return *last_;
  FontKey key{name, points, dpiX, dpiY};
  auto it = fonts_.find(key);
  if (it == fonts_.end()) {
    auto entry = std::make_unique<FontGlyphs>();
    entry->font = font;
    QFontMetricsF fm(font, const_cast<QPaintDevice*>(&device));
    entry->baseline = baselineOffset(font, fm);
    it = fonts_.emplace(key, std::move(entry)).first;
  }
  last_ = it->second.get();
  lastKey_ = std::move(key);
  return *last_;
}

double GlyphCache::baseline(const GText& name, double points, const QFont& font, const QPaintDevice& device) {
  return fontGlyphs(name, points, font, device).baseline;
}

const CachedGlyph& GlyphCache::glyph(const GText& name, double points, const QFont& font, const QPaintDevice& device, Code c) {
  if (count_ >= kMostGlyphs) {
    fonts_.clear();
    last_ = nullptr;
    count_ = 0;
  }
  FontGlyphs& f = fontGlyphs(name, points, font, device);
  auto it = f.glyphs.find(c);
  if (it != f.glyphs.end()) return it->second;

  CachedGlyph g;
  const char32_t u = toUnicode(c);
  g.text = QString::fromUcs4(&u, 1);
  QPaintDevice* dev = const_cast<QPaintDevice*>(&device);
  QFontMetricsF fm(f.font, dev);
  g.advance = fm.horizontalAdvance(g.text);
  g.ink = fm.boundingRect(g.text);
  // The same shaping that drawing the text does: one line, no wrapping, the device's resolution.
  QTextLayout layout(g.text, f.font, dev);
  layout.setCacheEnabled(true);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (line.isValid()) {
    g.runs = layout.glyphRuns();
    // glyphRuns() places the glyphs on the line's baseline at y = ascent: move them to the origin.
    const double ascent = line.ascent();
    for (QGlyphRun& run : g.runs) {
      QList<QPointF> pos = run.positions();
      for (QPointF& p : pos) p.ry() -= ascent;
      run.setPositions(pos);
    }
  }
  ++count_;
  g.font = &f;
  return f.glyphs.emplace(c, std::move(g)).first->second;
}

void GlyphCache::draw(QPainter& p, const CachedGlyph& g, QPointF origin) {
  for (const QGlyphRun& run : g.runs) p.drawGlyphRun(origin, run);
}

namespace {
// Pixels around the ink box that a cell keeps: anti-aliased edges reach a pixel or two past the
// box the metrics give; a glyph whose ink reaches the cell's outermost pixels gets no cell.
constexpr int kCellMargin = 3;
constexpr size_t kCellPhases = 8;            // cells a glyph keeps (half-width pens take quarters)
constexpr double kLargestCellGlyph = 64;     // pixels

// What a cell holds in memory: its pixels, its runs and itself.
size_t bytesOf(const GlyphCell& cell) {
  return static_cast<size_t>(cell.pixels.sizeInBytes()) + sizeof(GlyphCell) + cell.runs.size() * sizeof(cell.runs[0]);
}

// The glyph drawn in black on the background at the phase, as a cell (null pixels where the
// ink reaches its edge).
GlyphCell makeCell(const CachedGlyph& g, int phaseX, int phaseY, QRgb background) {
  GlyphCell cell{phaseX, phaseY, background, {}, {}, {}};
  // The paint engine draws glyphs of 64 pixels and more as outlines, whose edges can come out a
  // shade different a whole pixel further on: those are always drawn. Smaller ones come from its
  // own glyph pictures, the same at every whole pixel for the same phase.
  for (const QGlyphRun& run : g.runs)
    if (run.rawFont().pixelSize() >= kLargestCellGlyph) return cell;
  const int left = static_cast<int>(std::floor(g.ink.left())) - kCellMargin;
  const int top = static_cast<int>(std::floor(g.ink.top())) - kCellMargin;
  const int right = static_cast<int>(std::ceil(g.ink.right())) + kCellMargin;
  const int bottom = static_cast<int>(std::ceil(g.ink.bottom())) + kCellMargin;
  cell.offset = QPoint(left, top);
  // Drawn on the background and on white: a pixel either drawing changed is touched by the ink.
  auto drawnOn = [&](QRgb ground) {
    QImage img(right - left, bottom - top, QImage::Format_RGB32);
    // The page's resolution: drawing may depend on the device's dots per inch.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(ground);
    QPainter p(&img);
    p.setPen(Qt::black);
    GlyphCache::draw(p, g, QPointF(-left + phaseX / 64.0, -top + phaseY / 64.0));
    return img;
  };
  QImage img = drawnOn(background);
  const QImage onWhite = background == 0xffffffffu ? img : drawnOn(0xffffffffu);
  const int w = img.width(), h = img.height();
  cell.runs.assign(static_cast<size_t>(h), {static_cast<short>(w), static_cast<short>(-1)});
  // Black on white or any grey comes out grey: one byte a pixel holds it (a page of a few
  // thousand different characters at the pen's phases across fits in the budget).
  bool grey = true;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    const auto* white = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
    auto& run = cell.runs[static_cast<size_t>(y)];
    for (int x = 0; x < w; ++x) {
      grey = grey && qRed(row[x]) == qGreen(row[x]) && qGreen(row[x]) == qBlue(row[x]);
      if (row[x] == background && white[x] == 0xffffffffu) continue;
      if (y == 0 || y == h - 1 || x == 0 || x == w - 1) return cell;  // the ink reached the margin
      run.first = static_cast<short>(std::min<int>(run.first, x));
      run.second = static_cast<short>(x);
    }
  }
  if (grey) {
    QImage bytes(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      uchar* out = bytes.scanLine(y);
      for (int x = 0; x < w; ++x) out[x] = static_cast<uchar>(qRed(row[x]));
    }
    cell.pixels = std::move(bytes);
  } else {
    cell.pixels = std::move(img);
  }
  return cell;
}
}  // namespace

void GlyphCache::setCellBudget(size_t bytes) { cellBudget_ = bytes; }

size_t GlyphCache::cellBytes() const {
  size_t held = 0;
  for (const auto& [key, f] : fonts_) held += f->cellBytes;
  return held;
}

void GlyphCache::shed(FontGlyphs& font) {
  // The cells of the glyphs printed longest ago go first, until a quarter of the budget is free:
  // the pages being read keep theirs.
  std::vector<CachedGlyph*> holding;
  for (auto& [code, glyph] : font.glyphs)
    if (!glyph.cells.empty()) holding.push_back(&glyph);
  std::sort(holding.begin(), holding.end(), [](const CachedGlyph* a, const CachedGlyph* b) { return a->usedAt < b->usedAt; });
  for (CachedGlyph* glyph : holding) {
    if (font.cellBytes <= cellBudget_ / 4 * 3) break;
    for (const GlyphCell& cell : glyph->cells) font.cellBytes -= std::min(font.cellBytes, bytesOf(cell));
    glyph->cells.clear();
    glyph->cells.shrink_to_fit();
  }
}

bool GlyphCache::blit(QImage& img, const CachedGlyph& g, QPointF origin, QRgb background, int top, int bottom) {
  if (img.format() != QImage::Format_RGB32 || img.devicePixelRatio() != 1 || g.runs.isEmpty()) return false;
  // The paint engine places a glyph at its position rounded to 64ths of a pixel: the same 64ths
  // a whole pixel further on draw the same pixels there.
  const auto fixedX = static_cast<long long>(std::floor(origin.x() * 64 + 0.5));
  const auto fixedY = static_cast<long long>(std::floor(origin.y() * 64 + 0.5));
  const long long wholeX = fixedX >= 0 ? fixedX / 64 : -((-fixedX + 63) / 64);
  // Down the page the engine puts a glyph on the whole pixel nearest its 64ths: every vertical
  // phase draws the pixels of the nearest whole one, so a cell serves them all.
  const long long nearY = fixedY + 32;
  const long long wholeY = nearY >= 0 ? nearY / 64 : -((-nearY + 63) / 64);
  const int phaseX = static_cast<int>(fixedX - wholeX * 64), phaseY = 0;
  const QRgb bg = background | 0xff000000u;
  const GlyphCell* cell = nullptr;
  for (const GlyphCell& c : g.cells)
    if (c.phaseX == phaseX && c.phaseY == phaseY && c.background == bg) cell = &c;
  if (!cell) {
    if (++g.printed < 2 || g.cells.size() >= kCellPhases) return false;
    // Bounded: past the budget the other fonts' cells go, then the cells of this font's glyphs
    // printed longest ago.
    auto* font = static_cast<FontGlyphs*>(const_cast<void*>(g.font));
    if (!font) return false;
    if (cellBytes() > cellBudget_) {
      for (auto& [key, other] : fonts_) {
        if (other.get() == font || !other->cellBytes) continue;
        for (auto& [code, glyph] : other->glyphs) glyph.cells.clear();
        other->cellBytes = 0;
      }
    }
    if (font->cellBytes > cellBudget_) shed(*font);
    g.cells.push_back(makeCell(g, phaseX, phaseY, bg));
    cell = &g.cells.back();
    font->cellBytes += bytesOf(*cell);
  }
  g.usedAt = ++uses_;
  if (cell->pixels.isNull()) return false;
  const QRect at(static_cast<int>(wholeX) + cell->offset.x(), static_cast<int>(wholeY) + cell->offset.y(),
                 cell->pixels.width(), cell->pixels.height());
  QRect dest = at.intersected(img.rect());
  if (top < bottom) dest = dest.intersected(QRect(0, top, img.width(), bottom - top));
  if (dest.isEmpty()) return true;
  // Each row's inked run, within the page and the rows: [from, to) in page columns.
  auto runOf = [&](int y) {
    const auto& run = cell->runs[static_cast<size_t>(y - at.top())];
    return std::pair<int, int>(std::max(at.left() + run.first, dest.left()), std::min(at.left() + run.second + 1, dest.right() + 1));
  };
  // Rows by their stride: asking the image for each row would check its sharing every time.
  const qsizetype stride = img.bytesPerLine(), cellStride = cell->pixels.bytesPerLine();
  const uchar* cellBits = cell->pixels.constBits();
  auto cellRow = [&](int y) { return reinterpret_cast<const QRgb*>(cellBits + (y - at.top()) * cellStride); };
  {
    const uchar* pageBits = std::as_const(img).constBits();  // read without detaching
    for (int y = dest.top(); y <= dest.bottom(); ++y) {
      const auto [from, to] = runOf(y);
      const auto* row = reinterpret_cast<const QRgb*>(pageBits + y * stride);
      for (int x = from; x < to; ++x)
        if (row[x] != bg) return false;
    }
  }
  uchar* pageBits = img.bits();
  if (cell->pixels.format() == QImage::Format_Grayscale8) {
    for (int y = dest.top(); y <= dest.bottom(); ++y) {
      const auto [from, to] = runOf(y);
      const uchar* grey = cellBits + (y - at.top()) * cellStride + (from - at.left());
      QRgb* out = reinterpret_cast<QRgb*>(pageBits + y * stride) + from;
      for (int x = from; x < to; ++x) *out++ = 0xff000000u | (*grey++ * 0x010101u);
    }
    return true;
  }
  for (int y = dest.top(); y <= dest.bottom(); ++y) {
    const auto [from, to] = runOf(y);
    if (from < to)
      std::copy(cellRow(y) + (from - at.left()), cellRow(y) + (to - at.left()), reinterpret_cast<QRgb*>(pageBits + y * stride) + from);
  }
  return true;
}

}  // namespace mh
