// Drawing in part: the limited rows, the rows drawing reached, and the image's revision.
#include "surface_qt.h"

#include <algorithm>
#include <cmath>

namespace mh {

void Surface::limitRows(int top, int bottom) {
  d_->limitTop = top;
  d_->limitBottom = bottom;
}

void Surface::resetInk() { d_->inked = false; }
bool Surface::inked() const { return d_->inked; }
double Surface::inkTop() const { return d_->inkTop; }
double Surface::inkBottom() const { return d_->inkBottom; }

bool Surface::takeChangedRows(int& top, int& bottom) {
  if (!d_->rowsChanged) return false;
  d_->rowsChanged = false;
  top = std::max(0, static_cast<int>(std::floor(d_->changedTop)));
  bottom = std::min(height(), static_cast<int>(std::ceil(d_->changedBottom)));
  if (bottom <= top) bottom = top;
  return true;
}

// QImage gives every image a new key when it is made, and a new one whenever its pixels are
// written through its own functions or a painter.
// A new pixel ratio gives the fine picture anew and counts as a change too.
long long Surface::imageRevision() const { return d_->retained.cacheKey() * 31 + d_->ratioChanges; }

}  // namespace mh
