#include "controls_qt.h"
#include "surface_qt.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace mh {

int keyCodeOf(int k) {
  switch (k) {
    case Qt::Key_Backspace: return key::Back;
    case Qt::Key_Tab: return key::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return key::Enter;
    case Qt::Key_Shift: return key::Shift;
    case Qt::Key_Control: return key::Control;
    case Qt::Key_Escape: return key::Esc;
    case Qt::Key_Space: return key::Space;
    case Qt::Key_PageUp: return key::PageUp;
    case Qt::Key_PageDown: return key::PageDown;
    case Qt::Key_End: return key::End;
    case Qt::Key_Home: return key::Home;
    case Qt::Key_Left: return key::Left;
    case Qt::Key_Up: return key::Up;
    case Qt::Key_Right: return key::Right;
    case Qt::Key_Down: return key::Down;
    case Qt::Key_Insert: return key::Insert;
    case Qt::Key_Delete: return key::Delete;
    default: break;
  }
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return 112 + (k - Qt::Key_F1);
  if ((k >= '0' && k <= '9') || (k >= 'A' && k <= 'Z')) return k;
  // The toolkit names a punctuation key by the character it types, and those characters' codes
  // (33 "!" to 47 "/") are the editing keys' codes. Punctuation keys get the keyboard's own
  // codes instead, so that "." never reaches the editing keys as Delete.
  switch (k) {
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: case Qt::Key_Plus: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 189;
    case Qt::Key_Period: case Qt::Key_Greater: return 190;
    case Qt::Key_Slash: case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    default: break;
  }
  // Shifted digits and any other key: no code of its own, which edits nothing.
  return 0;
}

int charCodeOf(char32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  std::string utf8 = QString::fromUcs4(&u, 1).toStdString();
  bool ok = false;
  GText g = fromUtf8(utf8, &ok);
  if (!ok || g.size() != 1) return 0;
  int c = g[0];
  return c > 0xFF ? c - 65536 : c;
}

int shiftOf(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

namespace {

// The composing text of an input-method event and the place of its cursor (-1: hidden).
std::pair<std::string, int> composingOf(const QInputMethodEvent* e) {
  int cursor = -1;
  for (const auto& a : e->attributes())
    if (a.type == QInputMethodEvent::Cursor) cursor = a.length > 0 ? a.start : -1;
  return {e->preeditString().toStdString(), cursor};
}

// Answers the input method's questions about the caret of box, for the widget w (the canvas
// itself or a text box that composes on it). An invalid answer: box does not know.
QVariant caretQuery(const PictureBox& box, const QWidget* w, Qt::InputMethodQuery q) {
  switch (q) {
    case Qt::ImCursorRectangle: {
      if (!box.caretRect) break;
      const RectF r = box.caretRect();
      QRect rect = QRectF(r.x, r.y, std::max(r.w, 1.0), std::max(r.h, 1.0)).toAlignedRect();
      const QWidget* canvas = qwidget(box);
      if (w != canvas) rect.moveTopLeft(w->mapFromGlobal(canvas->mapToGlobal(rect.topLeft())));
      return rect;
    }
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: {
      if (!box.surrounding) break;
      const Surrounding s = box.surrounding();
      const QString text = QString::fromStdString(s.text);
      const int cursor = std::clamp(s.cursor, 0, static_cast<int>(text.size()));
      if (q == Qt::ImSurroundingText) return text;
      if (q == Qt::ImTextBeforeCursor) return text.left(cursor);
      if (q == Qt::ImTextAfterCursor) return text.mid(cursor);
      return cursor;
    }
    case Qt::ImCurrentSelection:
      if (box.surrounding) return QString();
      break;
    default:
      break;
  }
  return {};
}

MouseButton buttonOf(Qt::MouseButtons b) {
  if (b & Qt::LeftButton) return MouseButton::Left;
  if (b & Qt::RightButton) return MouseButton::Right;
  if (b & Qt::MiddleButton) return MouseButton::Middle;
  return MouseButton::None;
}

// A menu shortcut (Ctrl or Alt with a key, or plain Delete) runs its menu item and is never
// taken by a focused text box.
bool belongsToMenu(const QKeyEvent* e) {
  if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return true;
  return e->key() == Qt::Key_Delete && !(e->modifiers() & Qt::ShiftModifier);
}

// The editing keys of a text box: select all, copy, cut, paste, undo and redo.
bool isEditingKey(QKeyEvent* e) {
  for (QKeySequence::StandardKey k : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                      QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
    if (e->matches(k)) return true;
  return false;
}

// The painter hands a fill or a copy of more than about a hundred pixel rows through a clip that
// is not one rectangle to a pool of threads and waits for them; waking them costs more than the
// drawing itself, most of all on a busy machine. A region painted a band of rows at a time keeps
// that work on this thread.
template <typename Draw>
void paintInBands(const QRegion& region, double deviceRatio, Draw draw) {
  const int band = std::max(8, static_cast<int>(64 / std::max(1.0, deviceRatio)));
  for (const QRect& r : region)
    for (int y = r.top(); y <= r.bottom(); y += band) draw(QRect(r.left(), y, r.width(), std::min(band, r.bottom() + 1 - y)));
}

class CanvasWidget : public QWidget {
 public:
  explicit CanvasWidget(PictureBox& box) : box_(box) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  // The surface's drawing changed something: the widget asks for a repaint of what the drawing
  // calls changed once the event that drew is over, rather than once per call (a page drawn anew
  // makes hundreds).
  void noteChange() {
    if (busy_ && busyFor_.elapsed() >= busyDelayMs) {
      busy_ = false;
      setCursor(Qt::WaitCursor);
    }
    if (repaintPosted_) return;
    repaintPosted_ = true;
    QMetaObject::invokeMethod(this, [this] { repaintChanged(); }, Qt::QueuedConnection);
  }
  // The pointer the surface asks for; the hourglass waits for the delay (see setBusyPointerDelay).
  void showPointer(Pointer p) {
    busy_ = p == Pointer::Hourglass;
    if (busy_) {
      busyFor_.start();
      if (busyDelayMs <= 0) noteChange();
      return;
    }
    const Qt::CursorShape shape = p == Pointer::Arrow            ? Qt::ArrowCursor
                                  : p == Pointer::ArrowHourglass ? Qt::BusyCursor
                                                                 : Qt::IBeamCursor;
    if (cursor().shape() != shape) setCursor(shape);
  }
  int busyDelayMs = 100;

  void repaintChanged() {
    repaintPosted_ = false;
    RectI r;
    // Only what shows of the page: a repaint beneath the scroll bar or a ruler would repaint
    // them over it too.
    switch (box_.surface().takeChanged(r)) {
      case Surface::Change::Nothing: break;
      case Surface::Change::Whole: update(visibleRegion()); break;
      case Surface::Change::Area: update(visibleRegion() & QRect(r.x, r.y, r.w, r.h)); break;
    }
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    ++paints;
    QPainter p(this);
    // On a denser screen the fine picture, drawn at the screen's own resolution; the surface's
    // pixels (enlarged by the painter) where the surface keeps none for this screen.
    const Surface& surface = box_.surface();
    const QImage& img = surface.pixelRatio() == devicePixelRatioF() ? fineScreenImage(surface) : screenImage(surface);
    // The region to paint is seldom one rectangle: the rulers, the scroll bar and the caret's
    // text box stand over the page.
    const double ratio = img.devicePixelRatio();
    paintInBands(e->region(), devicePixelRatioF(), [&](const QRect& band) {
      p.drawImage(QRectF(band), img, QRectF(band.x() * ratio, band.y() * ratio, band.width() * ratio, band.height() * ratio));
    });
    const Preedit& pre = box_.preedit();
    if (pre.text.empty()) return;
    // The composing text covers the page beneath it, underlined, with the input method's cursor.
    const QFont f = fontFor(pre.fontName, pre.fontSize);
    const QFontMetricsF fm(f, this);
    const QString s = QString::fromStdString(pre.text);
    const double w = fm.horizontalAdvance(s);
    const double h = pre.height > 0 ? pre.height : fm.height();
    p.fillRect(QRectF(pre.x, pre.y, w + 2, h), Qt::white);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QPointF(pre.x, pre.y + baselineOffset(f, fm)), s);
    p.drawLine(QPointF(pre.x, pre.y + h - 1.5), QPointF(pre.x + w, pre.y + h - 1.5));
    if (pre.cursor >= 0) {
      const double cx = pre.x + box_.preeditCursorX();
      p.drawLine(QPointF(cx, pre.y + 1), QPointF(cx, pre.y + h - 3));
    }
  }
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override {
    const QVariant v = caretQuery(box_, this, q);
    return v.isValid() ? v : QWidget::inputMethodQuery(q);
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        || e->type() == QEvent::DevicePixelRatioChange
#endif
    ) {
      followScreen();
    }
    // Tab and Backtab are keys like any other here, not focus moves.
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
        keyPressEvent(k);
        return true;
      }
    }
    return QWidget::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (box_.keyDown) box_.keyDown(keyCodeOf(e->key()), shiftOf(e->modifiers()));
    typed(e->text());
  }
  void inputMethodEvent(QInputMethodEvent* e) override {
    const auto [text, cursor] = composingOf(e);
    if (box_.composing) box_.composing(text, cursor);
    typed(e->commitString());
    e->accept();
  }
  void mousePressEvent(QMouseEvent* e) override {
    setFocus();
    if (box_.mouseDown) box_.mouseDown(buttonOf(e->button()), shiftOf(e->modifiers()), e->position().x(), e->position().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (box_.mouseMove) box_.mouseMove(buttonOf(e->buttons()), shiftOf(e->modifiers()), e->position().x(), e->position().y());
  }
  void wheelEvent(QWheelEvent* e) override {
    // Fine-grained wheels and touchpads add up to whole notches of 120.
    wheelRest_ += e->angleDelta().y();
    const int notches = wheelRest_ / 120;
    wheelRest_ -= notches * 120;
    if (notches != 0 && box_.wheel) box_.wheel(notches);
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (box_.mouseUp) box_.mouseUp(buttonOf(e->button()), shiftOf(e->modifiers()), e->position().x(), e->position().y());
  }

 private:
  // The surface keeps its fine picture at the pixel ratio of the screen the window is on.
  void followScreen() {
    const double ratio = devicePixelRatioF();
    if (box_.surface().pixelRatio() == ratio) return;
    box_.surface().setPixelRatio(ratio);
    if (box_.ratioChanged) box_.ratioChanged();
  }
  void typed(const QString& text) {
    if (!box_.keyPress) return;
    for (char32_t u : text.toUcs4()) {
      if (u == 0x7F) continue;  // Delete has no character
      int c = charCodeOf(u);
      if (c != 0) box_.keyPress(c);
    }
  }
  PictureBox& box_;
  int wheelRest_ = 0;
  bool repaintPosted_ = false;  // a repaint of what changed is on its way
  bool busy_ = false;           // the surface's hourglass, not shown yet
  QElapsedTimer busyFor_;

 public:
  long paints = 0;  // paint events so far
};

template <class Base>
class EntryWidget : public Base {
 public:
  explicit EntryWidget(TextBox& box) : box_(box) {}

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::ShortcutOverride) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (box_.ownEditingKeys && isEditingKey(k)) {
        e->accept();  // the box's own
        return true;
      }
      if (belongsToMenu(k)) {
        e->ignore();
        return false;
      }
    }
    return Base::event(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (box_.keyDown) box_.keyDown(keyCodeOf(e->key()), shiftOf(e->modifiers()));
    if (box_.keyPress && !e->text().isEmpty()) {
      const auto ucs = e->text().toUcs4();
      if (ucs.size() == 1 && ucs[0] != 0x7F && box_.keyPress(charCodeOf(ucs[0])) == 0) return;
    }
    Base::keyPressEvent(e);
  }
  // Composing shows on the picture box the text box stands for; the box takes only the commit.
  void inputMethodEvent(QInputMethodEvent* e) override {
    if (!box_.composeOn) {
      Base::inputMethodEvent(e);
      return;
    }
    const auto [text, cursor] = composingOf(e);
    if (box_.composeOn->composing) box_.composeOn->composing(text, cursor);
    QInputMethodEvent commit;
    commit.setCommitString(e->commitString(), e->replacementStart(), e->replacementLength());
    Base::inputMethodEvent(&commit);
    e->accept();
  }
  QVariant inputMethodQuery(Qt::InputMethodQuery q) const override {
    if (box_.composeOn) {
      const QVariant v = caretQuery(*box_.composeOn, this, q);
      if (v.isValid()) return v;
    }
    return Base::inputMethodQuery(q);
  }

 private:
  TextBox& box_;
};

}  // namespace

// ---- Control ----
Control::~Control() = default;
void Control::show() { qwidget(*this)->show(); }
void Control::hide() { qwidget(*this)->hide(); }
void Control::setVisible(bool on) { qwidget(*this)->setVisible(on); }
bool Control::visible() const { return !qwidget(*this)->isHidden(); }
void Control::move(double left, double top) {
  qwidget(*this)->move(static_cast<int>(std::nearbyint(left)), static_cast<int>(std::nearbyint(top)));
}
void Control::resize(int width, int height) { qwidget(*this)->resize(width, height); }
int Control::left() const { return qwidget(*this)->x(); }
int Control::top() const { return qwidget(*this)->y(); }
int Control::width() const { return qwidget(*this)->width(); }
int Control::height() const { return qwidget(*this)->height(); }
void Control::setFocus() { qwidget(*this)->setFocus(Qt::OtherFocusReason); }
bool Control::hasFocus() const { return qwidget(*this)->hasFocus(); }
void Control::setEnabled(bool on) { qwidget(*this)->setEnabled(on); }
bool Control::enabled() const { return qwidget(*this)->isEnabled(); }

// ---- PictureBox ----
PictureBox::PictureBox(int width, int height) : surface_(width, height) {
  auto* w = new CanvasWidget(*this);
  w->resize(width, height);
  w_ = w;
  // Only what the drawing calls changed is repainted (and sent to the display); a change the
  // surface cannot place repaints the whole box.
  surface_.changed = [w] { w->noteChange(); };
  // A screen denser than one pixel per pixel gets the page at its own resolution.
  surface_.setPixelRatio(w->devicePixelRatioF());
  surface_.pointerChanged = [w](Pointer p) { w->showPointer(p); };
}
PictureBox::~PictureBox() {
  surface_.changed = nullptr;
  surface_.pointerChanged = nullptr;
  auto* w = qwidget(*this);
  if (!w->parent()) delete w;
}

void PictureBox::setBusyPointerDelay(int ms) { static_cast<CanvasWidget*>(qwidget(*this))->busyDelayMs = ms; }

void PictureBox::showNow(int waitMs) {
  auto* w = static_cast<CanvasWidget*>(qwidget(*this));
  if (!w->isVisible()) return;
  const long before = w->paints;
  w->update();
  QElapsedTimer t;
  t.start();
  while (w->paints == before && t.elapsed() < waitMs)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 10);
  // The painted page goes to the display before the rest of the work.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void PictureBox::setPreedit(const Preedit& p) {
  preedit_ = p;
  qwidget(*this)->update();
}

double PictureBox::preeditCursorX() const {
  if (preedit_.text.empty() || preedit_.cursor <= 0) return 0;
  const QFontMetricsF fm(fontFor(preedit_.fontName, preedit_.fontSize), qwidget(*this));
  return fm.horizontalAdvance(QString::fromStdString(preedit_.text).left(preedit_.cursor));
}

void PictureBox::caretMoved() {
  if (QGuiApplication::focusObject()) QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle | Qt::ImSurroundingText | Qt::ImCursorPosition);
}

// ---- TextBox ----
TextBox::TextBox(bool multiline) {
  QWidget* w;
  if (multiline) {
    auto* e = new EntryWidget<QPlainTextEdit>(*this);
    QObject::connect(e, &QPlainTextEdit::textChanged, [this] { if (change) change(); });
    w = e;
  } else {
    auto* e = new EntryWidget<QLineEdit>(*this);
    e->setFrame(false);
    QObject::connect(e, &QLineEdit::textChanged, [this] { if (change) change(); });
    w = e;
  }
  w_ = w;
}
TextBox::~TextBox() {
  auto* w = qwidget(*this);
  if (!w->parent()) delete w;
}

GText TextBox::text() const {
  QString s;
  if (auto* e = qobject_cast<QLineEdit*>(qwidget(*this))) s = e->text();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(qwidget(*this))) s = p->toPlainText().replace("\n", "\r\n");
  bool ok = true;
  GText g = fromUtf8(s.toStdString(), &ok);
  const_cast<TextBox*>(this)->lost_ = !ok;
  return g;
}

bool TextBox::lostCharacters() const { return lost_; }

std::string TextBox::textUtf8() const {
  if (auto* e = qobject_cast<QLineEdit*>(qwidget(*this))) return e->text().toStdString();
  if (auto* p = qobject_cast<QPlainTextEdit*>(qwidget(*this))) return p->toPlainText().toStdString();
  return {};
}

void TextBox::setText(const GText& text) {
  QString s = QString::fromStdString(toUtf8(text));
  if (auto* e = qobject_cast<QLineEdit*>(qwidget(*this))) {
    if (e->text() == s) { if (change) change(); return; }
    e->setText(s);
  } else if (auto* p = qobject_cast<QPlainTextEdit*>(qwidget(*this))) {
    p->setPlainText(s.replace("\r\n", "\n"));
  }
}

void TextBox::setFont(const GText& name, double points) { qwidget(*this)->setFont(fontFor(name, points)); }

void TextBox::setReadOnly(bool readOnly) {
  if (auto* e = qobject_cast<QLineEdit*>(qwidget(*this))) e->setReadOnly(readOnly);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(qwidget(*this))) p->setReadOnly(readOnly);
}

namespace {
// A style that draws a text box without its own text cursor.
class NoTextCursor : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric m, const QStyleOption* o, const QWidget* w) const override {
    return m == PM_TextCursorWidth ? 0 : QProxyStyle::pixelMetric(m, o, w);
  }
};
}  // namespace

namespace {
// A box without a text cursor must not blink one either: while it has the focus the
// application's cursor flash time is 0, so that its line control starts no blink timer (which
// would repaint the box out of step with the page's own caret), and the time is put back when
// the focus goes. Only the focused box blinks, so no other box is affected.
class NoBlinkWhileFocused : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) {
      const int t = QApplication::cursorFlashTime();
      if (t > 0) saved_ = t;
      QApplication::setCursorFlashTime(0);
    } else if (e->type() == QEvent::FocusOut && saved_ > 0) {
      QApplication::setCursorFlashTime(saved_);
    }
    return false;
  }

 private:
  int saved_ = 0;
};
}  // namespace

void TextBox::hideTextCursor() {
  QWidget* w = qwidget(*this);
  auto* style = new NoTextCursor;
  style->setParent(w);
  w->setStyle(style);
  w->installEventFilter(new NoBlinkWhileFocused(w));
}

// ---- Button, Label, Frame ----
Button::Button(const GText& caption) {
  auto* b = new QPushButton(QString::fromStdString(toUtf8(caption)));
  QObject::connect(b, &QPushButton::clicked, [this] { if (click) click(); });
  w_ = b;
}
void Button::setCaption(const GText& caption) {
  static_cast<QPushButton*>(qwidget(*this))->setText(QString::fromStdString(toUtf8(caption)));
}
GText Button::caption() const {
  return fromUtf8(static_cast<QPushButton*>(qwidget(*this))->text().toStdString());
}
namespace {
// The page's scroll bar. A new value repaints only where the slider was and where it is now, and
// the arrows when the value reaches or leaves an end (a style may draw them disabled there): the
// groove between looks the same, and a whole bar's repaint draws every band of its full height.
// A value that leaves the slider where it was (a page further in a long document) repaints
// nothing.
class PageScrollBar : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  void sliderChange(SliderChange change) override {
    // A new page step (a jump to a page that holds fewer lines) changes at most the slider's
    // length: repainted like a move.
    if ((change != SliderValueChange && change != SliderStepsChange) || !isVisible()) {
      QScrollBar::sliderChange(change);
      remember();
      return;
    }
    const QRect was = slider_;
    const bool wasAtMin = atMin_, wasAtMax = atMax_;
    remember();
    if (slider_ != was) {
      // The style draws the slider's edge a pixel outside the rectangle it gives for it.
      update(was.adjusted(0, -2, 0, 2));
      update(slider_.adjusted(0, -2, 0, 2));
    }
    if (atMin_ != wasAtMin || atMax_ != wasAtMax) {
      update(part(QStyle::SC_ScrollBarSubLine));
      update(part(QStyle::SC_ScrollBarAddLine));
    }
  }
  void paintEvent(QPaintEvent* e) override {
    remember();
    painting = e->region();
    QScrollBar::paintEvent(e);
    painting = QRegion();
  }

 public:
  QRegion painting;  // while painting, the region being painted

 private:
  QRect part(QStyle::SubControl sc) const {
    QStyleOptionSlider o;
    initStyleOption(&o);
    return style()->subControlRect(QStyle::CC_ScrollBar, &o, sc, this);
  }
  void remember() {
    slider_ = part(QStyle::SC_ScrollBarSlider);
    atMin_ = value() == minimum();
    atMax_ = value() == maximum();
  }
  QRect slider_;
  bool atMin_ = true, atMax_ = true;
};

// The page's scroll bar's style: the application's, drawing the bar a band of rows at a time.
// Whatever the region, the style fills the bar's full height (the groove) and sets clips of its
// own, so each band is drawn whole into a picture of its own and copied to the bar.
class BandedScrollBarStyle : public QProxyStyle {
 public:
  // The band pictures cover every pixel of the bar: a repaint of the page beneath need not
  // repaint the bar over it. (The application's style clears this when it polishes a widget.)
  void polish(QWidget* w) override {
    QProxyStyle::polish(w);
    if (dynamic_cast<PageScrollBar*>(w)) w->setAttribute(Qt::WA_OpaquePaintEvent);
  }
  using QProxyStyle::polish;
  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* o, QPainter* p, const QWidget* w) const override {
    const auto* bar = dynamic_cast<const PageScrollBar*>(w);
    const auto* bo = qstyleoption_cast<const QStyleOptionSlider*>(o);
    if (cc != CC_ScrollBar || !bar || bar->painting.isEmpty() || !bo) {
      QProxyStyle::drawComplexControl(cc, o, p, w);
      return;
    }
    // Where each part of the bar lies (the style draws an edge a pixel outside the rectangle it
    // gives), found once for all the bands.
    struct Part { SubControl sc; QRect at; };
    std::vector<Part> parts;
    for (SubControl sc : {SC_ScrollBarAddLine, SC_ScrollBarSubLine, SC_ScrollBarAddPage, SC_ScrollBarSubPage,
                          SC_ScrollBarFirst, SC_ScrollBarLast, SC_ScrollBarSlider}) {
      if (bo->subControls & sc) parts.push_back({sc, subControlRect(CC_ScrollBar, bo, sc, w).adjusted(0, -2, 0, 2)});
    }
    const double ratio = w->devicePixelRatioF();
    paintInBands(bar->painting.intersected(w->rect()), ratio, [&](const QRect& band) {
      const QSize size = QSize(w->width(), band.height()) * ratio;
      if (piece_.size() != size) piece_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
      piece_.setDevicePixelRatio(ratio);
      piece_.fill(o->palette.color(QPalette::Window));
      // Only the parts of the bar the band holds are drawn into it.
      QStyleOptionSlider inBand = *bo;
      for (const Part& part : parts)
        if (!part.at.intersects(band)) inBand.subControls &= ~part.sc;
      {
        QPainter bp(&piece_);
        bp.translate(0, -band.y());
        QProxyStyle::drawComplexControl(cc, &inBand, &bp, w);
      }
      p->drawImage(QPoint(0, band.y()), piece_);
    });
  }

 private:
  mutable QImage piece_;  // one band's picture, kept for the next band
};
}  // namespace

ScrollBar::ScrollBar() {
  auto* b = new PageScrollBar(Qt::Vertical);
  auto* style = new BandedScrollBarStyle;
  style->setParent(b);
  b->setStyle(style);
  b->setFocusPolicy(Qt::NoFocus);  // the keys stay with the page
  QObject::connect(b, &QScrollBar::valueChanged, [this](int v) { if (moved) moved(v); });
  w_ = b;
}
void ScrollBar::setRange(int maximum, int pageStep) {
  auto* b = qobject_cast<QScrollBar*>(qwidget(*this));
  QSignalBlocker block(b);
  b->setRange(0, std::max(maximum, 0));
  b->setPageStep(std::max(pageStep, 1));
}
void ScrollBar::setValue(int value) {
  auto* b = qobject_cast<QScrollBar*>(qwidget(*this));
  QSignalBlocker block(b);
  b->setValue(value);
}
int ScrollBar::value() const { return qobject_cast<QScrollBar*>(qwidget(*this))->value(); }
int ScrollBar::maximum() const { return qobject_cast<QScrollBar*>(qwidget(*this))->maximum(); }

Label::Label(const GText& caption) { w_ = new QLabel(QString::fromStdString(toUtf8(caption))); }
Frame::Frame(const GText& caption) { w_ = new QGroupBox(QString::fromStdString(toUtf8(caption))); }
void Frame::add(Control& child, int left, int top, int width, int height) {
  qwidget(child)->setParent(qwidget(*this));
  qwidget(child)->setGeometry(left, top, width, height);
}

// ---- ListBox ----
ListBox::ListBox(bool dropDown) {
  if (dropDown) {
    auto* c = new QComboBox;
    QObject::connect(c, &QComboBox::currentIndexChanged, [this](int) { if (change) change(); });
    QObject::connect(c, &QComboBox::activated, [this](int) { if (click) click(); });
    w_ = c;
  } else {
    auto* l = new QListWidget;
    QObject::connect(l, &QListWidget::currentRowChanged, [this](int) { if (change) change(); });
    QObject::connect(l, &QListWidget::itemClicked, [this](QListWidgetItem*) { if (click) click(); });
    QObject::connect(l, &QListWidget::itemDoubleClicked, [this](QListWidgetItem*) { if (doubleClick) doubleClick(); });
    w_ = l;
  }
}

void ListBox::setItems(const std::vector<std::string>& items) {
  QStringList l;
  for (const auto& s : items) l << QString::fromStdString(s);
  if (auto* c = qobject_cast<QComboBox*>(qwidget(*this))) {
    QSignalBlocker b(c);
    c->clear();
    c->addItems(l);
    c->setCurrentIndex(-1);
  } else if (auto* w = qobject_cast<QListWidget*>(qwidget(*this))) {
    QSignalBlocker b(w);
    w->clear();
    w->addItems(l);
    w->setCurrentRow(-1);
  }
}

std::vector<std::string> ListBox::items() const {
  std::vector<std::string> out;
  if (auto* c = qobject_cast<QComboBox*>(qwidget(*this)))
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
  if (auto* w = qobject_cast<QListWidget*>(qwidget(*this)))
    for (int i = 0; i < w->count(); ++i) out.push_back(w->item(i)->text().toStdString());
  return out;
}

int ListBox::current() const {
  if (auto* c = qobject_cast<QComboBox*>(qwidget(*this))) return c->currentIndex();
  if (auto* w = qobject_cast<QListWidget*>(qwidget(*this))) return w->currentRow();
  return -1;
}

void ListBox::setCurrent(int index) {
  if (auto* c = qobject_cast<QComboBox*>(qwidget(*this))) c->setCurrentIndex(index);
  if (auto* w = qobject_cast<QListWidget*>(qwidget(*this))) w->setCurrentRow(index);
}

std::string ListBox::currentText() const {
  int i = current();
  auto all = items();
  return i >= 0 && i < static_cast<int>(all.size()) ? all[i] : std::string();
}

// ---- Timer ----
struct Timer::Impl {
  QTimer timer;
};
Timer::Timer() : d_(std::make_unique<Impl>()) {
  QObject::connect(&d_->timer, &QTimer::timeout, [this] { if (tick) tick(); });
}
Timer::~Timer() = default;
void Timer::setInterval(int ms) {
  if (ms <= 0) {
    d_->timer.stop();
    return;
  }
  d_->timer.start(ms);
}
int Timer::interval() const { return d_->timer.isActive() ? d_->timer.interval() : 0; }

// ---- Dialogs ----
Dialogs::~Dialogs() = default;

namespace {
class WindowDialogs : public Dialogs {
 public:
  explicit WindowDialogs(const Control* parent) : parent_(parent) {}
  GText inputBox(const GText& prompt, const GText& def) override {
    bool ok = false;
    QString s = QInputDialog::getText(parentWidget(), QString(), QString::fromStdString(toUtf8(prompt)),
                                      QLineEdit::Normal, QString::fromStdString(toUtf8(def)), &ok);
    if (!ok) return {};
    return fromUtf8(s.toStdString());
  }
  bool messageBox(const GText& text, bool okCancel) override { return message(q(text), okCancel); }
  bool messageBoxUnicode(const std::string& text, bool okCancel) override {
    return message(QString::fromStdString(text), okCancel);
  }
  bool messageBoxAt(const GText& text, int x, int y) override {
    QMessageBox box(QMessageBox::Information, QString(), q(text), QMessageBox::Ok, parentWidget());
    if (parent_) box.move(qwidget(*parent_)->mapToGlobal(QPoint(x, y)));
    return box.exec() == QMessageBox::Ok;
  }
  void warningBox(const GText& text) override { QMessageBox::warning(parentWidget(), QString(), q(text)); }
  void warningBoxUnicode(const std::string& text) override {
    QMessageBox box(QMessageBox::Warning, QString(), QString::fromStdString(text), QMessageBox::Ok, parentWidget());
    selectable(box);
    box.exec();
  }
  SaveAnswer askSave(const GText& text) override { return save(q(text)); }
  SaveAnswer askSaveUnicode(const std::string& text) override { return save(QString::fromStdString(text)); }
  int askChoice(const GText& text, const std::vector<GText>& buttons, int cancelIndex) override {
    return choice(q(text), buttons, cancelIndex);
  }
  int askChoiceUnicode(const std::string& text, const std::vector<GText>& buttons, int cancelIndex) override {
    return choice(QString::fromStdString(text), buttons, cancelIndex);
  }

 private:
  static QString q(const GText& text) { return QString::fromStdString(toUtf8(text)); }
  // A message's text can be selected and copied (Ctrl+A, Ctrl+C, or with the mouse): a file's
  // name, a character and its code point can be taken from it.
  static void selectable(QMessageBox& box) {
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  bool message(const QString& text, bool okCancel) {
    QMessageBox box(QMessageBox::Information, QString(), text,
                    okCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, parentWidget());
    box.setDefaultButton(QMessageBox::Ok);
    selectable(box);
    return box.exec() == QMessageBox::Ok;
  }
  SaveAnswer save(const QString& text) {
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    parentWidget());
    box.setDefaultButton(QMessageBox::Save);
    box.button(QMessageBox::Discard)->setText(QString::fromUtf8("不保存"));
    selectable(box);
    const auto b = box.exec();
    if (b == QMessageBox::Save) return SaveAnswer::Save;
    if (b == QMessageBox::Discard) return SaveAnswer::Discard;
    return SaveAnswer::Cancel;
  }
  int choice(const QString& text, const std::vector<GText>& buttons, int cancelIndex) {
    QMessageBox box(QMessageBox::Question, QString(), text, QMessageBox::NoButton, parentWidget());
    std::vector<QAbstractButton*> made;
    for (size_t i = 0; i < buttons.size(); ++i) {
      const auto role = static_cast<int>(i) == cancelIndex ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
      made.push_back(box.addButton(q(buttons[i]), role));
    }
    if (!made.empty()) box.setDefaultButton(static_cast<QPushButton*>(made.front()));
    selectable(box);
    box.exec();
    for (size_t i = 0; i < made.size(); ++i)
      if (box.clickedButton() == made[i]) return static_cast<int>(i);
    return cancelIndex;
  }
  QWidget* parentWidget() const { return parent_ ? qwidget(*parent_)->window() : nullptr; }
  const Control* parent_;
};
}  // namespace

std::unique_ptr<Dialogs> makeWindowDialogs(const Control* parent) { return std::make_unique<WindowDialogs>(parent); }

void endProgram(int status) { std::exit(status); }

}  // namespace mh
