// The editor on a screen of device pixel ratio 2 (this test sets QT_SCALE_FACTOR=2): the
// page's pixels are those of a plain screen, and beside them the window shows the page drawn at
// the screen's full resolution, text and composed characters alike, lined up with the mouse,
// the caret and the selection.
#include "app/form1.h"
#include "commands/pages.h"
#include "document/caret.h"
#include "document/selection.h"
#include "platform/controls_qt.h"
#include "platform/surface_qt.h"
#include "platform/textfile.h"
#include "../support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace mh;

namespace {

// Every screen of this test is twice as dense: set before the application object is made.
[[maybe_unused]] const bool kScaled = qputenv("QT_SCALE_FACTOR", "2");

std::string sample(const char* name) {
  QFile in(QString(MOHENG_DATA_DIR) + "/samples/" + name);
  EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << name;
  return in.readAll().toStdString();
}

// Where a composed character was drawn on the page, and at what font size.
struct Box {
  double x, y, fontSize;
  std::vector<int> elements;
};

struct Window {
  std::unique_ptr<Form1> form;
  std::vector<Box> boxes;
  explicit Window(double ratio = 0) {
    form = std::make_unique<Form1>(MOHENG_DATA_DIR, std::make_unique<mh::testing::ScriptedDialogs>());
    if (ratio > 0) form->file.surface().setPixelRatio(ratio);
    // Composed from their parts even where an installed font holds the character: these tests
    // measure the composition on a denser screen.
    form->view.alwaysCompose = true;
    EXPECT_TRUE(form->Form_Load());
    const Disphz draw = form->canvas.disphz;
    form->canvas.disphz = [this, draw](const LayoutState& l, Surface& f) {
      if (&f == &form->file.surface())
        boxes.push_back({l.curx, l.cury, f.fontSize(), std::vector<int>(l.hzlist.begin(), l.hzlist.begin() + l.zgnum)});
      draw(l, f);
    };
  }
  void open(const char* name) {
    // The caret on the first stop, as opening a file leaves it.
    form->doc.selstart = form->doc.selend = 1;
    form->caret.curcol = 1;
    form->caret.curline = 0;
    FileContext ctx = form->fileContext();
    loadDocumentBytes(ctx, sample(name), "");
  }
  Surface& page() { return form->file.surface(); }
};

int grey(QRgb c) { return qGray(c); }

// Grey pixels (neither near white nor near black) among the inked ones of a picture.
double greyShare(const QImage& img, QRect r) {
  int g = 0, inked = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const int v = grey(img.pixel(x, y));
      inked += v < 224;
      g += v >= 32 && v < 224;
    }
  return inked ? double(g) / inked : 1;
}

// The surface's pixels enlarged twice, as a window showed them before (smoothly).
QImage enlarged(const Surface& s) {
  QImage img = screenImage(s).scaled(s.width() * 2, s.height() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  img.setDevicePixelRatio(1);
  return img;
}

QImage fine(const Surface& s) {
  QImage img = fineScreenImage(s).copy();
  img.setDevicePixelRatio(1);
  return img;
}

// The mean difference in grey between two pictures over a rectangle.
double meanDifference(const QImage& a, QPoint at, const QImage& b) {
  double sum = 0;
  for (int y = 0; y < b.height(); ++y)
    for (int x = 0; x < b.width(); ++x) sum += std::abs(grey(a.pixel(at.x() + x, at.y() + y)) - grey(b.pixel(x, y)));
  return sum / (b.width() * b.height());
}

}  // namespace

TEST(DenserScreen, ThePageIsDrawnAtFullResolutionAndItsPixelsAreUnchanged) {
  Window dense, plain(1);
  ASSERT_EQ(dense.page().pixelRatio(), 2) << "QT_SCALE_FACTOR=2 gives the canvas a ratio of 2";
  dense.open("rare.txt");
  plain.open("rare.txt");
  ASSERT_FALSE(dense.boxes.empty());
  EXPECT_EQ(screenImage(dense.page()), screenImage(plain.page())) << "the page's pixels changed on a denser screen";

  const QImage sharp = fine(dense.page());
  ASSERT_EQ(sharp.size(), QSize(2 * kPageWidth, 2 * kPageHeight));
  const QImage soft = enlarged(dense.page());
  const QRect whole(0, 0, sharp.width(), sharp.height());
  const double fineGrey = greyShare(sharp, whole), softGrey = greyShare(soft, whole);
  std::printf("grey edge share of the page at 2x: %.1f%% drawn fine, %.1f%% enlarged\n", 100 * fineGrey,
              100 * softGrey);
  EXPECT_LT(fineGrey, 0.75 * softGrey);
}

TEST(DenserScreen, ComposedCharactersAreComposedAtTwiceTheSizeFromTheMasterAtlas) {
  Window dense;
  dense.open("rare.txt");
  Form1& f = *dense.form;
  const QImage sharp = fine(dense.page());
  const QImage soft = enlarged(dense.page());
  int checked = 0;
  double sharpGrey = 0, softGrey = 0, sharpDiff = 0, softDiff = 0;
  for (const Box& b : dense.boxes) {
    const int side = static_cast<int>(std::ceil(kBoxSize * hzscaleFor(b.fontSize) * 2));
    const QPoint at(static_cast<int>(std::nearbyint(b.x * 2)), static_cast<int>(std::nearbyint(b.y * 2)));
    if (side < 40 || at.x() + side > sharp.width() || at.y() + side > sharp.height()) continue;
    // The character composed by itself at twice the font size, large components from the
    // master atlas, parts from their positional forms.
    Surface ref(side, side);
    ref.setFontSize(b.fontSize * 2);
    Canvases cv{ref, f.hz.bghz, f.hz.strokes.file0, {}};
    for (size_t i = 0; i < 10; ++i) cv.zg[i] = f.hz.atlas()[i].get(), cv.master[i] = f.hz.master.pictures()[i].get();
    ASSERT_NE(cv.master[0], nullptr) << "the master atlas is read for a denser screen";
    cv.forms = &f.hz.forms;  // parts with a positional form are drawn from it, as on the page
    ComposeState state;
    disphz(state, b.elements.data(), static_cast<int>(b.elements.size()), ComposeContext{f.tables, cv, nullptr}, 0, 0);
    const QImage want = retainedImage(ref);
    sharpDiff += meanDifference(sharp, at, want);
    softDiff += meanDifference(soft, at, want);
    const QRect r(at, QSize(side, side));
    sharpGrey += greyShare(sharp, r);
    softGrey += greyShare(soft, r);
    ++checked;
  }
  ASSERT_GE(checked, 3);
  std::printf("%d composed characters at 2x: grey edge share %.1f%% composed fine, %.1f%% enlarged; "
              "mean grey difference from a 2x composition %.2f fine, %.2f enlarged\n",
              checked, 100 * sharpGrey / checked, 100 * softGrey / checked, sharpDiff / checked, softDiff / checked);
  EXPECT_LT(sharpDiff / checked, 1.0) << "the page's fine picture is not the 2x composition";
  EXPECT_GT(softDiff / checked, 3 * sharpDiff / checked + 1);
  EXPECT_LT(sharpGrey, 0.8 * softGrey);
}

TEST(DenserScreen, TheWindowShowsTheFinePicture) {
  Window dense;
  dense.open("rare.txt");
  QWidget* canvas = qwidget(dense.form->file);
  canvas->resize(kPageWidth, kPageHeight);
  QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), QSize(2 * kPageWidth, 2 * kPageHeight));
  shown.setDevicePixelRatio(1);
  EXPECT_EQ(shown, fine(dense.page()));
}

TEST(DenserScreen, MouseCaretAndSelectionLineUpWithThePage) {
  Window dense, plain(1);
  dense.open("sizes.txt");
  plain.open("sizes.txt");
  // A click on a stop of the second line (window coordinates are the page's own pixels), then a
  // drag to the fifth stop further on.
  const LayoutState& lay = dense.form->lay;
  const QPoint from(static_cast<int>(stopX(lay, 3, 1)) + 2, static_cast<int>(lineTop(lay, 1)) + 4);
  const QPoint to(static_cast<int>(stopX(lay, 8, 1)) + 2, static_cast<int>(lineTop(lay, 1)) + 4);
  for (Window* w : {&dense, &plain}) {
    w->form->show();
    QWidget* c = qwidget(w->form->file);
    QTest::mousePress(c, Qt::LeftButton, {}, from);
    // A move with the button held (QTest moves with no button).
    QMouseEvent move(QEvent::MouseMove, QPointF(to), c->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(c, &move);
    QTest::mouseRelease(c, Qt::LeftButton, {}, to);
  }
  // The selection runs from the stop pressed to the stop released, the caret back at the first.
  const StopRef hit = hitstop(lay, to.x(), to.y());
  EXPECT_EQ(hit.col, 8);
  EXPECT_EQ(dense.form->doc.selstart, stopPos(lay, 3, 1));
  EXPECT_EQ(dense.form->doc.selend, stopPos(lay, 8, 1));
  EXPECT_EQ(dense.form->caret.curcol, 3);
  EXPECT_EQ(dense.form->caret.curline, 1);
  EXPECT_EQ(dense.form->doc.selstart, plain.form->doc.selstart);
  EXPECT_EQ(dense.form->doc.selend, plain.form->doc.selend);
  EXPECT_LT(dense.form->doc.selstart, dense.form->doc.selend);
  EXPECT_EQ(screenImage(dense.page()), screenImage(plain.page()));
  // The selection's inverted cells and the caret stand where the pixels have them: at every
  // fully dark or fully light pixel of the page, the fine picture's four pixels agree.
  const QImage sharp = fine(dense.page());
  const QImage coarse = screenImage(dense.page());
  int disagree = 0, solid = 0;
  const int top = static_cast<int>(lineTop(lay, 1)), bottom = static_cast<int>(lineTop(lay, 2));
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < kPageWidth; ++x) {
      const int v = grey(coarse.pixel(x, y));
      if (v != 0 && v != 255) continue;
      // Pixels whose neighbours are all the same are inside a solid area, not on an edge.
      bool flat = true;
      for (int d = 0; d < 9 && flat; ++d)
        flat = grey(coarse.pixel(std::clamp(x + d % 3 - 1, 0, kPageWidth - 1), std::clamp(y + d / 3 - 1, 0, kPageHeight - 1))) == v;
      if (!flat) continue;
      ++solid;
      for (int d = 0; d < 4; ++d) disagree += std::abs(grey(sharp.pixel(2 * x + d % 2, 2 * y + d / 2)) - v) > 64;
    }
  EXPECT_GT(solid, 1000);
  EXPECT_EQ(disagree, 0);
}

TEST(DenserScreen, MovingToAScreenOfAnotherRatioDrawsThePageAgainAtIt) {
  // A window whose canvas kept no fine picture (as on a plain screen) is told that its screen
  // changed: the canvas takes the screen's ratio and the page is drawn again, as sharp as on a
  // window that started there.
  Window dense, moved(1);
  dense.open("rare.txt");
  moved.open("rare.txt");
  moved.form->ruler.surface().setPixelRatio(1);
  ASSERT_EQ(moved.page().pixelRatio(), 1);
  for (PictureBox* box : {&moved.form->file, &moved.form->ruler}) {
    QEvent screenChange(QEvent::ScreenChangeInternal);
    QApplication::sendEvent(qwidget(*box), &screenChange);
  }
  EXPECT_EQ(moved.page().pixelRatio(), 2);
  EXPECT_EQ(fine(moved.page()), fine(dense.page()));
  EXPECT_EQ(fine(moved.form->ruler.surface()), fine(dense.form->ruler.surface()));
}
