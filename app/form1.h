// Form1: the main window. It owns every piece of state and every control, and routes keyboard,
// mouse, timer and menu events to the procedures of the subsystems.
#pragma once
#include "commands/files.h"
#include "compose/form.h"
#include "document/editkey.h"
#include "document/layout.h"
#include "ime/imewindow.h"
#include "platform/controls.h"
#include "platform/surface.h"
#include "strokes/txdrw.h"
#include "tables/tables.h"

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>
#include <string>

class QAction;

namespace mh {

class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  // dialogs: where message and input boxes go; null means the toolkit's own boxes.
  explicit Form1(const std::string& basedir, std::unique_ptr<Dialogs> dialogs = nullptr);
  ~Form1() override;

  // Start-up: canvas, tables, atlas, caret timer. On failure the reason has been shown in a
  // message box and false is returned; the program cannot go on.
  bool Form_Load();

  // ---- state ----
  std::string basedir;  // the data folder, ending with "/"
  Tables tables;

  // ---- controls ----
  PictureBox file{1133, 709};
  TextBox Text1;
  Timer Timer1;
  Surface bghz{600, 600};
  Surface file0{kGlyphCanvasSize, kGlyphCanvasSize};
  PictureBox file2{220, 31};
  PictureBox file3{220, 231};
  Atlas zg;
  TextBox Text2{true};
  TextBox tunj{true};
  Button Command1{gbk("退出")};
  PictureBox ruler{1017, 17};
  PictureBox ruler1{17, 697};
  Frame dirFrame{gbk("请选定文件名")};
  ListBox Drive1{true};
  ListBox Dir1;
  ListBox File1;
  TextBox fil;
  Label Label1{gbk("文件名")};
  Button FileOp{gbk("打开")};
  Button dirDel{gbk("取消")};

  Dialogs& dialogs() { return *dialogs_; }
  void setDialogs(std::unique_ptr<Dialogs> d) { dialogs_ = std::move(d); }

  // The menu items by control name ("nNEW", "nEC", "GO", ...), separators included.
  QAction* menuItem(const std::string& name) const;

  // ---- event routes ----
  virtual void editkey(int keyCode);
  void file_KeyDown(int keyCode, int shift);
  void file_KeyPress(int charCode);
  void Text1_KeyDown(int keyCode, int shift);
  int Text1_KeyPress(int charCode);
  void Text1_Change();
  void file3_KeyDown(int keyCode, int shift);
  int file3_KeyPress(int charCode);
  void file_MouseDown(MouseButton button, int shift, double x, double y);
  void file_MouseMove(MouseButton button, int shift, double x, double y);
  void file_MouseUp(MouseButton button, int shift, double x, double y);
  void file2_MouseMove(MouseButton button, int shift, double x, double y);
  void Timer1_Timer();
  void keyb(int keyCode);

  // ---- document, page and file state ----
  DocumentState doc;
  LayoutState lay;
  CaretState caret;
  FileState files;
  // What dispfile draws on; the composition fills in the disphz hook.
  PageCanvas canvas{file.surface(), bghz, {}};
  // ---- composition state ----
  ComposeState compose;  // its own element list, apart from the input method's pending codes
  CellCache composeCache;  // cleared when the atlas or the tables are loaded
  void disphz(const LayoutState& l, Surface& f);
  // The file commands' view of the window.
  FileContext fileContext();
  // Line height: set at start-up, by every layout and by the caret timer.
  double& lineh = lay.lineh;

  // ---- menu handlers ----
  void nVR_Click();
  void nNEW_Click();
  void nFO_Click();
  void nFC_Click();
  void nFS_Click();
  void nFA_Click();
  void nFX_Click();
  void nEC_Click();
  void nET_Click();
  void nEP_Click();
  void GO_Click();
  void nHM_Click();
  void nHO_Click();
  void nH1_Click();
  void Command1_Click();
  void nOF_Click();
  void nTW_Click();

  // ---- the component input method: its mode, pending list and step ----
  ImeState ime;
  // The input method's view of this window, built for one event.
  ImeWindow imeWindow();

  // The editing procedures' view of this window's state, built for one event.
  Editor editor();

 private:
  void buildControls();
  void buildMenu();
  void routeEvents();
  void connectMenu();
  void showFileOpCaption();

  // Routes a key-down to editkey unless the key is one that types a character whose key code
  // the platform shares with an editing key ("." with Delete, "(" with Down, ...).
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tells the user that typed text held a character GBK cannot hold, and was not inserted.
  void refuseText();
  // Text from the Unicode edges (typed, committed, pasted) with characters outside GBK: each
  // ideograph goes in as its composed character and the status bar says how many. False, with
  // nothing inserted, when some character cannot be composed at all (app/compose_input.cpp).
  bool insertComposed(const std::string& utf8);
  // 插入 → 生僻字…: the insert-character dialog (app/rarechar.cpp).
  void nIR_Click();

  std::unique_ptr<Dialogs> dialogs_;
  std::map<std::string, QAction*> menu_;
};

}  // namespace mh
