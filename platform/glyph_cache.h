// Printed characters kept once shaped: for each font (name, size, device resolution) and
// character, the glyph runs the text layout makes of it, its advance, its ink box and where its
// baseline lies. Printing a cached character draws its glyph runs, which the paint engine turns
// into the same pixels as drawing the text; only the shaping and the metrics are saved.
#pragma once
#include "gbk.h"

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class QPaintDevice;
class QPainter;

namespace mh {

// A glyph drawn once in black on a plain background at one phase of the pen (its origin's
// fraction of a pixel, in the 64ths the paint engine places glyphs in): the pixels drawing it
// there makes, around its ink with a margin the ink
// does not reach, and in each row the run of pixels its ink touches. Copied onto a page where
// every pixel of those runs is still that background, it leaves the pixels drawing the glyph
// would, at a fraction of the cost; the pixels around the runs drawing leaves alone.
struct GlyphCell {
  int phaseX = 0, phaseY = 0;  // 64ths of a pixel
  QRgb background = 0;
  QPoint offset;  // the cell's top-left from the origin's whole pixel
  QImage pixels;  // grey at one byte a pixel where drawing made only greys; null: the ink
                  // reached the margin, so the glyph is always drawn
  std::vector<std::pair<short, short>> runs;  // each row's first and last inked column; empty: first > last
};

struct CachedGlyph {
  QString text;              // the character as Unicode
  QList<QGlyphRun> runs;     // positions relative to the baseline origin
  double advance = 0;        // the pen's advance
  QRectF ink;                // ink box relative to the baseline origin
  // Cells are made for a glyph printed more than once (the first print draws it, so a page of
  // new characters costs no more than drawing them), a few phases each.
  mutable int printed = 0;
  mutable std::vector<GlyphCell> cells;
  mutable unsigned long long usedAt = 0;  // when a cell of it was last looked for
  const void* font = nullptr;  // the cache's entry for the font it belongs to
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
  // Puts the glyph with its baseline origin at `origin` on a 32-bit image in black, within the
  // rows [top, bottom), by copying its cell for that phase and background: the pixels a painter
  // clipped to those rows would draw. Only where every pixel the cell covers is still the
  // background; false, with nothing changed, otherwise or while the glyph has no cell.
  bool blit(QImage& img, const CachedGlyph& g, QPointF origin, QRgb background, int top, int bottom);

  // The cache the surfaces share (the program draws on one thread).
  static GlyphCache& shared();

  // The memory all cells together may hold; past it the cells printed longest ago go.
  void setCellBudget(size_t bytes);
  size_t cellBytes() const;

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
    size_t cellBytes = 0;  // held by its glyphs' cells
  };
  FontGlyphs& fontGlyphs(const GText& name, double points, const QFont& font, const QPaintDevice& device);
  void shed(FontGlyphs& font);

  std::unordered_map<FontKey, std::unique_ptr<FontGlyphs>, FontKeyHash> fonts_;
  FontGlyphs* last_ = nullptr;  // the font of the latest look-up, tried first
  FontKey lastKey_;
  size_t count_ = 0;
  size_t cellBudget_ = 16 << 20;  // a few thousand different characters at each phase of the pen
  unsigned long long uses_ = 0;
};

}  // namespace mh
