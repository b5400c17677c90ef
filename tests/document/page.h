// A page without a window whose composition hook records what it was handed.
#pragma once
#include "document/page.h"

#include <vector>

namespace mh::test {

struct HandedChar {
  std::vector<int> elements;
  double curx = 0, cury = 0, lineh = 0, fontSize = 0;
};

struct TestPage : mh::Page {
  std::vector<HandedChar> handed;

  TestPage() {
    setComposition([this](const LayoutState& l, Surface& f) {
      handed.push_back({std::vector<int>(l.hzlist.begin(), l.hzlist.begin() + l.zgnum), l.curx, l.cury, l.lineh,
                        f.fontSize()});
    });
    file.setFontSize(15);
  }
  void layout(const GText& text, int start = 1) {
    doc.doctext = text;
    layOut(start);
  }
  // Stops of a line as (x, pos) pairs, stop 1 first, up to the first stop that does not exist.
  std::vector<std::pair<double, int>> stops(int line) const {
    std::vector<std::pair<double, int>> v;
    for (int c = 1; c < kGridCols && lay.stop(c, line).pos != 0; ++c) v.emplace_back(lay.stop(c, line).x, lay.stop(c, line).pos);
    return v;
  }
  // True when some pixel of the retained image in the rectangle is not white.
  bool inked(int x0, int y0, int x1, int y1) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (file.pixel(x, y) != kWhite) return true;
    return false;
  }
};

constexpr Code M = kMarker;

// Concatenates pieces of text: ASCII literals as codes, Chinese through gbk().
inline GText T(std::initializer_list<GText> parts) {
  GText t;
  for (const auto& p : parts) t += p;
  return t;
}

}  // namespace mh::test
