// Drawing one stroke of a composed character on the glyph canvas file0.
#pragma once
#include "platform/gbk.h"
#include "platform/surface.h"
#include "strokes/outline.h"

namespace mh {

// The glyph canvas file0 is a white Surface of kGlyphCanvasSize x kGlyphCanvasSize pixels, one
// pixel per unit of the 700 x 700 glyph space. It is one pixel larger than the glyph space
// because the hand-off copies the window kGlyphWindow (from (1, 1), 700 x 700) into the
// stroke's box with RasterOp::And; column 0 and row 0 are not copied.
constexpr int kGlyphCanvasSize = 701;
constexpr RectI kGlyphWindow{1, 1, 700, 700};

// What the stroke drawing keeps between calls: only its canvas. The window owns one.
struct StrokeState {
  Surface file0{kGlyphCanvasSize, kGlyphCanvasSize};
};

// Fills slots 0 to 279 of the outline as one polygon, black, under the nonzero winding rule.
void fillOutline(const Outline& outline, Surface& file0);

// Draws one stroke: clears file0 to white (in retained mode, so that the drawing persists and
// can be copied), builds the descriptor's outline and fills it. A descriptor that builds no
// outline leaves the canvas white.
void txdrw(const GText& descriptor, Surface& file0);

}  // namespace mh
