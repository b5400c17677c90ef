// Outline construction for the knot path "~" and the profile band "%".
#include "strokes/construct.h"

#include <array>
#include <cmath>

namespace mh::strokes {

namespace {

constexpr PointI kBreak{-10000, -10000};  // a lifted pen between two sub-strokes
constexpr PointI kGap{-100, -100};        // interpolated points of a segment across a break

bool isBreak(PointI p) { return p.y == kBreak.y; }

// The grid point a knot character names: seven columns of eight rows.
bool knotPoint(char16_t c, PointI& p) {
  static constexpr struct { char16_t first; int x; } columns[] = {
      {u'1', 50}, {u'A', 150}, {u'I', 250}, {u'Q', 350}, {u'a', 450}, {u'i', 550}, {u'q', 650}};
  for (const auto& col : columns) {
    if (c >= col.first && c < col.first + 8) {
      const int row = c - col.first + 1;
      p = PointI{col.x, 86 * row - 36};
      return true;
    }
  }
  return false;
}

// The interpolated point j tenths (or twentieths) of the way from a to b: the difference is
// taken in integers, the result rounded.
PointI between(PointI a, PointI b, int j, int parts) {
  return PointI{roundCoord(a.x + static_cast<double>(b.x - a.x) * j / parts),
                roundCoord(a.y + static_cast<double>(b.y - a.y) * j / parts)};
}

}  // namespace

// Knot path "~": a polyline through grid points widened into a band, slots 0 to 10n holding the
// left edge and 10n + 1 to 20n the right edge backwards.
void knotPath(const Descriptor& d, Slots& s) {
  const int W = d.digit(2);
  const int sg = W > 0 ? 1 : 0;
  long long n = static_cast<long long>(d.length()) - 2 - sg;
  if (n > 13 - sg) n = 13 - sg;
  // No knot character at all: nothing to draw.
  if (n < 0) return;

  for (long long k = 0; k <= n; ++k) {
    const char16_t c = d.at(static_cast<std::size_t>(2 + sg + k));
    PointI p;
    if (knotPoint(c, p)) s.put(10 * k, p);
    else if (c == u'0' && k >= 2) s.put(10 * k, kBreak);
  }

  for (long long k = 0; k < n; ++k) {
    const PointI a = s.get(10 * k), b = s.get(10 * k + 10);
    for (int j = 1; j <= 9; ++j) {
      if (k >= 2 && (isBreak(a) || isBreak(b))) s.put(10 * k + j, kGap);
      else s.put(10 * k + j, between(a, b, j, 10));
    }
  }

  const double w = W <= 4 ? 15.0 * (W + 1) : 15.0 * (W - 4);
  const long long n10 = 10 * n, n20 = 20 * n;
  for (long long i = 0; i < n10; ++i) {
    const PointI c = s.get(i), next = s.get(i + 1);
    if (i > 0 && (c.x < 0 || next.x < 0)) {
      // Across a break the band collapses onto the knot on this side of it.
      const long long k0 = 10 * (i / 10);
      const PointI onto = isBreak(s.get(k0 + 10)) ? s.get(k0) : s.get(k0 + 10);
      s.put(i, onto);
      s.put(n20 - i, onto);
      continue;
    }
    const int dx = next.x - c.x, dy = next.y - c.y;
    double theta = kPi;
    if (dx != 0) {
      theta = std::atan(static_cast<double>(dy) / dx) + kPi / 2;
      if (dx < 0) theta = theta + kPi;
    }
    const double ox = w * std::cos(theta), oy = w * std::sin(theta);
    s.set(n20 - i, c.x + ox, c.y + oy);
    s.set(i, c.x - ox, c.y - oy);
    if (i == n10 - 1) {
      // The end knot is offset along the last segment's normal.
      const PointI e = s.get(n10);
      s.set(n20 - i, e.x + ox, e.y + oy);
      s.set(n10, e.x - ox, e.y - oy);
    }
  }

  if (W <= 4) {
    // Smoothing: each slot from 3 to 20n - 4 becomes the average of the seven slots around it,
    // all taken as they were before smoothing began.
    std::array<PointI, kSlotCount> before;
    for (long long i = 0; i <= n20 && i < kSlotCount; ++i) before[static_cast<std::size_t>(i)] = s.get(i);
    for (long long i = 3; i <= n20 - 4; ++i) {
      long long sx = 0, sy = 0;
      for (long long j = i - 3; j <= i + 3; ++j) {
        sx += before[static_cast<std::size_t>(j)].x;
        sy += before[static_cast<std::size_t>(j)].y;
      }
      s.set(i, static_cast<double>(sx) / 7, static_cast<double>(sy) / 7);
    }
  }
  s.put(n20 + 1, s.get(0));
}

// Profile band "%": upper edge from x = 50 to 650, down the right end, lower edge back, up the
// left end; five control heights per edge, optionally smoothed, optionally stood up.
void profileBand(const Descriptor& d, Slots& s) {
  const int mode = d.digit(2);
  std::array<PointI, 201> v{};
  for (int i = 0; i <= 80; ++i) {
    const int x = roundCoord(50 + 7.5 * i);
    v[i].x = x;
    v[180 - i].x = x;
  }
  for (int i = 80; i <= 100; ++i) v[i].x = 650;
  for (int i = 180; i <= 200; ++i) v[i].x = 50;
  for (int i = 0; i <= 4; ++i) {
    v[20 * i].y = 60 * d.digit(static_cast<std::size_t>(2 * i + 3)) + 50;
    v[180 - 20 * i].y = 60 * d.digit(static_cast<std::size_t>(2 * i + 4)) + 50;
  }
  v[200] = v[0];
  for (int i = 0; i <= 180; i += 20)
    for (int j = 1; j <= 19; ++j) v[i + j].y = between(v[i], v[i + 20], j, 20).y;

  if (mode < 6) {
    // Slots 0 to 199 form a closed loop for the running window of eleven.
    const int first = mode <= 1 ? 0 : mode <= 3 ? 0 : 100;
    const int lastSlot = mode <= 1 ? 200 : mode <= 3 ? 100 : 200;
    auto wrap = [](int i) { return i < 0 ? i + 200 : i > 199 ? i - 200 : i; };
    std::array<PointI, 11> window;
    long long sx = 0, sy = 0;
    for (int j = 0; j < 11; ++j) {
      window[j] = v[wrap(first - 5 + j)];
      sx += window[j].x;
      sy += window[j].y;
    }
    int oldest = 0;
    for (int i = first; i <= lastSlot; ++i) {
      v[i] = PointI{roundCoord(static_cast<double>(sx) / 11), roundCoord(static_cast<double>(sy) / 11)};
      sx -= window[oldest].x;
      sy -= window[oldest].y;
      window[oldest] = v[wrap(i + 6)];
      sx += window[oldest].x;
      sy += window[oldest].y;
      oldest = (oldest + 1) % 11;
    }
  }
  v[200] = v[0];
  const bool upright = mode % 2 == 1;
  for (int i = 0; i <= 200; ++i) {
    if (upright) s.put(i, PointI{v[i].y, v[i].x});
    else s.put(i, v[i]);
  }
}

}  // namespace mh::strokes
