/*
 * Tests the main window, Form1, through a RecordingForm that keeps every key code reaching editkey
 * and through ScriptedDialogs, which record each message, warning and question and answer from
 * queues the test fills. Each Fixture writes blank data into its own temporary folder and builds a
 * window over it. Form_Load is what reads and checks that data, so a test can spoil files between
 * building the window and loading it. Most tests then drive the window by triggering menu actions,
 * calling click handlers or sending real key events to a shown, active window, and compare what
 * the document, widgets, files and dialogs hold afterwards.
 */
#include "app/form1.h"
#include "app/menu.h"
#include "platform/textfile.h"
#include "platform/controls_qt.h"
#include "../support/fixture_data.h"
#include "../support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

#include <sys/stat.h>

using namespace mh;

namespace {

// Dialogs answered by the test: every message is kept, inputs are answered from a queue.
using mh::testing::ScriptedDialogs;

// A window that records what reaches the key-down route.
class RecordingForm : public Form1 {
 public:
  using Form1::Form1;
  // Every key code that reached editkey, in arrival order; tests compare it whole or count one
  // code in it.
  std::vector<int> keys;
  // Overriding editkey without calling the base means keys reach the list instead of editing the
  // document, so the tests see only the routing.
  void editkey(int keyCode) override { keys.push_back(keyCode); }
};

struct Fixture {
  QTemporaryDir dir;
  // The form takes ownership of this object at construction, yet the raw pointer stays usable:
  // form is declared later, so it is destroyed first, and dir, declared first, outlives both.
  ScriptedDialogs* dialogs = new ScriptedDialogs;
  std::unique_ptr<RecordingForm> form;
  Fixture() {
    // The data goes in before the window is built; the constructor only takes the folder path, so
    // spoiling a file afterwards still reaches Form_Load.
    mh::testing::writeBlankData(dir.path().toStdString());
    form = std::make_unique<RecordingForm>(dir.path().toStdString(), std::unique_ptr<Dialogs>(dialogs));
  }
};

}  // namespace

// Loading blank data must succeed without a single message; the sizes below are the window's
// starting layout.
TEST(MainWindow, StartsWithItsCaptionControlsAndBlankCanvas) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  EXPECT_TRUE(f.dialogs->messages.empty());
  EXPECT_EQ(f.form->windowTitle().toStdString(), "墨衡汉字编辑系统");
  EXPECT_EQ(f.form->file.width(), 1133);
  EXPECT_EQ(f.form->file.height(), 709);
  // At the starting font size of 15 the line height is 22.
  EXPECT_EQ(f.form->file.surface().fontSize(), 15);
  EXPECT_EQ(f.form->lineh, 22);
  EXPECT_EQ(f.form->file2.width(), 220);
  EXPECT_EQ(f.form->file3.height(), 231);
  EXPECT_FALSE(f.form->dirFrame.visible());
  EXPECT_FALSE(f.form->Text2.visible());
  EXPECT_FALSE(f.form->tunj.visible());
  // Reading an atlas entry here also shows the blank data's pictures are the 640-pixel-wide ones
  // the start check accepts.
  EXPECT_EQ(f.form->hz.atlas()[9]->width(), 640);
  EXPECT_EQ(f.form->tables.zgin[0][0], -1);
}

// The atlas's pictures are checked at start (a missing or wrong one stops the program there, as
// before) and read only when something needs them; a picture that passes the check and cannot be
// read is told once, when it is first needed.
TEST(MainWindow, TheAtlasIsCheckedAtStartAndReadOnFirstNeed) {
  // A label for failure output and a function that damages one atlas picture in the data folder.
  struct Case {
    const char* what;
    std::function<void(const QString& dir)> spoil;
  };
  // Each case damages a different picture, so one bad file of any of these kinds is enough to stop
  // loading.
  const Case refused[] = {
      {"a picture missing", [](const QString& dir) { QFile::remove(dir + "/zg3.png"); }},
      {"a picture of another size",
       [](const QString& dir) {
         QImage small(320, 320, QImage::Format_RGB32);
         small.fill(Qt::white);
         small.save(dir + "/zg5.png");
       }},
      {"not a picture", [](const QString& dir) { mh::writeFileBytes((dir + "/zg7.png").toStdString(), "not a picture"); }},
  };
  // A fresh fixture per case keeps one case's damage out of the next.
  for (const Case& c : refused) {
    Fixture f;
    c.spoil(f.dir.path());
    EXPECT_FALSE(f.form->Form_Load()) << c.what;
    // Exactly one message: the failure is told once, and the message says the program cannot go
    // on.
    ASSERT_EQ(f.dialogs->messages.size(), 1u) << c.what;
    EXPECT_NE(f.dialogs->messages[0].find("字根图缺少文件或大小不是 640×640"), std::string::npos) << c.what;
    EXPECT_NE(f.dialogs->messages[0].find("程序无法继续运行"), std::string::npos) << c.what;
  }

  {
    Fixture f;
    ASSERT_TRUE(f.form->Form_Load());
    // Form_Load checks the pictures but reads none; the first atlas() call is what reads them.
    EXPECT_FALSE(f.form->hz.atlasRead()) << "nothing has needed it yet";
    EXPECT_EQ(f.form->atlas()[4]->width(), 640);
    EXPECT_TRUE(f.form->hz.atlasRead());
  }

  {
    // The header says 640 x 640; the pixels are cut off.
    Fixture f;
    // Halving the file keeps its header, which still states 640 x 640, so the start check passes
    // and only the later read fails.
    const std::string path = (f.dir.path() + "/zg2.png").toStdString();
    std::string bytes;
    ASSERT_TRUE(mh::readFileBytes(path, bytes));
    ASSERT_TRUE(mh::writeFileBytes(path, bytes.substr(0, bytes.size() / 2)));
    ASSERT_TRUE(f.form->Form_Load());
    // Two calls that each need the atlas; the failure must still be told only once.
    f.form->atlas();
    f.form->atlas();
    // Pending events run before counting, so a message sent through the event loop is counted too.
    QCoreApplication::processEvents();
    ASSERT_EQ(f.dialogs->messages.size(), 1u) << "told once";
    EXPECT_NE(f.dialogs->messages[0].find("zg2.png"), std::string::npos);
  }
}

TEST(MainWindow, MenuBarHasEveryItemWithItsStateAndShortcut) {
  Fixture f;
  struct Item { const char* name; const char* caption; const char* shortcut; bool enabled; bool checked; };
  // A sample of rows checked by name; nEA owning Del is what the Delete routing test relies on,
  // and nVR starts checked because the ruler starts shown.
  const Item items[] = {
      {"nNEW", "新建（&NEW）", "Ctrl+N", true, false},
      {"nFA", "保存为（&A）", "Ctrl+A", true, false},
      {"nFP", "打印（&P）", "Ctrl+P", true, false},
      {"nFE", "导出 PDF（&E）…", "", true, false},
      {"nEU", "撤消（&U）", "Ctrl+Z", true, false},
      {"nEA", "清除（&A）", "Del", true, false},
      {"nEE", "替换（&E）", "Ctrl+H", true, false},  // find and replace work
      {"nVR", "标尺（&R）", "", true, true},
      {"GO", "转到（&G）", "Ctrl+G", true, false},
      {"nII", "超级链接（&I）", "", false, false},
      {"nOF", "字体(&F)...", "", true, false},
      {"nBCE", "单元格(&E)...", "", false, false},
      {"nWF", "文件（&F）", "", false, false},
      {"nH1", "显示所有提示页(&L)", "", true, false},
  };
  for (const auto& i : items) {
    QAction* a = f.form->menuItem(i.name);
    ASSERT_NE(a, nullptr) << i.name;
    EXPECT_EQ(a->text().toStdString(), i.caption) << i.name;
    EXPECT_EQ(a->shortcut().toString().toStdString(), i.shortcut) << i.name;
    EXPECT_EQ(a->isEnabled(), i.enabled) << i.name;
    EXPECT_EQ(a->isChecked(), i.checked) << i.name;
  }
  // The nine top-level menus, in their order on the bar.
  const char* menus[] = {"文件（&F）", "编辑（&E）", "视图（&V）", "插入（&I）", "格式（&O）",
                         "工具（&T）", "表格（&B）", "窗口（&W）", "帮助（&H）"};
  auto top = f.form->menuBar()->actions();
  ASSERT_EQ(top.size(), 9);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(top[i]->text().toStdString(), menus[i]);
  EXPECT_TRUE(f.form->menuItem("V14")->isSeparator());
}

// The window is built from the menu table: each row is its action, and an item that can be
// chosen runs a handler (an enabled item that does nothing would look broken).
TEST(MainWindow, EveryRowOfTheMenuTableIsBuiltAndEveryEnabledItemRunsAHandler) {
  // Walks every row of kMenuBar: End rows have no action, separators are checked only as
  // separators, and submenu rows only by caption.
  Fixture f;
  for (int i = 0; i < kMenuBarSize; ++i) {
    const MenuEntry& e = kMenuBar[i];
    if (e.kind == ItemKind::End) continue;
    QAction* a = f.form->menuItem(e.name);
    ASSERT_NE(a, nullptr) << e.name;
    if (e.kind == ItemKind::Separator) {
      EXPECT_TRUE(a->isSeparator()) << e.name;
      continue;
    }
    EXPECT_EQ(a->text().toStdString(), e.caption) << e.name;
    if (e.kind == ItemKind::Menu) continue;
    // A null shortcut in the table must give an action whose key sequence prints as empty.
    EXPECT_EQ(a->shortcut().toString().toStdString(), e.shortcut ? e.shortcut : "") << e.name;
    EXPECT_EQ(a->isEnabled(), e.enabled) << e.name;
    EXPECT_EQ(a->isChecked(), e.checked) << e.name;
    // Holds both ways: no enabled item lacks a handler and no disabled item has one.
    EXPECT_EQ(e.handler != nullptr, e.enabled) << e.name;
  }
}

TEST(MainWindow, MissingOrShortDataIsReportedWithTheFileName) {
  Fixture f;
  QFile zgdata(f.dir.filePath("zgdata.txt"));
  ASSERT_TRUE(zgdata.open(QIODevice::WriteOnly));
  // 937 empty CRLF lines are too few, so loading fails and the single message names the file and
  // the figure 938.
  zgdata.write(QByteArray("\r\n").repeated(937));  // two headers and 935 records
  zgdata.close();
  EXPECT_FALSE(f.form->Form_Load());
  ASSERT_EQ(f.dialogs->messages.size(), 1u);
  EXPECT_NE(f.dialogs->messages[0].find("zgdata.txt"), std::string::npos);
  EXPECT_NE(f.dialogs->messages[0].find("938"), std::string::npos);

  Fixture g;
  // A missing picture is reported by its own file name.
  QFile::remove(g.dir.filePath("zg3.png"));
  EXPECT_FALSE(g.form->Form_Load());
  ASSERT_EQ(g.dialogs->messages.size(), 1u);
  EXPECT_NE(g.dialogs->messages[0].find("zg3.png"), std::string::npos);
}

TEST(EventRouting, ShortcutsRunTheirMenuItemEvenWhileText1HasTheFocus) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  // The window is shown and made active so key events go through real focus handling.
  f.form->show();
  f.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
  f.form->Text1.setFocus();
  QWidget* text1 = qwidget(f.form->Text1);
  ASSERT_TRUE(text1->hasFocus());

  QSignalSpy copy(f.form->menuItem("nEC"), &QAction::triggered);
  QSignalSpy cut(f.form->menuItem("nET"), &QAction::triggered);
  QSignalSpy paste(f.form->menuItem("nEP"), &QAction::triggered);
  QSignalSpy clear(f.form->menuItem("nEA"), &QAction::triggered);
  // Ctrl+C, Ctrl+X and Ctrl+V typed into Text1 still trigger the menu actions once each.
  QTest::keyClick(text1, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(text1, Qt::Key_X, Qt::ControlModifier);
  QTest::keyClick(text1, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(copy.count(), 1);
  EXPECT_EQ(cut.count(), 1);
  EXPECT_EQ(paste.count(), 1);

  // The modifier keys themselves arrive as key-downs 16 and 17, as any key does; count 46 only.
  auto deletes = [&] { return std::count(f.form->keys.begin(), f.form->keys.end(), 46); };
  // Plain Delete is nEA's shortcut, so the menu takes it and editkey gets nothing.
  QTest::keyClick(text1, Qt::Key_Delete);
  EXPECT_EQ(clear.count(), 1);
  EXPECT_EQ(deletes(), 0) << "plain Delete belongs to the menu and never reaches editkey";

  // Shift+Delete and Ctrl+Delete are not that shortcut, so both reach editkey as 46, making two,
  // while nEA stays at one trigger.
  QTest::keyClick(text1, Qt::Key_Delete, Qt::ShiftModifier);
  QTest::keyClick(text1, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(deletes(), 2);
  EXPECT_EQ(clear.count(), 1);
  // Text1 stays empty, so none of these keys also typed into the box.
  EXPECT_EQ(text1->property("text").toString(), QString()) << "no shortcut edits the text box";
}

TEST(EventRouting, CanvasKeysReachEditkeyWithTheirCodes) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  f.form->show();
  f.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
  QWidget* canvas = qwidget(f.form->file);
  canvas->setFocus();
  // Codes arrive in sending order, so Home (36) comes before End (35) even though End's code is
  // smaller.
  for (auto k : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                 Qt::Key_Home, Qt::Key_End, Qt::Key_Backspace, Qt::Key_Insert})
    QTest::keyClick(canvas, k);
  EXPECT_EQ(f.form->keys, (std::vector<int>{37, 38, 39, 40, 33, 34, 36, 35, 8, 45}));
}

TEST(Ruler, ChoosingTheItemTwiceHidesThenShowsBothStripsWithTheCheckMark) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  f.form->show();
  QAction* nVR = f.form->menuItem("nVR");
  ASSERT_TRUE(nVR->isChecked());
  ASSERT_TRUE(f.form->ruler.visible() && f.form->ruler1.visible());
  // Each trigger flips the check mark and both ruler strips together.
  nVR->trigger();
  EXPECT_FALSE(nVR->isChecked());
  EXPECT_FALSE(f.form->ruler.visible());
  EXPECT_FALSE(f.form->ruler1.visible());
  nVR->trigger();
  EXPECT_TRUE(nVR->isChecked());
  EXPECT_TRUE(f.form->ruler.visible());
  EXPECT_TRUE(f.form->ruler1.visible());
}

TEST(Ruler, TicksStandEvery32PixelsWithLongOnesAtTheMarks) {
  Fixture f;
  const Surface& top = f.form->ruler.surface();
  const Surface& left = f.form->ruler1.surface();
  auto dark = [](const Surface& s, int x, int y) { return s.pixel(x, y) == kBlack; };
  // Top strip: a tick every 32 pixels from 32 to 992, dark at rows 0 and 7, reaching row 12 only
  // at 320, 640 and 960, with the column beside it light, so ticks are one pixel wide.
  for (int x = 32; x <= 992; x += 32) {
    const bool longTick = x == 320 || x == 640 || x == 960;
    EXPECT_TRUE(dark(top, x, 0) && dark(top, x, 7)) << x;
    EXPECT_EQ(dark(top, x, 12), longTick) << x;
    EXPECT_FALSE(dark(top, x + 1, 3)) << x;
  }
  // Left strip: ticks from 32 to 672, long where y is a multiple of 160, that is at 160, 320, 480
  // and 640.
  for (int y = 32; y <= 672; y += 32) {
    const bool longTick = y % 160 == 0;
    EXPECT_TRUE(dark(left, 0, y) && dark(left, 7, y)) << y;
    EXPECT_EQ(dark(left, 12, y), longTick) << y;
  }
  // The strip's last row, 699, has no tick.
  EXPECT_FALSE(dark(left, 3, 700 - 1));
}

TEST(WordCountItem, ShowsTheReportUntilTheQuitBoxIsClosed) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  f.form->show();
  f.form->menuItem("nNEW")->trigger();
  f.form->doc.doctext = gbk("汉字ab\r\n");
  bool shownWhileUp = false;
  std::string report;
  // Runs while a box is up; only the 退出 box matters, and the report must be visible while it is
  // shown.
  f.dialogs->whileShown = [&](const std::string& text) {
    if (text != "退出") return;
    shownWhileUp = f.form->tunj.visible();
    report = toUtf8(f.form->tunj.text());
  };
  f.form->menuItem("nTW")->trigger();
  EXPECT_TRUE(shownWhileUp);
  // Once the box returns, the report is hidden again.
  EXPECT_FALSE(f.form->tunj.visible());
  // For 汉字ab plus CRLF: two two-byte characters, and 2×2 + 2 + 2 = 8 bytes in all.
  EXPECT_NE(report.find(" 双字节汉字数          2"), std::string::npos) << report;
  EXPECT_NE(report.find(" 合计字节数(长度)      8"), std::string::npos) << report;
}

TEST(FontItem, WithoutASelectionRedrawsThePageInTheChosenFont) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  f.form->menuItem("nNEW")->trigger();
  // The first answer is the size, asked with default 1; the second chooses the font, and D gives
  // 黑体.
  f.dialogs->answers = {"3", "D"};
  f.form->menuItem("nOF")->trigger();
  ASSERT_EQ(f.dialogs->asked.size(), 2u);
  EXPECT_EQ(f.dialogs->asked[0].first, "请输入字体大小");
  EXPECT_EQ(f.dialogs->asked[0].second, "1");
  EXPECT_EQ(toUtf8(f.form->file.surface().fontName()), "黑体");
  // The line height expected below, 50.625, is 1.5 times this size of 33.75.
  EXPECT_DOUBLE_EQ(f.form->file.surface().fontSize(), 33.75);
  EXPECT_DOUBLE_EQ(f.form->lay.lineh, 50.625);
}

TEST(EventRouting, PunctuationKeysAreNoEditingKeys) {
  // The toolkit names these keys by the character they type, whose codes are 33..47.
  for (int k : {int(Qt::Key_Period), int(Qt::Key_ParenLeft), int(Qt::Key_Dollar), int(Qt::Key_Exclam),
                int(Qt::Key_Ampersand), int(Qt::Key_Comma), int(Qt::Key_Minus), int(Qt::Key_Slash)}) {
    const int code = keyCodeOf(k);
    EXPECT_TRUE(code == 0 || code > 127) << k << " gives " << code;
  }
  // Editing keys keep their codes, and letters and digits keep their ASCII ones: A is 65, 5 is 53.
  EXPECT_EQ(keyCodeOf(Qt::Key_Delete), 46);
  EXPECT_EQ(keyCodeOf(Qt::Key_Down), 40);
  EXPECT_EQ(keyCodeOf(Qt::Key_A), 65);
  EXPECT_EQ(keyCodeOf(Qt::Key_5), 53);
}

// The layout asks for the hourglass while it works and for the I-beam when it is done. The window
// shows the hourglass only for work that outlasts a delay: a page laid out at once sends no
// pointer change to the display at all, long work shows it at its first drawing past the delay.
TEST(MainWindow, TheCanvasShowsTheHourglassOnlyForWorkThatLasts) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  f.form->menuItem("nNEW")->trigger();
  QWidget* canvas = qwidget(f.form->file);
  Surface& s = f.form->file.surface();
  EXPECT_EQ(canvas->cursor().shape(), Qt::IBeamCursor) << "a laid-out page shows the I-beam";
  // Counts CursorChange events on the canvas; returning false leaves every event to the canvas as
  // before.
  struct CursorChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::CursorChange) ++count;
      return false;
    }
  } changes;
  canvas->installEventFilter(&changes);
  int hourglasses = 0;
  // Wraps the surface's pointer callback so hourglass requests are counted while each request
  // still reaches the window.
  auto shown = s.pointerChanged;
  s.pointerChanged = [&](Pointer p) {
    hourglasses += p == Pointer::Hourglass;
    shown(p);
  };
  // Typing lays the page out again and asks for the hourglass, yet the layout is so quick that the
  // window's pointer never changes.
  f.form->Text1.setText(gbk("字"));
  EXPECT_GE(hourglasses, 1) << "the page was laid out again";
  EXPECT_EQ(s.pointer(), Pointer::IBeam);
  EXPECT_EQ(changes.count, 0) << "a quick layout changes the window's pointer neither way";
  EXPECT_EQ(canvas->cursor().shape(), Qt::IBeamCursor);

  // With an hour's delay, drawing under the hourglass leaves the I-beam; with no delay, the next
  // drawing shows the wait cursor.
  f.form->file.setBusyPointerDelay(3600 * 1000);  // however slow the machine running the test
  s.setPointer(Pointer::Hourglass);
  s.fillRect({0, 0, 2, 2}, kWhite);
  EXPECT_EQ(canvas->cursor().shape(), Qt::IBeamCursor) << "drawing before the delay is over";
  f.form->file.setBusyPointerDelay(0);
  s.fillRect({0, 0, 2, 2}, kWhite);
  EXPECT_EQ(canvas->cursor().shape(), Qt::WaitCursor) << "drawing once the delay is over";
  s.setPointer(Pointer::IBeam);
  EXPECT_EQ(canvas->cursor().shape(), Qt::IBeamCursor);
  // ArrowHourglass shows the busy cursor at once, with no drawing and no delay.
  s.setPointer(Pointer::ArrowHourglass);
  EXPECT_EQ(canvas->cursor().shape(), Qt::BusyCursor) << "reading a file shows it at once";
  canvas->removeEventFilter(&changes);
}

TEST(MainWindow, TheEditorStartsWithADocumentReadyForTyping) {
  const std::string untitled = "无标题 — 墨衡汉字编辑系统";
  {  // no file named: an empty untitled document, the caret on its first stop
    Fixture f;
    ASSERT_TRUE(f.form->Form_Load());
    ASSERT_TRUE(f.form->openAtStart(""));
    EXPECT_EQ(f.form->doc.doctext, (GText{CR, LF}));
    EXPECT_EQ(f.form->doc.selstart, 1);
    EXPECT_EQ(std::make_pair(f.form->caret.curcol, f.form->caret.curline), std::make_pair(1, 0));
    EXPECT_TRUE(f.dialogs->warnings.empty());
    f.form->Text1.setText(gbk("字"));
    EXPECT_EQ(f.form->doc.doctext, gbk("字\r\n")) << "typing goes into the document at once";
  }
  {  // a name with no file yet: an empty document under that name, which a save creates
    Fixture f;
    ASSERT_TRUE(f.form->Form_Load());
    const std::string path = f.dir.path().toStdString() + "/新.txt";
    // A path with no file yet is taken as the document's name; saving creates it with 字's two GBK
    // bytes and CRLF and clears the modified mark.
    ASSERT_TRUE(f.form->openAtStart(path));
    EXPECT_TRUE(f.dialogs->warnings.empty());
    EXPECT_EQ(f.form->files.docpath, path);
    EXPECT_EQ(f.form->windowTitle().toStdString(), "新.txt — 墨衡汉字编辑系统");
    f.form->Text1.setText(gbk("字"));
    f.form->menuItem("nFS")->trigger();
    std::string bytes;
    ASSERT_TRUE(readFileBytes(path, bytes));
    EXPECT_EQ(bytes, "\xd7\xd6\r\n");
    EXPECT_FALSE(isModified(f.form->doc));
  }
  {  // a file there that cannot be read: told, and an empty untitled document
    Fixture f;
    ASSERT_TRUE(f.form->Form_Load());
    const std::string folder = f.dir.path().toStdString();
    // The fixture's folder stands as a file that cannot be read: false, one warning, and the same
    // empty untitled document.
    EXPECT_FALSE(f.form->openAtStart(folder));
    EXPECT_EQ(f.dialogs->warnings.size(), 1u);
    EXPECT_EQ(f.form->doc.doctext, (GText{CR, LF}));
    EXPECT_EQ(f.form->doc.selstart, 1);
    EXPECT_TRUE(f.form->files.docpath.empty());
    EXPECT_EQ(f.form->windowTitle().toStdString(), untitled);
  }
  {  // a file that is there opens
    Fixture f;
    ASSERT_TRUE(f.form->Form_Load());
    const std::string path = f.dir.path().toStdString() + "/诗经.txt";
    ASSERT_TRUE(writeFileBytes(path, "\xca\xab\xbe\xad\r\n"));
    ASSERT_TRUE(f.form->openAtStart(path));
    // Each two-byte GBK character becomes one unit with its lead byte high, so bytes CA AB give
    // 0xCAAB.
    EXPECT_EQ(f.form->doc.doctext, (GText{0xCAAB, 0xBEAD, CR, LF}));
    EXPECT_EQ(f.form->doc.selstart, 1);
    EXPECT_EQ(f.form->files.docpath, path);
    EXPECT_EQ(f.form->windowTitle().toStdString(), "诗经.txt — 墨衡汉字编辑系统");
  }
}

TEST(MainWindow, ACopyLeftByACrashIsRestoredAsAModifiedDocumentOrDiscarded) {
  // 0, 1 and 2 pick the choices named in the comment, in that order.
  for (int answer : {0, 1, 2}) {  // 恢复, 丢弃, 以后再说
    Fixture f;
    ASSERT_TRUE(f.form->Form_Load());
    const std::string folder = f.dir.path().toStdString() + "/recovery";
    const std::string docpath = f.dir.path().toStdString() + "/a.txt";
    ASSERT_TRUE(writeFileBytes(docpath, "saved\r\n"));
    std::string left;
    {
      // The store lives only in this block, so its copy is left as a crashed run would leave it
      // before the window looks.
      RecoveryStore crashed(folder);
      ASSERT_TRUE(crashed.write(docpath, "typed, never saved\r\n"));
      left = crashed.copyPath();
    }
    f.form->enableRecovery(folder);
    f.dialogs->choices = {answer};
    f.form->offerRecovery();
    ASSERT_EQ(f.dialogs->messages.size(), 1u);
    EXPECT_NE(f.dialogs->messages[0].find(docpath), std::string::npos);
    struct stat st {};
    // Whether the earlier run's copy file is still on disk.
    const bool oldCopyLeft = ::stat(left.c_str(), &st) == 0;
    if (answer == 0) {
      EXPECT_EQ(f.form->doc.doctext, fromUtf8("typed, never saved\r\n"));
      EXPECT_EQ(f.form->files.docpath, docpath);
      EXPECT_TRUE(isModified(f.form->doc));
      EXPECT_EQ(f.form->windowTitle().toStdString(), "a.txt* — 墨衡汉字编辑系统");
      // After restoring, the text is kept as this run's copy and the earlier file is gone; saving
      // then writes the document and removes the copy.
      EXPECT_TRUE(f.form->recovery.store->hasCopy());  // this run keeps the text safe now
      EXPECT_FALSE(oldCopyLeft);
      // 保存 writes it and the copy goes.
      f.form->nFS_Click();
      std::string bytes;
      ASSERT_TRUE(readFileBytes(docpath, bytes));
      EXPECT_EQ(bytes, "typed, never saved\r\n");
      EXPECT_FALSE(f.form->recovery.store->hasCopy());
    } else {
      // Only Form_Load ran, so without restoring the document stays empty; the old copy is kept
      // only for 以后再说.
      EXPECT_TRUE(f.form->doc.doctext.empty()) << answer;
      EXPECT_EQ(oldCopyLeft, answer == 2) << answer;  // kept for the next start unless discarded
    }
  }
}

TEST(MainWindow, ThePageHasTheKeysAgainWheneverAPanelOrBoxCloses) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  f.form->show();
  f.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
  const std::string path = f.dir.path().toStdString() + "/doc.txt";
  ASSERT_TRUE(writeFileBytes(path, "abc\r\n"));
  ASSERT_TRUE(f.form->openAtStart(path));
  struct Case { const char* what; std::function<void()> run; } cases[] = {
      {"使用说明 then 退出", [&] { f.form->nHM_Click(); f.form->Command1_Click(); }},
      {"显示所有字根", [&] { f.form->nHO_Click(); }},
      {"显示所有提示页", [&] { f.form->nH1_Click(); }},
      {"字数统计", [&] { f.form->nTW_Click(); }},
      {"转到", [&] { f.form->GO_Click(); }},
      {"字体", [&] { f.form->nOF_Click(); }},
      {"the chooser cancelled", [&] { f.form->nFO_Click(); f.form->dirDel.click(); }},
  };
  // Input boxes are cancelled once the queue runs dry, so cases that ask something close instead
  // of stalling.
  f.dialogs->cancelWhenOutOfAnswers = true;
  for (const auto& c : cases) {
    // Focus is moved off the page first, so each case must give it back.
    f.form->fil.setFocus();  // somewhere else than the page
    c.run();
    EXPECT_TRUE(qwidget(f.form->file)->hasFocus()) << c.what;
  }
}

TEST(MainWindow, TheFileChooserBehavesAsADialog) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  f.form->show();
  f.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
  const std::string folder = f.dir.path().toStdString() + "/文稿";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  const std::string path = folder + "/甲.txt";
  ASSERT_TRUE(writeFileBytes(path, "abc\r\n"));
  ASSERT_TRUE(f.form->openAtStart(path));
  QWidget* name = qwidget(f.form->fil);

  // 保存为 opens in the document's folder with its name in 文件名.
  f.form->menuItem("nFA")->trigger();
  ASSERT_TRUE(f.form->dirFrame.visible());
  EXPECT_EQ(f.form->files.dirpath, folder);
  EXPECT_EQ(toUtf8(f.form->fil.text()), "甲.txt");
  // Ctrl+A selects the name (it does not run 保存为 again); what is typed then replaces it.
  name->setFocus();
  // Ctrl+A is also nFA's shortcut, yet in the name field it selects the text; unlike Text1, this
  // field keeps the key.
  QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(name, "b.txt");
  EXPECT_EQ(toUtf8(f.form->fil.text()), "b.txt");
  // Enter saves.
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_FALSE(f.form->dirFrame.visible());
  std::string bytes;
  ASSERT_TRUE(readFileBytes(folder + "/b.txt", bytes));
  EXPECT_EQ(bytes, "abc\r\n");
  EXPECT_EQ(f.form->files.docpath, folder + "/b.txt");

  // Esc cancels.
  f.form->menuItem("nFO")->trigger();
  ASSERT_TRUE(f.form->dirFrame.visible());
  name->setFocus();
  // Escape closes the chooser and leaves the document's path as it was.
  QTest::keyClick(name, Qt::Key_Escape);
  EXPECT_FALSE(f.form->dirFrame.visible());
  EXPECT_EQ(f.form->files.docpath, folder + "/b.txt");
}

TEST(MainWindow, TheInstructionsCannotBeEdited) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  f.form->show();
  f.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.get()));
  f.form->nHM_Click();
  // The instructions and the 退出 button must not overlap.
  EXPECT_FALSE(qwidget(f.form->Text2)->geometry().intersects(qwidget(f.form->Command1)->geometry()))
      << "退出 covers none of the instructions";
  const GText before = f.form->Text2.text();
  qwidget(f.form->Text2)->setFocus();
  // Typing and Backspace leave Text2 unchanged.
  QTest::keyClicks(qwidget(f.form->Text2), "typed");
  QTest::keyClick(qwidget(f.form->Text2), Qt::Key_Backspace);
  EXPECT_EQ(f.form->Text2.text(), before);
}

TEST(MainWindow, TheDocumentIsBackOnThePageWhenASlideShowEnds) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  const std::string path = f.dir.path().toStdString() + "/doc.txt";
  ASSERT_TRUE(writeFileBytes(path, "some text\r\n"));
  ASSERT_TRUE(f.form->openAtStart(path));
  const Surface& page = f.form->file.surface();
  // Takes a 300 × 80 corner of the page, enough to hold the document's text.
  auto pixels = [&] {
    std::vector<Rgb> v;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 300; ++x) v.push_back(page.pixel(x, y));
    return v;
  };
  const auto before = pixels();
  // The corner must not be all white; otherwise comparing it would prove nothing.
  ASSERT_NE(std::count(before.begin(), before.end(), kWhite), static_cast<long>(before.size()));
  // true presses 下一个 and false cancels, so each slide show ends partway through.
  f.dialogs->buttons = {true, false};  // one 下一个, then cancel
  f.form->nHO_Click();
  EXPECT_EQ(pixels(), before);
  f.dialogs->buttons = {true, true, false};
  f.form->nH1_Click();
  EXPECT_EQ(pixels(), before);
}

TEST(MainWindow, TheWordCountsExitBoxLeavesTheWholeReportInView) {
  Fixture f;
  ASSERT_TRUE(f.form->Form_Load());
  const std::string path = f.dir.path().toStdString() + "/doc.txt";
  ASSERT_TRUE(writeFileBytes(path, "some text\r\n"));
  ASSERT_TRUE(f.form->openAtStart(path));
  f.form->nTW_Click();
  // The exit box's position is recorded: at the report's left edge and below its bottom, so it
  // covers none of it.
  ASSERT_EQ(f.dialogs->placed.size(), 1u);
  const QRect report = qwidget(f.form->tunj)->geometry();
  EXPECT_EQ(f.dialogs->placed[0].first, report.left());
  EXPECT_GT(f.dialogs->placed[0].second, report.bottom());
}
