// Working parts shared by the outline constructions (outline.cpp, paths.cpp). Not for callers
// outside strokes/.
#pragma once
#include "strokes/outline.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

namespace mh::strokes {

// The value of pi used in every angle and every conversion from degrees.
constexpr double kPi = 3.1415926535;

// A descriptor after its kind has been read and its surrounding blanks removed.
struct Descriptor {
  std::u16string_view text;  // without surrounding blanks

  std::size_t length() const { return text.size(); }
  // The character at a 1-based position; 0 beyond the end.
  char16_t at(std::size_t pos) const { return pos >= 1 && pos <= text.size() ? text[pos - 1] : 0; }
  // The digit at a 1-based position: "0" to "9" give 0 to 9, anything else (and a position
  // beyond the end) gives 0.
  int digit(std::size_t pos) const {
    const char16_t c = at(pos);
    return c >= u'0' && c <= u'9' ? c - u'0' : 0;
  }
};

// Rounds a coordinate to the nearest integer, a tie going to the even neighbour. Values beyond
// the 32-bit range are clamped (no construction comes near them).
inline int roundCoord(double v) {
  if (!(v == v)) return 0;
  constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  if (v <= lo) return std::numeric_limits<int>::min();
  if (v >= hi) return std::numeric_limits<int>::max();
  return static_cast<int>(std::nearbyint(v));
}

// Guarded access to the vertex list. A write outside slots 0 to 280 is refused and counted; a
// read outside gives (0, 0).
class Slots {
 public:
  explicit Slots(Outline& o) : o_(o) {}

  void put(long long i, PointI p) {
    if (i < 0 || i >= kSlotCount) {
      ++o_.refused;
      return;
    }
    o_.vertex[static_cast<std::size_t>(i)] = p;
    if (i > o_.last) o_.last = static_cast<int>(i);
  }
  void set(long long i, double x, double y) { put(i, PointI{roundCoord(x), roundCoord(y)}); }
  PointI get(long long i) const {
    return i < 0 || i >= kSlotCount ? PointI{} : o_.vertex[static_cast<std::size_t>(i)];
  }

  // Sequential writing from slot 0 upwards.
  void push(PointI p) { put(next++, p); }
  void push(double x, double y) { set(next++, x, y); }
  // The point at angle a (radians, counter-clockwise on screen) and distance r from (cx, cy).
  void pushPolar(double cx, double cy, double r, double a) {
    push(cx + r * std::cos(a), cy - r * std::sin(a));
  }

  long long next = 0;

 private:
  Outline& o_;
};

// The two path kinds.
void knotPath(const Descriptor& d, Slots& s);
void profileBand(const Descriptor& d, Slots& s);

}  // namespace mh::strokes
