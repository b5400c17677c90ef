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

Surface::Change Surface::takeChanged(RectI& area) {
  const bool whole = d_->wholeChanged, some = d_->rowsChanged;
  d_->wholeChanged = d_->rowsChanged = false;
  if (whole) return Change::Whole;
  if (!some) return Change::Nothing;
  const int left = std::max(0, static_cast<int>(std::floor(d_->changedLeft)));
  const int top = std::max(0, static_cast<int>(std::floor(d_->changedTop)));
  const int right = std::min(width(), static_cast<int>(std::min(std::ceil(d_->changedRight), 1e9)));
  const int bottom = std::min(height(), static_cast<int>(std::ceil(d_->changedBottom)));
  area = RectI{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
  return area.w > 0 && area.h > 0 ? Change::Area : Change::Nothing;
}

// QImage gives every image a new key when it is made, and a new one whenever its pixels are
// written through its own functions or a painter.
// A new pixel ratio gives the fine picture anew and counts as a change too.
long long Surface::imageRevision() const { return d_->retained.cacheKey() * 31 + d_->ratioChanges; }

}  // namespace mh
