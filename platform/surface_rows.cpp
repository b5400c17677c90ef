// Drawing in part: the limited rows, the rows drawing reached, and the image's revision.
#include "surface_qt.h"

namespace mh {

void Surface::limitRows(int top, int bottom) {
  d_->limitTop = top;
  d_->limitBottom = bottom;
}

void Surface::resetInk() { d_->inked = false; }
bool Surface::inked() const { return d_->inked; }
double Surface::inkTop() const { return d_->inkTop; }
double Surface::inkBottom() const { return d_->inkBottom; }

// QImage gives every image a new key when it is made, and a new one whenever its pixels are
// written through its own functions or a painter.
// A new pixel ratio gives the fine picture anew and counts as a change too.
long long Surface::imageRevision() const { return d_->retained.cacheKey() * 31 + d_->ratioChanges; }

}  // namespace mh
