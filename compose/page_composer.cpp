#include "compose/page_composer.h"

#include <cmath>

namespace mh {

PageComposer::PageComposer(const Tables& tables, std::string basedir)
    : tables_(tables), basedir_(std::move(basedir)) {
  bghz.setFontName(gbk("宋体"));
  bghz.setFontSize(72);
  // Stand-ins until loadAtlas puts the atlas pictures in their place: a blank 640 x 640 picture
  // each would cost 16 MB and a tenth of the start-up for nothing.
  for (auto& pic : zg_) pic = std::make_unique<Surface>(1, 1);
}

std::optional<LoadError> PageComposer::loadAtlas() {
  if (auto e = checkAtlas(basedir_)) return e;
  atlasPending_ = true;
  cache.clear();
  return std::nullopt;
}

Atlas& PageComposer::atlas() {
  if (atlasPending_) {
    atlasPending_ = false;
    atlasError_ = mh::loadAtlas(basedir_, zg_);
    cache.clear();
  }
  return zg_;
}

void PageComposer::draw(const int* list, int n, double x, double y, Surface& out, bool fine) {
  Canvases cv{out, bghz, strokes.file0, {}};
  const Atlas& zg = atlas();
  for (size_t i = 0; i < zg.size(); ++i) cv.zg[i] = zg[i].get();
  // A part can be drawn larger than its atlas cell (55 x 56) only where the box is larger.
  const bool mayEnlarge = kBoxSize * hzscaleFor(out.fontSize()) > 55;
  if (fine || mayEnlarge) {
    const Atlas& m = master.load(basedir_);
    for (size_t i = 0; i < m.size(); ++i) cv.master[i] = m[i].get();
    cv.fine = fine;
  }
  forms.load(basedir_);
  cv.forms = &forms;
  disphz(state, list, n, ComposeContext{tables_, cv, &cache}, x, y);
}

void PageComposer::drawFiner(const int* list, int n, double x, double y, const Surface& like, double k,
                             const std::function<void(const Surface&, RectF)>& put) {
  const int side = static_cast<int>(std::ceil(kBoxSize * hzscaleFor(like.fontSize()) * k));
  if (side <= 0) return;
  finer_.resize(side, side);
  finer_.setFontName(like.fontName());
  finer_.setFontSize(like.fontSize() * k);
  finer_.clear();
  draw(list, n, 0, 0, finer_, true);
  put(finer_, RectF{x, y, side / k, side / k});
}

void PageComposer::drawOnPage(const int* list, int n, double x, double y, Surface& out, const Surface& screen) {
  const bool onScreen = &out == &screen;
  const double k = out.pixelRatio();
  if (!onScreen || k <= 1 || !out.fineDrawing()) {
    draw(list, n, x, y, out, !onScreen);
    return;
  }
  // A denser screen: the surface's pixels get the character as always, its fine picture the
  // character composed anew at the screen's resolution, placed in the same box.
  out.setFineDrawing(false);
  draw(list, n, x, y, out, false);
  out.setFineDrawing(true);
  drawFiner(list, n, x, y, out, k, [&out](const Surface& picture, RectF box) { out.drawFine(picture, box); });
}

}  // namespace mh
