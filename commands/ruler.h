// The two ruler strips along the top and the left edge of the canvas.
#pragma once
#include "platform/surface.h"

namespace mh {

// Draws the tick lines: every 32 pixels (480 twips); on `ruler` the ticks at 320, 640 and 960
// pixels are 16 long, on `ruler1` those at 160, 320, 480 and 640; all others 8.
void drawRulers(Surface& ruler, Surface& ruler1);

}  // namespace mh
