// Form1: the main window. It owns every piece of state and every control, and routes keyboard,
// mouse, timer and menu events to the procedures of the subsystems.
#pragma once
#include "commands/files.h"
#include "commands/installed_glyphs.h"
#include "commands/recovery.h"
#include "compose/page_composer.h"
#include "document/editkey.h"
#include "document/find.h"
#include "document/history.h"
#include "document/layout.h"
#include "document/page.h"
#include "ime/imewindow.h"
#include "platform/controls.h"
#include "platform/surface.h"
#include "strokes/txdrw.h"
#include "tables/tables.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>

class QAction;
class QPrinter;
class QCloseEvent;
class QWheelEvent;

namespace mh {

class FindBar;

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
  // Over the whole document by paragraph entries (display lines where the layout has recorded
  // them); at the page's right edge, beyond where any line reaches.
  ScrollBar vbar;
  TextBox Text1;
  Timer Timer1;
  PictureBox file2{220, 31};
  PictureBox file3{220, 231};
  TextBox Text2{true};
  TextBox tunj{true};
  static constexpr int tunjLeft = 392, tunjTop = 88, tunjHeight = 313;  // where the report stands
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
  // 保存为 only: the encoding and the line ends to write, in a row below the name.
  Label encodingLabel{gbk("编码")};
  ListBox encodingList{true};
  Label lineEndLabel{gbk("行尾")};
  ListBox lineEndList{true};
  // Characters GBK lacks to composed characters and back (files, clipboard).
  Composer& composer();

  Dialogs& dialogs() { return *dialogs_; }
  void setDialogs(std::unique_ptr<Dialogs> d) { dialogs_ = std::move(d); }

  // The menu items by control name ("nNEW", "nEC", "GO", ...), separators included.
  QAction* menuItem(const std::string& name) const;

  // The scroll bar follows the page: its range the entries in use, its thumb the page's top.
  // Run once after whatever drew on the page.
  void followPage();
  void customEvent(QEvent* e) override;
  // The user moved the scroll bar: that entry on top, as 转到 shows it.
  void scrollBarMoved(int entry);

  // ---- event routes ----
  virtual void editkey(int keyCode);
  void keyDown(int keyCode, int shift);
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

  // ---- composition: the atlas and its master, the composition's state, the cell cache, the work
  //      surfaces ----
  PageComposer hz{tables, basedir};
  // The composer's atlas, read on first need; a picture that cannot be read then is told once.
  const Atlas& atlas();
  void tellAtlasError();
  // ---- the page: the document, its layout and caret, drawn on the picture box; the composition
  //      fills in its disphz hook. The names below are the page's own parts. ----
  Page page{file.surface(), hz.bghz};
  DocumentState& doc = page.doc;
  LayoutState& lay = page.lay;
  CaretState& caret = page.caret;
  PageCanvas& canvas = page.canvas;
  FileState files;
  void disphz(const LayoutState& l, Surface& f);
  // The file commands' view of the window.
  FileContext fileContext();
  // Line height: set at start-up, by every layout and by the caret timer.
  double& lineh = lay.lineh;

  // ---- menu handlers ----
  void nVR_Click();
  // 视图 → 总是组字: every composed character drawn from its parts, even where an installed font
  // holds the character it stands for. Remembered.
  void nVC_Click();
  struct View {
    bool alwaysCompose = false;
    std::unique_ptr<InstalledGlyphs> glyphs;  // made on first use
  } view;
  InstalledGlyphs& installedGlyphs();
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
  // 插入 → 生僻字…: the insert-character dialog (app/rarechar.cpp).
  void nIR_Click();
  // 工具 → 导出字体…: the font of the document's composed characters (app/font_export.cpp).
  void nTF_Click();
  // Gives the keys back to the page (or to the input method's list) when a panel or box closes.
  void focusPage();
  // Draws the document's page again from the state (after a slide show used the canvas).
  void redrawPage();
  // The window's client area has a new size: the page fills it, laid out again at its width and
  // height (the default size gives the page every table describes).
  void pageResized(int width, int height);

  // ---- print and export (app/printing.cpp) ----
  void nFU_Click();  // 页面设置
  void nFV_Click();  // 打印预览
  void nFP_Click();  // 打印
  void nFE_Click();  // 导出 PDF…
  // Lays the document out for printer's paper, orientation and margins and prints every sheet;
  // the document and the screen's page stay as they are. Returns the sheets printed, or -1.
  int printPages(QPrinter& printer);
  // Writes the document to a PDF file of the same sheets as printing; on failure the reason is
  // shown and false returned.
  bool exportPdf(const std::string& path);
  struct Printing {
    // Where 导出 PDF… writes (empty: cancelled); the toolkit's save dialog unless a test sets it.
    std::function<std::string(const std::string& suggested)> askPdfPath;
    std::shared_ptr<QPrinter> printer;  // made on first use
    // 页面设置's header (the file's name) and footer (第 N 页，共 M 页), remembered with the paper.
    bool header = false, pageNumbers = false;
  } printing;
  // The printer of 页面设置, 打印预览 and 打印, with the remembered paper, orientation and margins.
  QPrinter& printer();
  // Remembers the printer's paper, orientation and margins, the header and footer, for the next run.
  void savePageSetup();

  // ---- work never lost (app/file_menu.cpp) ----
  // Keeps a recovery copy in folder, at most every `seconds`, while the document is modified.
  void enableRecovery(const std::string& folder, int seconds = 30);
  // Offers each copy that a run which did not end normally left behind: restore or discard.
  void offerRecovery();
  // Writes the recovery copy at once when the document is modified (the program is told to end,
  // the desktop session ends).
  void saveRecoveryNow();
  // The document the editor starts with: with no path an empty untitled one, ready for typing;
  // the file at path; an empty document named path when no file is there yet (a save creates
  // it). A file that is there but cannot be read is told in a message and leaves an empty
  // untitled document; false then.
  bool openAtStart(const std::string& path);
  // The caption follows the document's name and modified state.
  void refreshCaption();
  // After a file command: the caption, and the recovery copy gone once nothing is unsaved.
  void fileStateChanged();
  struct Recovery {
    std::unique_ptr<RecoveryStore> store;  // none: no copies kept
    Timer timer;
    GText copied;  // the text of the last copy
  } recovery;

  // ---- the component input method: its mode, pending list and step ----
  ImeState ime;
  // The input method's view of this window, built for one event.
  ImeWindow imeWindow();

  // The editing procedures' view of this window's state, built for one event.
  Editor editor();

 protected:
  // Closing the window asks first when the document is modified.
  void closeEvent(QCloseEvent* event) override;

 public:
  // ---- undo and redo, 清除, 全选, find and replace, the system clipboard, the wheel
  //      (app/editing_actions.cpp) ----
  // The history itself is the document's (doc.history); the window says where steps begin and end.
  // Milliseconds of a steady clock; typing paused longer than a second starts a new step.
  std::function<std::int64_t()> clock;
  void nEU_Click();  // 撤消
  void nER_Click();  // 重复
  // Undo (back) or redo; when the text no longer holds what the step expects, nothing changes and
  // a message says the history is gone.
  void replayHistory(bool back);
  void nEA_Click();  // 清除
  void nEL_Click();  // 全选
  void nEF_Click();  // 查找: the find bar
  void nEE_Click();  // 替换: the find bar with its replace row
  FindBar* findBar();
  // Find and replace with the given texts (what the find bar does). Each returns false, and
  // changes nothing, when the needle has no hit.
  std::optional<Found> findText(const GText& needle, bool forward, FindOptions opt);
  // A find-bar text for the document: what GBK lacks composed as typing composes it, and every
  // complete description (⿰鱼安) composed too. Nothing, with refused naming them, when it holds
  // characters nothing composes (neither GBK nor ideographs).
  std::optional<TypedText> findBarText(const std::string& utf8, std::vector<char32_t>* refused);
  // Options under which a composed character matches every one that stands for the same
  // character: what it was read, pasted or typed as (the document's origins, then typed), else
  // the character the decomposition table composes alike or from the same parts.
  FindOptions findOptions(bool matchCase, Origins typed);
  bool replaceText(const GText& needle, const GText& replacement, FindOptions opt);
  int replaceAllText(const GText& needle, const GText& replacement, FindOptions opt);
  // The system clipboard: 复制 and 剪切 put cliptext there; 粘贴 takes it from there first (false:
  // the clipboard held text GBK cannot hold, and the user has been told).
  void putDocumentClipboard();
  bool takeDocumentClipboard();
  // The system input method: what it composes is shown at the caret in the page's font and size;
  // it is told where the caret is (so its candidate list opens below it) and the paragraph
  // around it.
  void showComposing(const std::string& text, int cursor);
  RectF imeCaretRect() const;
  Surrounding imeSurrounding() const;
  // The wheel over the page: notches (positive away from the user) move the page by paragraphs.
  void file_MouseWheel(int notches);

 private:
  // Runs next unless the user keeps unsaved changes (保存 / 不保存 / 取消); a save through the
  // chooser leaves next waiting for it.
  void guarded(const std::function<void()>& next);
  // The recovery timer's tick: a copy when the text changed since the last one.
  void recoveryTick();
  // Ends the program after the document was saved or its changes given up.
  void leave();
  // The caption is brought up to date after each user event and menu command.
  void watchCaption();
  void noteUserEvent(QEvent* event);
  bool closing_ = false;
  bool followPending_ = false;

  void buildControls();
  void buildMenu();
  void routeEvents();
  // FileOp's caption, and the encoding row shown for saving only.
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
  // Plain text from another program with the characters GBK lacks composed, line breaks as
  // paragraph breaks; nothing when a character cannot be composed at all.
  std::optional<GText> composedFromPlain(const std::string& utf8);

  void connectEditing();
  FindBar* findBar_ = nullptr;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<Composer> composer_;
  std::map<std::string, QAction*> menu_;
};

}  // namespace mh
