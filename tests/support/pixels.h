// Pixel probes and the marked hint pages that the window and input-method tests share.
#pragma once
#include "platform/surface.h"

#include <QImage>
#include <QPainter>
#include <QString>

namespace mh::testing {

// A marked hint page for a letter is white with a black 8 x 8 square at y 100 whose x tells the
// letter (z first, then a to y).
inline int markX(char letter) { return letter == 'z' ? 4 : 4 + 9 * (letter - 'a' + 1); }

// Writes the marked hint page of a letter as the JPEG the editor reads.
inline bool writeMarkedHint(const QString& path, char letter) {
  QImage img(250, 250, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter(&img).fillRect(markX(letter), 100, 8, 8, Qt::black);
  return img.save(path, "JPEG", 95);
}

// The pixel is darker than mid grey.
inline bool dark(const Surface& s, int x, int y) { return (s.pixel(x, y) & 0xFF) < 0x80; }

// Some pixel of the rectangle [x0, x1) × [y0, y1) is not white.
inline bool inked(const Surface& s, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (s.pixel(x, y) != kWhite) return true;
  return false;
}

}  // namespace mh::testing
