#include "glyph_cache.h"

#include "surface_qt.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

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
  return f.glyphs.emplace(c, std::move(g)).first->second;
}

void GlyphCache::draw(QPainter& p, const CachedGlyph& g, QPointF origin) {
  for (const QGlyphRun& run : g.runs) p.drawGlyphRun(origin, run);
}

}  // namespace mh
