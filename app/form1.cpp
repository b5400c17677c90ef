#include "form1.h"

#include "menu.h"
#include "editing_actions.h"
#include "app/font_export.h"
#include "commands/fontcmd.h"
#include "commands/ruler.h"
#include "commands/wordcount.h"
#include "document/entry.h"
#include "document/selection.h"
#include "ime/help.h"
#include "platform/controls_qt.h"
#include "platform/surface_qt.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTimer>

namespace mh {

Form1::Form1(const std::string& dir, std::unique_ptr<Dialogs> dialogs)
    : basedir(dir), dialogs_(std::move(dialogs)) {
  if (!basedir.empty() && basedir.back() != '/') basedir += '/';
  setWindowTitle(QString::fromUtf8("墨衡汉字编辑系统"));
  if (!dialogs_) dialogs_ = makeWindowDialogs(&file);
  files.privateUseMap = userPrivateUseMap().toStdString();
  buildControls();
  buildMenu();
  view.alwaysCompose = QSettings(QStringLiteral("moheng"), QStringLiteral("moheng")).value(QStringLiteral("view/alwaysCompose"), false).toBool();
  menuItem("nVC")->setCheckable(true);
  menuItem("nVC")->setChecked(view.alwaysCompose);
  routeEvents();
  connectEditing();
  watchCaption();
  page.setComposition([this](const LayoutState& l, Surface& f) { disphz(l, f); });
  // The window opens at the page's default size (the menu bar above it), not at a share of the
  // screen, as a window left to itself would.
  resize(sizeHint());
}

// The layout's hand-over of one composed character.
void Form1::disphz(const LayoutState& l, Surface& f) {
  if (!view.alwaysCompose && installedGlyphs().draw(l, f, &files.origins)) return;
  hz.drawOnPage(l.hzlist.data(), l.zgnum, l.curx, l.cury, f, file.surface());
  tellAtlasError();
}

const Atlas& Form1::atlas() {
  const Atlas& a = hz.atlas();
  tellAtlasError();
  return a;
}

// Told once the event is over: the layout that needed the atlas is not interrupted by a box.
void Form1::tellAtlasError() {
  if (auto e = hz.takeAtlasError())
    QTimer::singleShot(0, this, [this, m = e->message()] { dialogs().warningBoxUnicode(m); });
}

InstalledGlyphs& Form1::installedGlyphs() {
  if (!view.glyphs) {
    view.glyphs = std::make_unique<InstalledGlyphs>(composer(), tables, basedir);
    // The characters found once the index is built: the page shows their glyphs.
    view.glyphs->becameReady = [this] {
      if (view.alwaysCompose) return;
      forgetDrawnPage(lay);
      redrawPage();
    };
  }
  return *view.glyphs;
}

Form1::~Form1() = default;

void Form1::buildControls() {
  QWidget* client = makePageClient(this, [this](int w, int h) { pageResized(w, h); });
  setCentralWidget(client);
  // Where each control stands in the client area, in stacking order (the canvas first, so that
  // it has the keyboard focus after start-up): left, top, width, height.
  const struct { Control* control; int left, top, width, height; } geometry[] = {
      {&file, 0, 0, 1133, 709},        {&vbar, 1133 - 17, 0, 17, 709},  {&Text1, 0, 0, 28, 10},
      {&file2, 0, 0, 220, 31},         {&file3, 0, 27, 220, 231},       {&Text2, 160, 48, 609, 558},
      {&Command1, 720, 612, 49, 25},   {&tunj, tunjLeft, tunjTop, 241, tunjHeight},
      {&ruler, -8, 0, 1017, 17},       {&ruler1, 0, 16, 17, 697},       {&dirFrame, 64, 168, 409, 401},
  };
  for (const auto& g : geometry) {
    qwidget(*g.control)->setParent(client);
    g.control->move(g.left, g.top);
    g.control->resize(g.width, g.height);
  }
  // The chooser's controls, within its frame.
  const struct { Control* control; int left, top, width, height; } chooser[] = {
      {&Dir1, 16, 32, 129, 272},          {&Drive1, 16, 320, 129, 20},      {&File1, 152, 32, 241, 318},
      {&Label1, 16, 360, 41, 17},         {&fil, 56, 360, 225, 18},         {&FileOp, 304, 360, 33, 17},
      {&dirDel, 344, 360, 33, 17},        {&encodingLabel, 16, 390, 41, 17}, {&encodingList, 56, 388, 121, 20},
      {&lineEndLabel, 192, 390, 33, 17},  {&lineEndList, 232, 388, 81, 20},
  };
  for (const auto& g : chooser) dirFrame.add(*g.control, g.left, g.top, g.width, g.height);
  qwidget(dirFrame)->setAutoFillBackground(true);  // the page must not show through the chooser
  dirFrame.hide();
  file.setFocus();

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
    // It shows nothing of its own, so it paints nothing: a key typed into it repaints only what
    // the page drew.
    qwidget(Text1)->setUpdatesEnabled(false);
  }
  file2.hide();
  file3.hide();
  prepareStrip(file2.surface());
  // The instructions with their 退出 button below them, where it covers nothing.
  Text2.setFont(gbk("宋体"), 18);
  Text2.setReadOnly(true);  // the instructions are read, not edited
  Text2.hide();
  Command1.hide();
  tunj.setFont(gbk("宋体"), 12);
  tunj.hide();

  const QColor windowColour = palette().color(QPalette::Window);
  for (PictureBox* strip : {&ruler, &ruler1}) {
    strip->surface().setBackground(windowColour.rgb() & 0xFFFFFF);
    strip->surface().clear();
  }
  drawRulers(ruler.surface(), ruler1.surface());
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
        if (e.handler) connect(a, &QAction::triggered, this, [this, h = e.handler] { (this->*h)(); });
        menu_[e.name] = a;
        break;
      }
    }
  }
}

QAction* Form1::menuItem(const std::string& name) const {
  auto it = menu_.find(name);
  return it == menu_.end() ? nullptr : it->second;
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

void Form1::nVC_Click() {
  view.alwaysCompose = !view.alwaysCompose;
  menuItem("nVC")->setChecked(view.alwaysCompose);
  QSettings(QStringLiteral("moheng"), QStringLiteral("moheng")).setValue(QStringLiteral("view/alwaysCompose"), view.alwaysCompose);
  forgetDrawnPage(lay);
  redrawPage();
}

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
  mh::nHO_Click(file.surface(), atlas(), dialogs());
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
  page.redraw();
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

}  // namespace mh
