// Printed characters kept once shaped: for each font (name, size, device resolution) and
// character, the glyph runs the text layout makes of it, its advance, its ink box and where its
// baseline lies. Printing a cached character draws its glyph runs, which the paint engine turns
// into the same pixels as drawing the text; only the shaping and the metrics are saved.
#pragma once
#include "gbk.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <unordered_map>

class QPaintDevice;
class QPainter;

namespace mh {

struct CachedGlyph {
  QString text;              // the character as Unicode
  QList<QGlyphRun> runs;     // positions relative to the baseline origin
  double advance = 0;        // the pen's advance
  QRectF ink;                // ink box relative to the baseline origin
};

class GlyphCache {
 public:
  // The glyph of one character in the font that fontFor(name, points) gives, laid out for the
  // resolution of device.
  const CachedGlyph& glyph(const GText& name, double points, const QFont& font, const QPaintDevice& device, Code c);
  // Where the baseline lies below the top of the printed text (see baselineOffset) for that font.
  double baseline(const GText& name, double points, const QFont& font, const QPaintDevice& device);

  // Draws a glyph with its baseline origin at `origin` in the painter's pen colour.
  static void draw(QPainter& p, const CachedGlyph& g, QPointF origin);

  // The cache the surfaces share (the program draws on one thread).
  static GlyphCache& shared();

 private:
  struct FontKey {
    GText name;
    double points = 0;
    int dpiX = 0, dpiY = 0;
    bool operator==(const FontKey&) const = default;
  };
  struct FontKeyHash {
    size_t operator()(const FontKey& k) const;
  };
  struct FontGlyphs {
    QFont font;
    double baseline = 0;
    std::unordered_map<Code, CachedGlyph> glyphs;
  };
  FontGlyphs& fontGlyphs(const GText& name, double points, const QFont& font, const QPaintDevice& device);

  std::unordered_map<FontKey, std::unique_ptr<FontGlyphs>, FontKeyHash> fonts_;
  FontGlyphs* last_ = nullptr;  // the font of the latest look-up, tried first
  FontKey lastKey_;
  size_t count_ = 0;
};

}  // namespace mh
