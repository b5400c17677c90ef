#include "form1.h"

#include "menu.h"
#include "editing_actions.h"
#include "commands/fontcmd.h"
#include "commands/ruler.h"
#include "commands/wordcount.h"
#include "document/entry.h"
#include "document/selection.h"
#include "ime/help.h"
#include "platform/controls_qt.h"
#include "platform/surface_qt.h"
#include "platform/textfile.h"

#include <QAction>

#include <cmath>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace mh {

Form1::Form1(const std::string& dir, std::unique_ptr<Dialogs> dialogs)
    : basedir(dir), dialogs_(std::move(dialogs)) {
  if (!basedir.empty() && basedir.back() != '/') basedir += '/';
  setWindowTitle(QString::fromUtf8("墨衡汉字编辑系统"));
  if (!dialogs_) dialogs_ = makeWindowDialogs(&file);
  buildControls();
  buildMenu();
  routeEvents();
  connectMenu();
  connectEditing();
  connectPrinting();
  watchCaption();
  canvas.disphz = [this](const LayoutState& l, Surface& f) { disphz(l, f); };
  // The window opens at the page's default size (the menu bar above it), not at a share of the
  // screen, as a window left to itself would.
  resize(sizeHint());
}

// The layout's hand-over of one composed character.
void Form1::disphz(const LayoutState& l, Surface& f) {
  hz.drawOnPage(l.hzlist.data(), l.zgnum, l.curx, l.cury, f, file.surface());
}

Form1::~Form1() = default;

void Form1::buildControls() {
  QWidget* client = makePageClient(this, [this](int w, int h) { pageResized(w, h); });
  setCentralWidget(client);
  auto place = [client](Control& c, int left, int top, int w, int h) {
    qwidget(c)->setParent(client);
    c.move(left, top);
    if (w > 0) c.resize(w, h);
  };

  // The canvas first, so that it has the keyboard focus after start-up.
  place(file, 0, 0, 1133, 709);
  file.setFocus();
  place(vbar, 1133 - 17, 0, 17, 709);

  place(Text1, 0, 0, 28, 10);
  Text1.setFont(gbk("宋体"), 5.25);
  // Text1 takes the keys under the page's caret; the page's caret is the only one shown (its own
  // would blink as a stub below the caret's line, on its own timer).
  Text1.hideTextCursor();
  {
    // Text1 stands under the caret, over the next line's first character: let the page show
    // through it.
    QPalette pal = qwidget(Text1)->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    qwidget(Text1)->setPalette(pal);
  }

  place(file2, 0, 0, 220, 31);
  place(file3, 0, 27, 220, 231);
  file2.hide();
  file3.hide();

  // The instructions with their 退出 button below them, where it covers nothing.
  place(Text2, 160, 48, 609, 558);
  Text2.setFont(gbk("宋体"), 18);
  Text2.setReadOnly(true);  // the instructions are read, not edited
  Text2.hide();
  prepareStrip(file2.surface());
  place(Command1, 720, 612, 49, 25);
  Command1.hide();
  place(tunj, tunjLeft, tunjTop, 241, tunjHeight);
  tunj.setFont(gbk("宋体"), 12);
  tunj.hide();

  const QColor windowColour = palette().color(QPalette::Window);
  for (PictureBox* strip : {&ruler, &ruler1}) {
    strip->surface().setBackground(windowColour.rgb() & 0xFFFFFF);
    strip->surface().clear();
  }
  drawRulers(ruler.surface(), ruler1.surface());
  place(ruler, -8, 0, 1017, 17);
  place(ruler1, 0, 16, 17, 697);

  place(dirFrame, 64, 168, 409, 401);
  dirFrame.add(Dir1, 16, 32, 129, 272);
  dirFrame.add(Drive1, 16, 320, 129, 20);
  dirFrame.add(File1, 152, 32, 241, 318);
  dirFrame.add(Label1, 16, 360, 41, 17);
  dirFrame.add(fil, 56, 360, 225, 18);
  dirFrame.add(FileOp, 304, 360, 33, 17);
  dirFrame.add(dirDel, 344, 360, 33, 17);
  dirFrame.add(encodingLabel, 16, 390, 41, 17);
  dirFrame.add(encodingList, 56, 388, 121, 20);
  dirFrame.add(lineEndLabel, 192, 390, 33, 17);
  dirFrame.add(lineEndList, 232, 388, 81, 20);
  qwidget(dirFrame)->setAutoFillBackground(true);  // the page must not show through the chooser
  dirFrame.hide();
}

void Form1::buildMenu() {
  std::vector<QMenu*> open;
  for (int i = 0; i < kMenuBarSize; ++i) {
    const MenuEntry& e = kMenuBar[i];
    const QString caption = QString::fromUtf8(e.caption);
    switch (e.kind) {
      case ItemKind::Menu: {
        QMenu* m = open.empty() ? menuBar()->addMenu(caption) : open.back()->addMenu(caption);
        m->setObjectName(e.name);
        menu_[e.name] = m->menuAction();
        open.push_back(m);
        break;
      }
      case ItemKind::End:
        open.pop_back();
        break;
      case ItemKind::Separator:
        menu_[e.name] = open.back()->addSeparator();
        break;
      case ItemKind::Item: {
        QAction* a = open.back()->addAction(caption);
        a->setObjectName(e.name);
        if (e.shortcut) {
          a->setShortcut(QKeySequence(QString::fromUtf8(e.shortcut)));
          a->setShortcutContext(Qt::WindowShortcut);
        }
        a->setEnabled(e.enabled);
        if (e.checked) {
          a->setCheckable(true);
          a->setChecked(true);
        }
        menu_[e.name] = a;
        break;
      }
    }
  }
}

// Menu items with a handler; every other item is present and does nothing.
void Form1::connectMenu() {
  auto on = [this](const char* name, void (Form1::*handler)()) {
    connect(menuItem(name), &QAction::triggered, this, [this, handler] { (this->*handler)(); });
  };
  on("nVR", &Form1::nVR_Click);
  on("nNEW", &Form1::nNEW_Click);
  on("nFO", &Form1::nFO_Click);
  on("nFC", &Form1::nFC_Click);
  on("nFS", &Form1::nFS_Click);
  on("nFA", &Form1::nFA_Click);
  on("nFX", &Form1::nFX_Click);
  on("nEC", &Form1::nEC_Click);
  on("nET", &Form1::nET_Click);
  on("nEP", &Form1::nEP_Click);
  on("GO", &Form1::GO_Click);
  on("nHM", &Form1::nHM_Click);
  on("nHO", &Form1::nHO_Click);
  on("nH1", &Form1::nH1_Click);
  on("nOF", &Form1::nOF_Click);
  on("nTW", &Form1::nTW_Click);
  on("nIR", &Form1::nIR_Click);
  on("nTF", &Form1::nTF_Click);
}

QAction* Form1::menuItem(const std::string& name) const {
  auto it = menu_.find(name);
  return it == menu_.end() ? nullptr : it->second;
}

void Form1::routeEvents() {
  file.keyDown = [this](int k, int s) { file_KeyDown(k, s); };
  // Whatever drew on the page may have moved it: the scroll bar follows once the event is over.
  file.surface().changed = [this, repaint = file.surface().changed] {
    if (repaint) repaint();
    if (followPending_) return;
    followPending_ = true;
    QTimer::singleShot(0, this, [this] { followPage(); });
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

bool Form1::Form_Load() {
  file.surface().clear();
  file.surface().setFontSize(15);
  lineh = 22;

  if (auto e = loadTables(basedir, tables)) {
    dialogs().warningBoxUnicode(e->message() + "\n程序无法继续运行。");
    return false;
  }
  if (auto e = hz.loadAtlas()) {
    dialogs().warningBoxUnicode(e->message() + "\n程序无法继续运行。");
    return false;
  }
  hz.cache.clear();      // pictures of the atlas and tables just loaded
  forgetDrawnPage(lay);  // and the page drawn with the ones before
  Timer1.setInterval(500);
  return true;
}

// ---- menu handlers ----

void Form1::nVR_Click() {
  // The item's checked state is ours to keep in step with the strips, not the toolkit's.
  QAction* item = menuItem("nVR");
  const bool show = !ruler.visible();
  item->setChecked(show);
  ruler.setVisible(show);
  ruler1.setVisible(show);
}

// With nothing selected, copy and cut leave the system clipboard as it was: what the user copied
// last, here or elsewhere, is still there to paste.
void Form1::nEC_Click() {
  Editor ed = editor();
  const bool selected = doc.selstart != doc.selend;
  copysel(ed);
  if (documentReady(ed) && selected) putDocumentClipboard();
}

void Form1::nET_Click() {
  ChangeScope change(*this, ChangeKind::Other);
  Editor ed = editor();
  const bool selected = doc.selstart != doc.selend;
  cutsel(ed);
  if (documentReady(ed) && selected) putDocumentClipboard();
}

void Form1::nEP_Click() {
  ChangeScope change(*this, ChangeKind::Other);
  Editor ed = editor();
  if (documentReady(ed) && !takeDocumentClipboard()) return;
  pastesel(ed);
}

// ---- help menu (the commands are in ime/help) ----

void Form1::nHM_Click() { mh::nHM_Click(Text2, Command1, basedir); }
void Form1::Command1_Click() {
  mh::Command1_Click(Text2, Command1);
  focusPage();
}
void Form1::nHO_Click() {
  mh::nHO_Click(file.surface(), hz.zg, dialogs());
  redrawPage();
  focusPage();
}
void Form1::nH1_Click() {
  mh::nH1_Click(file.surface(), file3.surface(), basedir, dialogs());
  redrawPage();
  focusPage();
}

void Form1::focusPage() {
  if (ime.inmode && file3.visible()) file3.setFocus();
  else file.setFocus();
}

void Form1::redrawPage() {
  if (doc.selstart < 1 || doc.doctext.empty()) return;  // no document: the page stays blank
  dispfile(doc, lay, caret, canvas, doc.pagestart);
}

void Form1::GO_Click() {
  Editor ed = editor();
  if (!documentReady(ed)) return;
  const GText answer = dialogs().inputBox(goPrompt(), fromUtf8(std::to_string(doc.toppara)));
  gopara(ed, answer);
  focusPage();
}

void Form1::nOF_Click() {
  {
    ChangeScope change(*this, ChangeKind::Other);
    fontCommand(doc, lay, caret, canvas, dialogs());
  }
  focusPage();
}

// The report stays in `tunj` until the user closes the "退出" box.
void Form1::nTW_Click() {
  const bool selection = doc.selstart != doc.selend;
  tunj.setText(wordCountReport(countWords(doc.doctext, doc.selstart, doc.selend), selection));
  tunj.show();
  // The box stands below the report, so that every line of it stays in view.
  dialogs().messageBoxAt(gbk("退出"), tunjLeft, tunjTop + tunjHeight + 8);
  tunj.hide();
  focusPage();
}

// ---- event routes: each hands the event to the procedure that owns it ----

Editor Form1::editor() {
  return Editor{doc, lay, caret, canvas, ImeView{ime.inmode, ime.zgpos, ime.zgnum, ime.inphase, [this](int c) { return file3_KeyPress(c); }}};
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

ImeWindow Form1::imeWindow() { return ImeWindow{ime, tables, basedir, hz.zg, file, file2, file3, Text1, editor()}; }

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
