// The component input method through an offscreen main window: keys typed into file3 and the
// canvas, the pending list and its cursor, writing composed characters, Esc and Enter, and the
// help menu with its message boxes answered by the test.
#include "app/form1.h"
#include "document/caret.h"
#include "platform/controls_qt.h"
#include "platform/textfile.h"
#include "../support/fixture_data.h"
#include "../support/pixels.h"
#include "../support/scripted_dialogs.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <deque>

using namespace mh;

namespace {


using mh::testing::dark;
using mh::testing::inked;
using mh::testing::markX;
using mh::testing::ScriptedDialogs;

struct Window {
  QTemporaryDir dir;
  ScriptedDialogs* dialogs = new ScriptedDialogs;
  std::unique_ptr<Form1> form;

  Window() {
    const std::string base = dir.path().toStdString();
    mh::testing::writeBlankData(base);
    for (char c = 'a'; c <= 'z'; ++c) {
      mh::testing::writeMarkedHint(dir.filePath(QString(QChar(c)) + ".jpg"), c);
    }
    form = std::make_unique<Form1>(base, std::unique_ptr<Dialogs>(dialogs));
    EXPECT_TRUE(form->Form_Load());
    auto& zgin = form->tables.zgin;
    zgin[0][2] = 12;     // a12
    zgin[0][3] = 1;      // a13
    zgin[19][0] = 190;   // b00
    zgin[10][2] = 102;   // b12
    zgin[250][3] = 503;  // z13
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }

  // A document of one paragraph laid out, with the caret at stop col of line 0, as after opening
  // a file and clicking there; then one tick of the caret timer.
  void open(const GText& paragraph, int col) {
    form->doc.doctext = paragraph + GText{CR, LF};
    form->caret.curcol = col;
    form->caret.curline = 0;
    Editor ed = form->editor();
    ed.layout(1);
    form->doc.selstart = form->doc.selend = form->lay.stop(col, 0).pos;
    penToCaret(form->lay, form->caret, form->file.surface());
    form->Timer1_Timer();
  }

  QWidget* file3() { return qwidget(form->file3); }
  void type(const char* keys) { QTest::keyClicks(file3(), keys); }
  void key(Qt::Key k) { QTest::keyClick(file3(), k); }
  void esc() { QTest::keyClick(qwidget(form->Text1), Qt::Key_Escape); }

  std::vector<int> pending() const {
    return std::vector<int>(form->ime.zglist.begin(), form->ime.zglist.begin() + form->ime.zgnum);
  }
};

const GText kCrLf{CR, LF};

int lit(char c) { return -static_cast<int>(c); }

}  // namespace

TEST(InputMethod, CodesTypedIntoFile3LookUpTheCodeTable) {
  struct Case {
    const char* keys;
    std::vector<int> list;
    int firstdig;
  };
  // One case for each way a key reaches file3 (a letter and digits, a capital, the symbol keys
  // the platform shares with editing keys); the code tables themselves are tested on the pure
  // key procedure in tests/ime.
  const Case cases[] = {
      {"a12", {12}, 0},
      {"Z13", {503}, 0},
      {"5/5", {lit('5'), lit('5')}, 1},
      {"5+3", {lit('5'), lit('+'), lit('3')}, 1},
  };
  Window w;
  w.open(gbk("甲乙"), 2);
  for (const auto& c : cases) {
    w.esc();  // on, with an empty list
    ASSERT_TRUE(w.form->ime.inmode) << c.keys;
    ASSERT_TRUE(w.file3()->hasFocus()) << c.keys;
    w.type(c.keys);
    EXPECT_EQ(w.pending(), c.list) << c.keys;
    EXPECT_EQ(w.form->ime.firstdig, c.firstdig) << c.keys;
    w.key(Qt::Key_Escape);  // off
    ASSERT_FALSE(w.form->ime.inmode) << c.keys;
  }
  EXPECT_EQ(w.form->doc.doctext, gbk("甲乙") + kCrLf) << "no key reached the document";
}

TEST(InputMethod, CursorKeysEditTheListNotTheDocument) {
  Window w;
  w.open(gbk("甲乙"), 3);
  w.esc();
  // Backspace with the cursor at 0 belongs to the document: it removes the character before the
  // caret, and the list stays empty.
  w.key(Qt::Key_Backspace);
  EXPECT_EQ(w.form->doc.doctext, gbk("甲") + kCrLf);
  EXPECT_TRUE(w.pending().empty());

  w.type("+-*");
  w.type(",,");
  EXPECT_EQ(w.form->ime.zgpos, 1);
  w.key(Qt::Key_Backspace);  // removes "+" from the list, not text
  EXPECT_EQ(w.pending(), (std::vector<int>{lit('-'), lit('*')}));
  EXPECT_EQ(w.form->doc.doctext, gbk("甲") + kCrLf);
  w.type(".");
  EXPECT_EQ(w.form->ime.zgpos, 1);
  w.type("=");
  EXPECT_EQ(w.pending(), (std::vector<int>{lit('-'), lit('='), lit('*')}));
  // The arrow keys move the list's cursor while it is inside the list.
  w.key(Qt::Key_Left);
  w.key(Qt::Key_Left);
  EXPECT_EQ(w.form->ime.zgpos, 0);
  EXPECT_EQ(w.form->caret.curcol, 2) << "the document caret stays";
  w.key(Qt::Key_Right);
  EXPECT_EQ(w.form->ime.zgpos, 1);
  EXPECT_EQ(w.form->ime.zgcol, 1);
}

TEST(InputMethod, TheStripScrollsAtTenAndElevenElements) {
  Window w;
  w.open(gbk("甲"), 1);
  w.esc();
  w.type("++++++++++");
  EXPECT_EQ(w.form->ime.zgcol, 10);
  EXPECT_TRUE(dark(w.form->file2.surface(), 205, 24)) << "the cursor line under column 10";
  w.type("+");
  EXPECT_EQ(w.form->ime.zgcol, 3);
  EXPECT_EQ(w.form->ime.zgpos, 11);
  EXPECT_TRUE(dark(w.form->file2.surface(), 65, 24));
  EXPECT_FALSE(inked(w.form->file2.surface(), 81, 0, 220, 31)) << "columns 3 to 10 are empty";
}

TEST(InputMethod, SpaceWritesComponentZeroPlusComponentOne) {
  Window w;
  w.open(gbk("甲乙"), 2);
  w.esc();
  w.key(Qt::Key_Tab);
  w.type("+a13");
  EXPECT_EQ(w.pending(), (std::vector<int>{0, lit('+'), 1}));
  const int selstart = w.form->doc.selstart;
  w.key(Qt::Key_Space);
  EXPECT_EQ(w.form->doc.doctext,
            (gbk("甲") + GText{kMarker, 0xA8FD, u'+', 0xA8FC, kMarker} + gbk("乙") + kCrLf));
  EXPECT_EQ(w.form->doc.selstart, selstart + 5);
  EXPECT_EQ(w.form->caret.curcol, 3);
  EXPECT_TRUE(w.pending().empty());
  EXPECT_TRUE(w.form->ime.inmode);

  // An empty list writes an empty composed character.
  w.key(Qt::Key_Space);
  EXPECT_EQ(w.form->doc.doctext.substr(6, 2), (GText{kMarker, kMarker}));
  EXPECT_EQ(w.form->doc.selstart, selstart + 7);
  EXPECT_EQ(w.form->caret.curcol, 4);
}

TEST(InputMethod, ARedisplayWhileCodesArePendingLeavesThem) {
  Window w;
  // A composed character on the page: the layout hands its elements to the composition.
  w.open(GText{kMarker, 0xA8F0, 0xA8F1, kMarker} + gbk("乙"), 2);
  w.esc();
  w.type("a12+");
  Editor ed = w.form->editor();
  ed.layout(1);
  EXPECT_EQ(w.pending(), (std::vector<int>{12, lit('+')}));
  w.key(Qt::Key_Space);
  EXPECT_EQ(w.form->doc.doctext.substr(4, 4), (GText{kMarker, 0xA8F1, u'+', kMarker}));
}

TEST(InputMethod, EscTwiceAndEnterWithCodesPending) {
  Window w;
  w.open(gbk("甲乙"), 2);
  w.esc();
  w.type("a12+");
  w.key(Qt::Key_Escape);
  EXPECT_FALSE(w.form->ime.inmode);
  EXPECT_FALSE(w.form->file2.visible() || w.form->file3.visible());
  EXPECT_TRUE(w.form->Text1.visible());
  EXPECT_EQ(w.form->ime.zgnum, 2) << "switching off keeps the list";
  w.esc();
  EXPECT_TRUE(w.form->ime.inmode);
  EXPECT_TRUE(w.pending().empty());
  EXPECT_EQ(w.form->ime.keyletter, u'z');
  EXPECT_TRUE(dark(w.form->file3.surface(), markX('z') + 4, 104));
  EXPECT_TRUE(w.form->file2.visible() && w.form->file3.visible());
  EXPECT_NEAR(w.form->file3.top(), w.form->lay.cury + w.form->lay.lineh + 25, 0.5);

  w.type("b12+5");
  w.key(Qt::Key_Return);
  EXPECT_EQ(w.form->doc.doctext, gbk("甲") + kCrLf + gbk("乙") + kCrLf);
  EXPECT_TRUE(w.pending().empty());
  EXPECT_EQ(w.form->caret.curcol, 1);
  EXPECT_EQ(w.form->caret.curline, 1);
  EXPECT_EQ(w.form->doc.selstart, 4);
  EXPECT_TRUE(w.form->ime.inmode);
}

TEST(InputMethod, QuestionMarkTakesOneCharacterFromText1AndEscThereEndsTheWait) {
  Window w;
  w.open(gbk("甲乙"), 2);
  w.esc();
  w.type("+?");
  EXPECT_EQ(w.form->ime.inphase, 3);
  EXPECT_FALSE(w.form->file3.visible());
  EXPECT_TRUE(w.form->Text1.visible());
  QTest::keyClicks(qwidget(w.form->Text1), "a");  // a letter from Text1 is a literal, not a hint page
  EXPECT_EQ(w.pending(), (std::vector<int>{lit('+'), lit('a')}));
  EXPECT_EQ(w.form->ime.inphase, 0);
  EXPECT_TRUE(w.form->file3.visible());
  EXPECT_FALSE(w.form->Text1.visible());
  EXPECT_EQ(w.form->doc.doctext, gbk("甲乙") + kCrLf);

  // Esc while Text1 waits switches the input method off; the next character typed there is
  // document text, not a hidden element of the list.
  w.type("?");
  w.esc();
  EXPECT_FALSE(w.form->ime.inmode);
  QTest::keyClicks(qwidget(w.form->Text1), "x");
  EXPECT_EQ(w.form->doc.doctext, gbk("甲") + GText(1, u'x') + gbk("乙") + kCrLf);
  EXPECT_EQ(w.pending(), (std::vector<int>{lit('+'), lit('a')}));
  EXPECT_FALSE(w.form->file3.visible());
}

TEST(InputMethod, DraggingTheStripMovesBothBoxesAndKeepsTheKeysWithFile3) {
  Window w;
  w.open(gbk("甲乙"), 2);
  w.esc();
  QWidget* strip = qwidget(w.form->file2);
  const QPoint from = strip->pos();
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(5, 5));
  QMouseEvent move(QEvent::MouseMove, QPointF(45, 65), strip->mapToGlobal(QPointF(45, 65)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(strip, &move);
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(0, 0));
  EXPECT_EQ(strip->pos(), from + QPoint(45, 65));
  EXPECT_EQ(w.form->file3.left(), w.form->file2.left());
  EXPECT_EQ(w.form->file3.top(), w.form->file2.top() + 27);
  EXPECT_TRUE(w.file3()->hasFocus());
  w.type("a12");
  EXPECT_EQ(w.pending(), std::vector<int>{12});
  w.form->Timer1_Timer();  // the next tick puts both back below the caret
  EXPECT_EQ(strip->pos(), from);
}

TEST(InputMethod, BeforeADocumentExistsSpaceAndEnterDoNothing) {
  Window w;
  w.esc();
  ASSERT_TRUE(w.form->ime.inmode);
  w.type("a12");
  w.key(Qt::Key_Space);
  w.key(Qt::Key_Return);
  EXPECT_TRUE(w.form->doc.doctext.empty());
  EXPECT_EQ(w.pending(), std::vector<int>{12});
}

TEST(HelpMenu, InstructionsShowTheFileAndTheCloseButtonHidesThem) {
  Window w;
  ASSERT_TRUE(writeFileBytes((std::filesystem::path(w.dir.path().toStdString()) / "gbhz.txt").string(),
                             textToBytes(gbk("第一行") + kCrLf + gbk("第二行") + kCrLf)));
  w.form->menuItem("nHM")->trigger();
  EXPECT_EQ(w.form->Text2.text(), kCrLf + gbk("第一行") + kCrLf + gbk("第二行"));
  EXPECT_TRUE(w.form->Text2.visible() && w.form->Command1.visible());
  QTest::mouseClick(qwidget(w.form->Command1), Qt::LeftButton);
  EXPECT_FALSE(w.form->Text2.visible() || w.form->Command1.visible());

  ASSERT_TRUE(writeFileBytes((std::filesystem::path(w.dir.path().toStdString()) / "gbhz.txt").string(), ""));
  w.form->menuItem("nHM")->trigger();
  EXPECT_EQ(w.form->Text2.text(), GText());
  EXPECT_TRUE(w.form->Text2.visible() && w.form->Command1.visible());
}

TEST(HelpMenu, SlideShowsStepOnWithOkAndStopAtCancel) {
  Window w;
  Surface& canvas = w.form->file.surface();
  for (int i = 0; i < 10; ++i) w.form->hz.atlas()[i]->fillRect(RectI{64 * i, 0, 20, 20}, kBlack);
  int shown = 0;
  auto atlasShown = [&] {
    int which = -1;
    for (int i = 0; i < 10; ++i)
      if (dark(canvas, static_cast<int>(25 + (64 * i + 10) * 400.0 / 650), 31)) which = which == -1 ? i : -2;
    return which;
  };
  std::vector<int> order;
  w.dialogs->whileShown = [&](const std::string&) { order.push_back(atlasShown()); };
  w.form->menuItem("nHO")->trigger();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(w.dialogs->messages.back(), "下一个");
  EXPECT_FALSE(inked(canvas, 0, 0, 450, 450));

  order.clear();
  w.dialogs->buttons = {true, true, false};
  w.form->menuItem("nHO")->trigger();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(inked(canvas, 0, 0, 450, 450));

  const double s = 420.0 / 250;
  auto pageShown = [&](char c) { return dark(canvas, static_cast<int>(25 + (markX(c) + 4) * s), static_cast<int>(25 + 104 * s)); };
  w.dialogs->whileShown = [&](const std::string&) { shown += pageShown("zabcdefghijklmnopqrstuvwxy"[shown]) ? 1 : 100; };
  w.dialogs->buttons.clear();
  w.form->menuItem("nH1")->trigger();
  EXPECT_EQ(shown, 26);
  EXPECT_FALSE(inked(canvas, 0, 0, 450, 450));

  w.dialogs->whileShown = nullptr;
  w.dialogs->buttons = {false};
  w.form->menuItem("nH1")->trigger();
  EXPECT_TRUE(pageShown('z')) << "Cancel at the first page leaves it on the canvas";
  w.dialogs->buttons = {true, true, true, false};
  w.form->menuItem("nH1")->trigger();
  EXPECT_FALSE(inked(canvas, 0, 0, 450, 450));
}
