// Outline construction for the bar, ring, hooked ring, spiral, wave, star and polygon ring.
#include "strokes/construct.h"

#include <cmath>

namespace mh {

namespace strokes {
namespace {

constexpr double kCentre = 350;

// Bar "!": a rectangle whose diagonals have length 2r, turned by d2 x 18 degrees.
void bar(const Descriptor& d, Slots& s) {
  const double theta = d.digit(2) * kPi * 18 / 180;
  const int d3 = d.digit(3) == 0 ? 5 : d.digit(3);
  const double c = 70.0 * d3;
  const int w = d.digit(4) == 0 ? 1 : d.digit(4);
  const int l = d.digit(5) == 0 ? 9 : d.digit(5);
  const double h = std::atan(static_cast<double>(w) / l / 2);
  double r = 33.0 * l;
  double cx = kCentre, cy = c;
  if (theta > 0) {
    r = r / std::sin(theta);
    cx = c;
    cy = kCentre;
  }
  s.pushPolar(cx, cy, r, theta - h);
  s.pushPolar(cx, cy, r, theta + h);
  s.pushPolar(cx, cy, r, kPi + theta - h);
  s.pushPolar(cx, cy, r, kPi + theta + h);
  s.push(s.get(0));
}

// Ring "@" with d2 = 0 to 5: outer circle forwards, inner circle backwards (or a solid dot).
// The plain ring turns with y growing downwards, which only reverses its direction of travel.
void ring(const Descriptor& d, Slots& s) {
  const int d2 = d.digit(2);
  const double R = 50.0 * d2 + 50;
  for (int i = 0; i <= 71; ++i) {
    const double a = kPi * i / 35;
    s.push(kCentre + R * std::cos(a), kCentre + R * std::sin(a));
  }
  int t = d.digit(3);
  if (t == 0 && d2 != 0) t = 1;
  if (t > 0) {
    const double R2 = R - 25.0 * t;
    for (int i = 0; i <= 71; ++i) {
      const double a = kPi * (72 - i) / 35;
      s.push(kCentre + R2 * std::cos(a), kCentre + R2 * std::sin(a));
    }
  }
  s.push(s.get(0));
}

// Hooked ring "@" with d2 = 6 to 9: an open ring, or with d3 = 9 a half ring with two arms.
void hookedRing(const Descriptor& d, Slots& s) {
  const int k = d.digit(2) - 6;
  const int d3 = d.digit(3), d4 = d.digit(4), d5 = d.digit(5), d6 = d.digit(6);
  const int g = 90 * k - 5 * d6;  // degrees: the middle of the opening
  int start = 0, end = 0;
  if (d3 == 9) {
    start = 90 + 90 * k;
    end = 270 + 90 * k;
  } else {
    start = g + 15 * d3;
    end = g + 360 - 15 * d3;
  }
  const double ri = 300 - 33.3 * d4;
  const double gr = g * kPi / 180;
  const double cx = kCentre + 30.0 * d5 * std::cos(gr);
  const double cy = kCentre - 30.0 * d5 * std::sin(gr);
  for (int a = start; a <= end; a += 5) s.pushPolar(kCentre, kCentre, 300, a * kPi / 180);
  for (int a = end; a >= start; a -= 5) s.pushPolar(cx, cy, ri, a * kPi / 180);
  s.push(s.get(0));
  if (d3 != 9) return;

  // The two straight arms, each a closed rectangle after the ring's closing slot.
  double arm[10][2] = {{350, 50},       {650, 50},       {650, 350 - ri}, {350, 350 - ri},
                       {350, 50},       {350, 650},      {650, 650},      {650, 350 + ri},
                       {350, 350 + ri}, {350, 650}};
  if (k == 1 || k == 2)
    for (int i : {1, 2, 6, 7}) arm[i][0] = 50;
  for (auto& p : arm) {
    if (k == 1 || k == 3) s.push(p[1], p[0]);
    else s.push(p[0], p[1]);
  }
  s.push(s.get(0));
}

// Spiral "&": a band wound outwards from the centre, circular or with d2 corners per turn.
// d3 = 0 would make a band of no width and divide by zero: it builds nothing.
void spiral(const Descriptor& d, Slots& s) {
  const int d2 = d.digit(2), d3 = d.digit(3), d4 = d.digit(4);
  if (d3 == 0) return;
  const int first = d2 == 1 || d2 == 2 ? 15 : 0;  // the start block
  const double hand = d2 == 1 ? 1 : -1;
  const int N = d2 <= 2 ? 30 : d2;
  const double b = 15.0 * d3;
  const double alpha = d4 * kPi / 4;
  const double delta = 2 * kPi / N;
  long long last = first + static_cast<long long>(std::floor(125.0 * N / b));
  if (last > 138) last = 138;
  auto point = [&](long long slot, long long step, double r) {
    const double a = alpha + delta * static_cast<double>(step);
    s.set(slot, kCentre + hand * r * std::cos(a), kCentre - r * std::sin(a));
  };

  if (first == 15)
    for (int i = 0; i <= 15; ++i) point(i, 15 + i, b);  // half circle up to the spiral's start
  double r = b;
  for (long long i = 0; i <= last - first; ++i) {
    point(first + i, i, r);
    r = r + 2 * b / N;
    if (r > 300) {
      last = first + i;
      break;
    }
  }
  r = r - b;
  for (long long i = last - first; i >= first; --i) {
    r = r - 2 * b / N;
    point(2 * last - first - i + 1, i, r);
  }
  // With the start block the inward edge ends on the point of slot 0 itself.
  if (first == 0) s.put(2 * (last - first) + 2, s.get(0));
}

// Wave "$": a band of d2 whole waves, lying or standing.
void wave(const Descriptor& d, Slots& s) {
  const int f = d.digit(2) == 0 ? 1 : d.digit(2);
  const double a = 30.0 * (d.digit(3) == 0 ? 9 : d.digit(3));
  const int hw = 30 * (d.digit(4) == 0 ? 1 : d.digit(4));
  const bool upright = d.digit(5) != 0;
  const double phi = f * kPi / 60;
  for (int i = 0; i <= 120; ++i) {
    const double across = kCentre - a * std::sin(phi * i) - hw;
    if (upright) s.set(i, across, 5.0 * i);
    else s.set(i, 5.0 * i, across);
  }
  for (int i = 121; i <= 241; ++i) {
    const PointI p = s.get(241 - i);
    if (upright) s.put(i, PointI{p.x + 2 * hw, p.y});
    else s.put(i, PointI{p.x, p.y + 2 * hw});
  }
  s.put(242, s.get(0));
}

// Star "#" with d4 = 0: n outer corners at radius 300 and n inner corners at radius 30 x d3.
void star(const Descriptor& d, Slots& s, int n, double rho) {
  const double q = 30.0 * d.digit(3);
  for (int i = 0; i <= n; ++i) {
    const double a = kPi / 2 + rho + 2 * kPi * i / n;
    s.pushPolar(kCentre, kCentre, 300, a);
    s.pushPolar(kCentre, kCentre, q, a + kPi / n);
  }
  s.push(s.get(0));
}

// Polygon ring "#" with d4 > 0: bands joining every corner to the m-th corner after it, as one
// loop or as m separate loops chained through their first points.
// A corner step of 0 would divide by zero: it builds nothing.
void polygonRing(const Descriptor& d, Slots& s, int n, double rho) {
  const int m = d.digit(3), d4 = d.digit(4);
  if (m == 0) return;
  double Ro = 300, Ri = 300 - 33.333333 * d4;
  if (n == 3) {
    Ro = 360;
    Ri = 360 - 40.0 * d4;
  }
  const int L = n % m == 0 ? m : 1;
  const int p = n / L;
  const double sigma = 2 * kPi * m / n;
  for (int j = 0; j < L; ++j) {
    double a = kPi / 2 + rho + 2 * kPi * j / n;
    for (int i = 0; i <= p; ++i) {
      s.pushPolar(kCentre, kCentre, Ro, a);
      a = a + sigma;
    }
    a = a - sigma;
    for (int i = p; i >= 0; --i) {
      s.pushPolar(kCentre, kCentre, Ri, a);
      a = a - sigma;
    }
    s.push(s.get(static_cast<long long>(j) * (2 * p + 3)));
  }
  for (int j = L - 1; j >= 0; --j) s.push(s.get(static_cast<long long>(j) * (2 * p + 3)));
}

void starOrRing(const Descriptor& d, Slots& s) {
  const int n = d.digit(2) + 3;
  const double rho = d.digit(5) * kPi * 15 / 180;
  if (d.digit(4) == 0) star(d, s, n, rho);
  else polygonRing(d, s, n, rho);
}

}  // namespace
}  // namespace strokes

Outline buildOutline(const GText& descriptor) {
  using namespace strokes;
  Outline o;
  if (descriptor.empty()) return o;
  // The kind is taken before the blanks are removed: a leading blank draws nothing.
  const char16_t kind = descriptor[0];
  std::u16string_view text(descriptor);
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return o;
  text = text.substr(first, text.find_last_not_of(u' ') - first + 1);
  const Descriptor d{text};
  Slots s(o);
  switch (kind) {
    case u'!': bar(d, s); break;
    case u'@':
      if (d.digit(2) <= 5) ring(d, s);
      else hookedRing(d, s);
      break;
    case u'&': spiral(d, s); break;
    case u'$': wave(d, s); break;
    case u'#': starOrRing(d, s); break;
    case u'%': profileBand(d, s); break;
    case u'~': knotPath(d, s); break;
    default: break;  // "Z" and every other kind: no outline
  }
  return o;
}

Outline buildOutline(std::string_view descriptor) {
  GText text;
  text.reserve(descriptor.size());
  for (char c : descriptor) text.push_back(static_cast<unsigned char>(c));
  return buildOutline(text);
}

}  // namespace mh
