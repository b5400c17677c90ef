// The window's event routes: each key, mouse, timer and control event goes to the procedure
// that owns it, through a context built for that one event (the editing procedures' Editor, the
// input method's ImeWindow, the file commands' FileContext).
#include "app/form1.h"

#include "app/editing_actions.h"
#include "commands/ruler.h"
#include "document/entry.h"
#include "document/selection.h"
#include "platform/controls_qt.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

namespace mh {

namespace {
const QEvent::Type kFollowPage = static_cast<QEvent::Type>(QEvent::registerEventType());
// Below the priority Qt posts its repaints with.
constexpr int kAfterRepaints = Qt::LowEventPriority - 1;
}  // namespace

void Form1::customEvent(QEvent* e) {
  if (e->type() == kFollowPage) followPage();
}

void Form1::routeEvents() {
  file.keyDown = [this](int k, int s) { file_KeyDown(k, s); };
  // Whatever drew on the page may have moved it: the scroll bar follows once the event is over,
  // after the page's repaint has gone to the screen (the page is what the key changed for the
  // eye; the bar's repaint would hold it back). The page's repaint is asked for in a call queued
  // before this one, and Qt posts the repaint itself then, at its low priority: the follow is
  // posted after that, below it.
  file.surface().changed = [this, repaint = file.surface().changed] {
    if (repaint) repaint();
    if (followPending_) return;
    followPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { QCoreApplication::postEvent(this, new QEvent(kFollowPage), kAfterRepaints); }, Qt::QueuedConnection);
  };
  vbar.moved = [this](int entry) { scrollBarMoved(entry); };
  file.keyPress = [this](int c) { file_KeyPress(c); };
  // On a screen of another pixel ratio the page and the rulers are drawn again at its resolution.
  file.ratioChanged = [this] { redrawPage(); };
  ruler.ratioChanged = ruler1.ratioChanged = [this] { drawRulers(ruler.surface(), ruler1.surface()); };
  file.mouseDown = [this](MouseButton b, int s, double x, double y) { file_MouseDown(b, s, x, y); };
  file.mouseMove = [this](MouseButton b, int s, double x, double y) { file_MouseMove(b, s, x, y); };
  file.mouseUp = [this](MouseButton b, int s, double x, double y) { file_MouseUp(b, s, x, y); };
  Text1.keyDown = [this](int k, int s) { Text1_KeyDown(k, s); };
  Text1.keyPress = [this](int c) { return Text1_KeyPress(c); };
  Text1.change = [this] { Text1_Change(); };
  file3.keyDown = [this](int k, int s) { file3_KeyDown(k, s); };
  file3.keyPress = [this](int c) { file3_KeyPress(c); };
  file2.mouseMove = [this](MouseButton b, int s, double x, double y) { file2_MouseMove(b, s, x, y); };
  // A click that starts dragging the strip leaves the keys with file3.
  file2.mouseDown = [this](MouseButton, int, double, double) { if (ime.inmode) file3.setFocus(); };
  Timer1.tick = [this] { Timer1_Timer(); };
  Command1.click = [this] { Command1_Click(); };
  Drive1.change = [this] { auto c = fileContext(); Drive1_Change(c); };
  Dir1.doubleClick = [this] { auto c = fileContext(); Dir1_DblClick(c); };
  File1.click = [this] { auto c = fileContext(); File1_Click(c); };
  File1.doubleClick = [this] { auto c = fileContext(); File1_DblClick(c); fileStateChanged(); };
  FileOp.click = [this] {
    auto c = fileContext();
    FileOp_Click(c);
    fileStateChanged();
    if (!dirFrame.visible()) focusPage();
  };
  dirDel.click = [this] { auto c = fileContext(); dirDel_Click(c); focusPage(); };
  // 文件名 behaves as a dialog's field: Enter opens or saves, Esc cancels, the editing keys are its.
  fil.ownEditingKeys = true;
  fil.keyPress = [this](int c) {
    if (c == key::Enter && FileOp.click) FileOp.click();
    else if (c == key::Esc && dirDel.click) dirDel.click();
    else return c;
    return 0;
  };
  for (Control* c : std::initializer_list<Control*>{&file, &Text1, &file3}) qwidget(*c)->installEventFilter(this);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  noteUserEvent(event);
  // Text typed or committed on the canvas goes to the document character by character; when it
  // holds a character outside GBK, it goes in whole with those characters composed.
  if (watched == qwidget(file) && !ime.inmode) {
    QString typed;
    if (event->type() == QEvent::KeyPress) typed = static_cast<QKeyEvent*>(event)->text();
    else if (event->type() == QEvent::InputMethod) typed = static_cast<QInputMethodEvent*>(event)->commitString();
    bool ok = true;
    if (!typed.isEmpty()) fromUtf8(typed.toStdString(), &ok);
    if (!ok) {
      showComposing({}, -1);
      ChangeScope change(*this, ChangeKind::Typing);
      if (!insertComposed(typed.toStdString())) refuseText();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void Form1::refuseText() {
  // A document file is GBK: a character outside it could not be saved. Nothing is inserted.
  dialogs().messageBox(gbk("输入的文字含有 GBK 字符集以外的字符，文件中无法保存，未输入。"));
}

Editor Form1::editor() {
  return page.editor(ImeView{ime.inmode, ime.zgpos, ime.zgnum, ime.inphase, [this](int c) { return file3_KeyPress(c); }});
}

void Form1::editkey(int keyCode) {
  ChangeScope change(*this, ChangeKind::Other);
  Editor ed = editor();
  mh::editkey(ed, keyCode);
}

void Form1::file_KeyDown(int keyCode, int shift) { keyDown(keyCode, shift); }
void Form1::Text1_KeyDown(int keyCode, int shift) { keyDown(keyCode, shift); }
void Form1::file3_KeyDown(int keyCode, int shift) { keyDown(keyCode, shift); }

void Form1::file_KeyPress(int charCode) {
  ChangeScope change(*this, charCode == key::Enter ? ChangeKind::Other : ChangeKind::Typing);
  if (ime.inmode) {
    file3_KeyPress(charCode);
    return;
  }
  // The canvas holds no text: a character typed on it goes on to Text1, as when Text1 has the
  // focus, and Text1_Change takes it into the document.
  if (Text1_KeyPress(charCode) == 0) return;
  if (charCode >= ' ' && charCode != 0x7F) Text1.setText(Text1.text() + GText(1, static_cast<Code>(charCode)));
  else if (charCode < 0) Text1.setText(Text1.text() + GText(1, static_cast<Code>(charCode + 65536)));
}

int Form1::Text1_KeyPress(int charCode) {
  ChangeScope change(*this, charCode == key::Enter ? ChangeKind::Other : ChangeKind::Typing);
  // A character without a GBK code (0) still goes on into Text1, whose change handler refuses it.
  if (charCode == 0) return -1;
  if (charCode == key::Esc) {
    keyb(key::Esc);
    return charCode;
  }
  Editor ed = editor();
  entrykey(ed, charCode);
  return charCode;
}

void Form1::Text1_Change() {
  ChangeScope change(*this, ChangeKind::Typing);
  eraseCaret(lay, file.surface());
  const GText raw = Text1.text();
  const bool lost = Text1.lostCharacters();
  const std::string typed = lost ? Text1.textUtf8() : std::string();
  // Emptying the box runs this once more, with nothing in it.
  if (!raw.empty() || lost) Text1.setText(GText{});
  if (lost) {
    if (!insertComposed(typed)) refuseText();
    return;
  }
  const GText s = trimSpaces(raw);
  if (isPagingOnly(s)) return;
  {
    ImeWindow w = imeWindow();
    if (takeAwaitedCharacter(w, s)) return;
  }
  Editor ed = editor();
  entertext(ed, s);
}

ImeWindow Form1::imeWindow() { return ImeWindow{ime, tables, basedir, atlas(), file, file2, file3, Text1, editor()}; }

int Form1::file3_KeyPress(int charCode) {
  ChangeScope change(*this, ChangeKind::Other);
  ImeWindow w = imeWindow();
  mh::file3_KeyPress(w, charCode);
  return charCode;
}

void Form1::keyb(int keyCode) {
  ChangeScope change(*this, ChangeKind::Other);
  ImeWindow w = imeWindow();
  mh::keyb(w, keyCode);
}

void Form1::file_MouseDown(MouseButton, int shift, double x, double y) {
  doc.history.breakRun();
  Editor ed = editor();
  selectdown(ed, shift, x, y);
  // Typing after a click goes through Text1, which stands at the caret, so that the platform's
  // input method composes there.
  if (!ime.inmode && documentReady(ed) && Text1.visible()) Text1.setFocus();
}

void Form1::file_MouseMove(MouseButton button, int, double x, double y) {
  Editor ed = editor();
  selectmove(ed, button, x, y);
}

void Form1::file_MouseUp(MouseButton, int, double, double) {
  Editor ed = editor();
  selectup(ed);
}

void Form1::file2_MouseMove(MouseButton button, int shift, double x, double y) {
  ImeWindow w = imeWindow();
  mh::file2_MouseMove(w, button, shift, x, y);
}

void Form1::Timer1_Timer() {
  Timer1.setInterval(500);
  refreshCaption();
  blinkCaret(lay, caret, file.surface());
  ImeWindow w = imeWindow();
  if (!imeTick(w)) {
    file3.hide();
    file2.hide();
    placeText1AtCaret(Text1, lay);
    Text1.show();
    Text1.setEnabled(true);
  }
  file.surface().penX = lay.curx;
  file.surface().penY = lay.cury;
  file.caretMoved();  // the input method's candidate list follows the caret
}

}  // namespace mh
