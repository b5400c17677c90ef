// Shape descriptors turned into outlines: the 281-slot vertex list of a stroke.
//
// A shape descriptor is a kind character followed by digits or knot characters ("!", "@5",
// "~2QX0Ai", "%01234567890"). buildOutline reads it and writes the closed outline of the figure
// into the vertex list, in the 700 x 700 glyph space of the canvas file0 (origin top-left,
// y downwards, centre (350, 350)). It is a pure function: no canvas, no state kept between calls.
#pragma once
#include "platform/gbk.h"
#include "platform/surface.h"

#include <array>
#include <string_view>

namespace mh {

// Slots 0 to 280. The fill takes slots 0 to 279 as one polygon of 280 vertices.
constexpr int kSlotCount = 281;
constexpr int kFillVertices = 280;
using VertexList = std::array<PointI, kSlotCount>;

struct Outline {
  // Every slot the construction did not write stays (0, 0). An outline ends with a closing
  // slot equal to slot 0, so the (0, 0) run after it goes to the origin and straight back and
  // encloses nothing.
  VertexList vertex{};
  // The highest slot written; -1 when the descriptor builds nothing.
  int last = -1;
  // Writes refused because they fell outside the list. No descriptor should cause one; the
  // count is kept so that tests and the fuzz target can see the guard was never needed.
  int refused = 0;
};

// The descriptor as the composition grid holds it (GBK codes, one per character).
Outline buildOutline(const GText& descriptor);
// The same for a descriptor of single-byte characters (each byte one character).
Outline buildOutline(std::string_view descriptor);

}  // namespace mh
