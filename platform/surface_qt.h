// Qt access to a surface, for the window and the command-line tool only.
#pragma once
#include "surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include <vector>

namespace mh {

struct Surface::Impl {
  QImage retained;
  QImage screen;  // valid only in direct mode; in retained mode the screen shows `retained`
  bool retainedMode = true;
  QColor background = Qt::white;
  GText fontName;
  double fontSize = 9;
  QFont font;
  Pointer pointer = Pointer::Arrow;
  PageOutput* mirror = nullptr;
  bool recording = false;
  // The fine picture of a denser screen (empty when ratio is 1): retained and screen images as
  // above, each ratio times the size, with their device pixel ratio set to ratio.
  double ratio = 1;
  QImage fineRetained;
  QImage fineScreen;
  bool fineOn = true;
  // Counts changes of the pixel ratio: the fine picture is then new, so a page kept from before
  // is no longer what is shown.
  long long ratioChanges = 0;
  // Rows that drawing may change (a page drawn again in part): none limited when top >= bottom.
  int limitTop = 0, limitBottom = 0;
  // Rows drawing has reached since the last resetInk().
  double inkTop = 0, inkBottom = 0;
  bool inked = false;
  // How far drawing has reached along each row of the retained image since the row was last
  // cleared: at x >= used[y] row y holds only the background colour usedGround. Clearing then
  // fills only what drawing reached, and the window repaints only that. Known while the image is
  // what drawing made of a blank one (not after loading a picture).
  std::vector<int> used;
  bool usedKnown = false;
  QColor usedGround;
  // What the drawing calls since the window last asked changed (takeChanged): a rectangle, or
  // all of the picture.
  double changedLeft = 0, changedTop = 0, changedRight = 0, changedBottom = 0;
  bool rowsChanged = false;
  bool wholeChanged = false;
  // Between beginCompare and endCompare: the rows compared, as they were before, and what was
  // noted as changed before the comparison began.
  bool comparing = false;
  int compareTop = 0;
  QImage compareBefore;
  struct Noted {
    bool rows = false, whole = false;
    double left = 0, top = 0, right = 0, bottom = 0;
  } notedBefore;
};

// The screen image: what a window showing this surface paints.
inline const QImage& screenImage(const Surface& s) {
  return s.impl().retainedMode ? s.impl().retained : s.impl().screen;
}
inline const QImage& retainedImage(const Surface& s) { return s.impl().retained; }
// What a window of the surface's pixel ratio shows: the fine screen image, or the screen image
// when the surface keeps no fine picture.
inline const QImage& fineScreenImage(const Surface& s) {
  const auto& d = s.impl();
  if (d.fineRetained.isNull()) return screenImage(s);
  return d.retainedMode ? d.fineRetained : d.fineScreen;
}

// Where text printed with its top-left corner at y has its baseline: y + this.
double baselineOffset(const QFont& font, const QFontMetricsF& fm);

// The installed family that stands for one of the document format's font names.
QFont fontFor(const GText& name, double points);

}  // namespace mh
