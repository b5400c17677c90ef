#include "strokes/txdrw.h"

namespace mh {

void fillOutline(const Outline& outline, Surface& file0) {
  file0.fillPolygon(outline.vertex.data(), kFillVertices, kBlack);
}

void txdrw(const GText& descriptor, Surface& file0) {
  file0.setRetained(true);
  file0.setBackground(kWhite);
  file0.clear();
  fillOutline(buildOutline(descriptor), file0);
}

}  // namespace mh
