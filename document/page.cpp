#include "document/page.h"

namespace mh {

Page::Page(Surface* work, int width, int height)
    : ownCanvas_(std::make_unique<Surface>(width, height)),
      ownWork_(work ? nullptr : std::make_unique<Surface>(100, 100)),
      file(*ownCanvas_),
      bghz(work ? *work : *ownWork_) {
  pageExtent(lay, width, height);
}

Page::Page(Surface& canvasSurface, Surface& work) : file(canvasSurface), bghz(work) {}

void Page::resize(int width, int height) {
  if (width != file.width() || height != file.height()) file.resize(width, height);
  pageExtent(lay, width, height);
}

}  // namespace mh
