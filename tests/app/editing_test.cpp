// Editing in the window: the caret and editing keys, direct entry, mouse selection, the internal
// clipboard and go-to, through a Form1 built offscreen.
#include "app/form1.h"
#include "document/caret.h"
#include "document/readfile.h"
#include "document/selection.h"
#include "platform/controls_qt.h"
#include "platform/surface_qt.h"
#include "platform/textfile.h"
#include "../support/fixture_data.h"
#include "../support/form_window.h"
#include "../support/page_text.h"
#include "../support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QRegion>
#include <QPaintEvent>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

using namespace mh;

namespace {

// Dialogs answered by the test: messages are kept, input boxes answered from a queue (the
// default answer once the queue is empty).
using mh::testing::ScriptedDialogs;

using mh::testing::paragraphs;

// Position of paragraph i of paragraphs(n): "p0".."p9" take 4 characters, then 5.
int startOf(int i) { return i <= 10 ? 1 + 4 * i : 41 + 5 * (i - 10); }

struct Window : mh::testing::FormWindow {
  std::pair<int, int> caretStop() const { return {f.caret.curcol, f.caret.curline}; }
  GText text() const { return f.doc.doctext; }
  int pageStart() const { return pos(1, 0); }

  // The middle of the cell of stop (c, line).
  double midX(int c, int line) const {
    const double next = stopX(f.lay, c + 1, line);
    return next == 0 ? stopX(f.lay, c, line) + 3 : (stopX(f.lay, c, line) + next) / 2;
  }
  double midY(int line) const { return (lineTop(f.lay, line) + lineTop(f.lay, line + 1)) / 2; }
  void click(int c, int line, int shift = 0) {
    f.file_MouseDown(MouseButton::Left, shift, midX(c, line), midY(line));
    f.file_MouseUp(MouseButton::Left, shift, midX(c, line), midY(line));
  }
  void drag(int c1, int c2, int line) {
    f.file_MouseDown(MouseButton::Left, 0, midX(c1, line), midY(line));
    f.file_MouseMove(MouseButton::Left, 0, midX(c2, line), midY(line));
  }
  // True when the cell of stop (c, line) shows inverted on the screen.
  bool inverted(int c, int line) const {
    const Surface& s = f.file.surface();
    const int x = static_cast<int>(stopX(f.lay, c, line) + 3), y = static_cast<int>(lineTop(f.lay, line) + 2);
    return s.screenPixel(x, y) == (s.pixel(x, y) ^ 0xFFFFFF);
  }
  std::vector<int> invertedStops(int line, int upto) const {
    std::vector<int> v;
    for (int c = 1; c <= upto; ++c)
      if (inverted(c, line)) v.push_back(c);
    return v;
  }

  QLineEdit* text1() const { return qobject_cast<QLineEdit*>(qwidget(f.Text1)); }
  void showActive() {
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  }
};

// ---- caret keys ----

TEST(CaretKeys, MoveTheCaretToTheirStopAndCollapseTheSelectionThere) {
  // Line 0: 29 characters and the break, stops 1 to 30. Line 1: 9 characters, stops 1 to 10.
  // Line 2: 5 characters, stops 1 to 6; line 3 is the empty line after the final break.
  Window w;
  w.open(std::string(29, 'a') + "\r\n" + std::string(9, 'b') + "\r\n" + std::string(5, 'c') + "\r\n");
  ASSERT_EQ(w.pos(30, 0), 30);
  ASSERT_EQ(w.pos(11, 1), 0);
  struct Case { int col, line, key, toCol, toLine; const char* what; };
  const Case cases[] = {
      {1, 0, key::Left, 1, 0, "Left at stop 1 stays"},
      {5, 0, key::Left, 4, 0, "Left"},
      {5, 0, key::Right, 6, 0, "Right"},
      {30, 0, key::Right, 1, 1, "Right at a line end goes to the next line"},
      {6, 2, key::Right, 1, 2, "Right at the end of the last full line goes to its own start"},
      {30, 0, key::Down, 10, 1, "Down onto a shorter line takes its last stop"},
      {4, 1, key::Down, 4, 2, "Down"},
      {3, 2, key::Down, 3, 2, "Down never enters the last line started"},
      {10, 1, key::Up, 10, 0, "Up"},
      {4, 0, key::Up, 4, 0, "Up on line 0 stays"},
  };
  for (const Case& c : cases) {
    w.at(c.col, c.line);
    w.f.doc.selend = w.f.doc.selstart + 3;  // a selection, to be collapsed
    w.f.caret.ancol = w.f.caret.anline = 9;
    w.f.editkey(c.key);
    EXPECT_EQ(w.caretStop(), std::make_pair(c.toCol, c.toLine)) << c.what;
    EXPECT_EQ(w.f.doc.selstart, w.pos(c.toCol, c.toLine)) << c.what;
    EXPECT_EQ(w.f.doc.selend, w.f.doc.selstart) << c.what;
    EXPECT_EQ(std::make_pair(w.f.caret.ancol, w.f.caret.anline), w.caretStop()) << c.what;
    EXPECT_EQ(w.f.file.surface().penX, stopX(w.f.lay, c.toCol, c.toLine)) << c.what;
    EXPECT_EQ(w.f.file.surface().penY, lineTop(w.f.lay, c.toLine)) << c.what;
  }
}

TEST(CaretKeys, BackspaceRemovesTheCellBeforeTheCaret) {
  Window w;
  // After Enter: the paragraphs join again and the caret stands at the end of the first one.
  w.open("abcd\r\n");
  w.at(3, 0);
  w.f.Text1_KeyPress(13);
  ASSERT_EQ(w.text(), gbk("ab\r\ncd\r\n"));
  ASSERT_EQ(w.caretStop(), std::make_pair(1, 1));
  w.f.editkey(key::Back);
  EXPECT_EQ(w.text(), gbk("abcd\r\n"));
  EXPECT_EQ(w.caretStop(), std::make_pair(3, 0));
  EXPECT_EQ(w.f.doc.selstart, 3);
  EXPECT_EQ(w.f.doc.selend, 3);

  // After a composed character: the whole of it, both markers included.
  GText composed = gbk("a");
  composed += GText{kMarker, 0xA8FD, kMarker};
  composed += gbk("b\r\n");
  w.open(composed);
  ASSERT_EQ(w.pos(3, 0), 5);
  w.at(3, 0);
  w.f.editkey(key::Back);
  EXPECT_EQ(w.text(), gbk("ab\r\n"));
  EXPECT_EQ(w.caretStop(), std::make_pair(2, 0));
  EXPECT_EQ(w.f.doc.selstart, 2);

  // A size marker goes with the character after it.
  GText sized = gbk("a");
  sized += GText{kMarker, '2'};
  sized += gbk("bc\r\n");
  w.open(sized);
  w.at(3, 0);
  ASSERT_EQ(w.caretPos(), 5);
  w.f.editkey(key::Back);
  EXPECT_EQ(w.text(), gbk("ac\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 2);
}

TEST(CaretKeys, BackspaceAtTheFirstStopOfALaterPageDoesNothing) {
  Window w;
  w.open(paragraphs(40));
  w.f.editkey(key::PageDown);
  ASSERT_EQ(w.pageStart(), startOf(25));  // the second page starts at p25
  ASSERT_EQ(w.caretStop(), std::make_pair(1, 0));
  const GText before = w.text();
  w.f.editkey(key::Back);
  EXPECT_EQ(w.text(), before);
  EXPECT_EQ(w.caretStop(), std::make_pair(1, 0));
}

TEST(CaretKeys, ShiftDeleteRemovesTheCellAfterTheCaret) {
  Window w;
  GText text = gbk("abc");
  text += GText{kMarker, 0xA8FD, kMarker};
  text += gbk("\r\ndef\r\n");
  w.open(text);
  // abc, composed character (stop 4, pos 4), break (stop 5, pos 7); def on line 1.
  w.at(2, 0);
  w.f.editkey(key::Delete);
  EXPECT_EQ(w.text().substr(0, 2), gbk("ac")) << "one character";
  EXPECT_EQ(w.caretStop(), std::make_pair(2, 0));
  EXPECT_EQ(w.f.doc.selstart, 2);
  w.at(3, 0);
  w.f.editkey(key::Delete);
  EXPECT_EQ(w.text(), gbk("ac\r\ndef\r\n")) << "a whole composed character";
  w.at(3, 0);
  w.f.editkey(key::Delete);
  EXPECT_EQ(w.text(), gbk("acdef\r\n")) << "the break: two paragraphs join";
  EXPECT_EQ(w.caretStop(), std::make_pair(3, 0));
  w.at(6, 0);
  ASSERT_EQ(w.caretPos(), 6);
  w.f.editkey(key::Delete);
  EXPECT_EQ(w.text(), gbk("acdef\r\n")) << "the final paragraph break stays";
}

TEST(PageKeys, PageDownOnTheLastPageShowsTheDocumentsLastLineOnTop) {
  Window w;
  w.open("l1\r\nl2\r\nl3\r\n");
  w.at(2, 1);
  w.f.editkey(key::PageDown);
  EXPECT_EQ(w.pageStart(), 9);
  EXPECT_EQ(w.f.doc.toppara, 2);
  EXPECT_EQ(w.caretStop(), std::make_pair(1, 0));
  EXPECT_EQ(w.f.doc.selstart, 9) << "typing goes where the caret is shown";
  EXPECT_EQ(w.f.doc.selend, 9);
}

TEST(PageKeys, PageDownUpEndHomeMoveThePageAndPutTheCaretOnItsFirstStop) {
  Window w;
  w.open(paragraphs(80));
  // 22.5-pixel lines from 20: line 26 is the first whose top passes 600, so 0 to 25 are full.
  w.f.editkey(key::PageDown);
  EXPECT_EQ(w.f.doc.toppara, 25);
  EXPECT_EQ(w.pageStart(), startOf(25));
  w.f.editkey(key::PageDown);
  EXPECT_EQ(w.f.doc.toppara, 50);
  EXPECT_EQ(w.pageStart(), startOf(50));
  EXPECT_EQ(w.f.doc.selstart, startOf(50));

  // Back by entries summing just over 600 pixels: 27 lines of 22.5.
  w.f.editkey(key::PageUp);
  EXPECT_EQ(w.f.doc.toppara, 24);
  EXPECT_EQ(w.pageStart(), startOf(24));
  EXPECT_EQ(w.caretStop(), std::make_pair(1, 0));
  EXPECT_EQ(w.f.doc.selstart, startOf(24));
  // Near the top fewer than 600 pixels of lines lie before the page: it starts at entry 0.
  w.f.editkey(key::PageUp);
  EXPECT_EQ(w.f.doc.toppara, 0);
  EXPECT_EQ(w.pageStart(), 1);

  w.f.editkey(key::End);
  EXPECT_EQ(w.f.doc.toppara, 79);
  EXPECT_EQ(w.pageStart(), startOf(79));
  EXPECT_EQ(w.f.doc.selstart, startOf(79));
  // From a last page of one full line, Page Up goes one page back, not to the top.
  w.f.editkey(key::PageUp);
  EXPECT_EQ(w.f.doc.toppara, 50);

  w.f.editkey(key::Home);
  EXPECT_EQ(w.f.doc.toppara, 0);
  EXPECT_EQ(w.pageStart(), 1);
  EXPECT_EQ(w.caretStop(), std::make_pair(1, 0));
  EXPECT_EQ(w.f.doc.selstart, 1);
}

TEST(PageKeys, BackquoteAndTildeTypedIntoText1PageAndNeverEnterTheDocument) {
  Window w;
  w.open(paragraphs(80));
  const GText before = w.text();
  w.showActive();
  w.f.Text1.show();
  w.f.Text1.setFocus();
  QTest::keyClicks(w.text1(), "`");
  EXPECT_EQ(w.f.doc.toppara, 25);
  QTest::keyClicks(w.text1(), "~");
  EXPECT_EQ(w.f.doc.toppara, 0);
  EXPECT_EQ(w.text(), before);
  EXPECT_TRUE(w.text1()->text().isEmpty());
}

// ---- direct entry ----

TEST(DirectEntry, TypingAtTheRightEdgeBreaksTheLineAfterTheCharacter) {
  Window w;
  w.open(std::string(78, 'x') + "\r\ny\r\n");
  ASSERT_EQ(stopX(w.f.lay, 79, 0), 897.5);
  w.at(79, 0);
  w.f.Text1.setText(gbk("a"));
  EXPECT_EQ(w.text().substr(76, 5), gbk("xxa\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 80);
  EXPECT_EQ(w.caretStop(), std::make_pair(1, 1));
  EXPECT_EQ(w.caretPos(), w.f.doc.selstart);
}

TEST(DirectEntry, TextArrivingInText1IsInsertedWholeAndTheCaretFollows) {
  Window w;
  w.open("ab\r\n");
  w.at(2, 0);
  struct Case { const char* typed; const char* doc; int selstart; int col; };
  const Case cases[] = {
      {"汉", "a汉b\r\n", 3, 3},            // a double-byte character is one position
      {"中文xy", "a汉中文xyb\r\n", 7, 7},  // a whole string, as pasted or committed
      {"  q  ", "a汉中文xyqb\r\n", 8, 8},  // leading and trailing spaces are trimmed
  };
  for (const Case& c : cases) {
    w.f.Text1.setText(gbk(c.typed));
    EXPECT_EQ(w.text(), gbk(c.doc)) << c.typed;
    EXPECT_EQ(w.f.doc.selstart, c.selstart) << c.typed;
    EXPECT_EQ(w.f.doc.selend, c.selstart) << c.typed;
    EXPECT_EQ(w.caretStop(), std::make_pair(c.col, 0)) << c.typed;
    EXPECT_TRUE(w.f.Text1.text().empty()) << c.typed;
  }
}

// A character typed in the window, with the caret blinking before it, draws the typed line
// again (and the lines whose glyphs reach into its rows), not the page; the page left is the
// page a whole layout draws.
TEST(DirectEntry, TypingDrawsTheChangedLinesAndLeavesTheWholePage) {
  Window w;
  std::string text;
  for (int p = 0; p < 40; ++p) text += "白日依山尽，黄河入海流。Plain words gjpqy\r\n";
  w.open(text);
  w.at(5, 12);
  for (int k = 0; k < 3; ++k) w.f.Timer1_Timer();
  w.f.Text1.setText(gbk("字"));
  ASSERT_EQ(w.text().substr(0, 3), gbk("白日依"));
  EXPECT_GE(w.f.lay.drawn.linesDrawn, 1);
  EXPECT_LE(w.f.lay.drawn.linesDrawn, 3);
  const QImage kept = retainedImage(w.f.file.surface()).copy();
  forgetDrawnPage(w.f.lay);
  w.f.redrawPage();
  EXPECT_EQ(w.f.lay.drawn.linesDrawn, 27);
  EXPECT_TRUE(kept == retainedImage(w.f.file.surface()));
}

// What the window repaints (and sends to the display) is what changed: the caret's bar for a
// blink, the part of its line a typed character changed; never the whole page for either.
TEST(DirectEntry, ABlinkAndATypedCharacterRepaintOnlyTheRowsTheyChanged) {
  Window w;
  std::string text;
  for (int p = 0; p < 40; ++p) text += "白日依山尽，黄河入海流。Plain words gjpqy\r\n";
  w.open(text);
  w.showActive();
  w.at(5, 12);
  QWidget* canvas = qwidget(w.f.file);
  struct Painted : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } painted;
  canvas->installEventFilter(&painted);
  auto repainted = [&](const std::function<void()>& act) {
    QCoreApplication::processEvents();
    painted.region = QRegion();
    act();
    QTest::qWait(50);
    return painted.region.boundingRect();
  };
  const double lineTop12 = lineTop(w.f.lay, 12), lineTop13 = lineTop(w.f.lay, 13);
  for (int k = 0; k < 2; ++k) {
    const QRect blink = repainted([&] { w.f.Timer1_Timer(); });
    ASSERT_FALSE(blink.isEmpty()) << "the caret blinks on the page";
    EXPECT_GE(blink.top(), lineTop12 - 4) << "blink " << k;
    // The caret's bar with its anti-aliased edge; the key box below it paints nothing.
    EXPECT_LE(blink.bottom(), lineTop13 + 6) << "blink " << k;
    EXPECT_LE(blink.width(), 12) << "blink " << k;
  }
  const QRect typed = repainted([&] { w.f.Text1.setText(gbk("字")); });
  ASSERT_EQ(w.text().substr(0, 3), gbk("白日依"));
  ASSERT_FALSE(typed.isEmpty());
  // The line from the caret on moved; the lines around it were drawn again as they were.
  EXPECT_LE(typed.height(), lineTop13 - lineTop12 + 6) << "a typed character repainted rows "
                                                       << typed.top() << " to " << typed.bottom();
  EXPECT_GE(typed.left(), w.f.lay.stop(5, 12).x - 4) << "nothing left of the caret changed";
  // A change the surface cannot place (a new size) still repaints the whole page.
  const QRect resized = repainted([&] { w.f.file.surface().resize(canvas->width(), canvas->height()); });
  EXPECT_EQ(resized.height(), canvas->height());
}

TEST(DirectEntry, TextCommittedByThePlatformInputMethodIsInsertedWhole) {
  Window w;
  w.open("ab\r\n");
  w.showActive();
  w.at(2, 0);
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("汉字输入"));
  QApplication::sendEvent(w.text1(), &commit);
  EXPECT_EQ(w.text(), gbk("a汉字输入b\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 6);
  EXPECT_EQ(w.caretStop(), std::make_pair(6, 0));
  // Committed while the canvas has the focus, it goes the same way.
  QInputMethodEvent onCanvas;
  onCanvas.setCommitString(QString::fromUtf8("墨衡"));
  QApplication::sendEvent(qwidget(w.f.file), &onCanvas);
  EXPECT_EQ(w.text(), gbk("a汉字输入墨衡b\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 8);
  EXPECT_EQ(w.caretStop(), std::make_pair(8, 0));
}

TEST(DirectEntry, SpaceIsInsertedOnceAndEnterSplitsTheParagraph) {
  Window w;
  w.open("abcd\r\n");
  w.showActive();
  w.f.Text1.show();
  w.f.Text1.setFocus();
  w.at(3, 0);
  QTest::keyClick(w.text1(), Qt::Key_Space);
  EXPECT_EQ(w.text(), gbk("ab cd\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 4);
  EXPECT_EQ(w.caretStop(), std::make_pair(4, 0));

  QTest::keyClick(w.text1(), Qt::Key_Return);
  EXPECT_EQ(w.text(), gbk("ab \r\ncd\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 6);
  EXPECT_EQ(w.caretStop(), std::make_pair(1, 1));
  EXPECT_EQ(w.caretPos(), 6);
  EXPECT_EQ(test::pageText(w.f.doc, w.f.lay), "ab \n|cd\n");
  EXPECT_TRUE(w.text1()->text().isEmpty());
}

TEST(DirectEntry, CharactersThatShareAnEditingKeysCodeAreTypedNotObeyed) {
  // "." shares code 46 with Delete, "(" 40 with Down, "$" 36 with Home, "!" 33 with Page Up.
  Window w;
  w.open("ab\r\ncd\r\n");
  w.showActive();
  w.f.Text1.show();
  w.f.Text1.setFocus();
  w.at(2, 0);
  QTest::keyClicks(w.text1(), ".($!%&'#\"");
  EXPECT_EQ(w.text(), gbk("a.($!%&'#\"b\r\ncd\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 11);
  // The real keys still work.
  QTest::keyClick(w.text1(), Qt::Key_Home);
  EXPECT_EQ(w.f.doc.selstart, 1);
  QTest::keyClick(w.text1(), Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(w.text(), gbk(".($!%&'#\"b\r\ncd\r\n"));
}

TEST(DirectEntry, TypingOnTheCanvasGoesIntoTheDocument) {
  Window w;
  w.open("\r\n");
  w.showActive();
  QWidget* canvas = qwidget(w.f.file);
  canvas->setFocus();
  QTest::keyClicks(canvas, "ab c.");
  QTest::keyClick(canvas, Qt::Key_Return);
  QTest::keyClicks(canvas, "d");
  EXPECT_EQ(w.text(), gbk("ab c.\r\nd\r\n"));
  EXPECT_EQ(w.caretStop(), std::make_pair(2, 1));
}

TEST(DirectEntry, ACharacterGbkCannotHoldIsRefusedWithAMessage) {
  Window w;
  w.open("ab\r\n");
  w.at(2, 0);
  w.text1()->setText(QString::fromUtf8("x\xF0\x9F\x98\x80"));  // x and an emoji
  EXPECT_EQ(w.text(), gbk("ab\r\n")) << "nothing is inserted, not even the x";
  EXPECT_EQ(w.f.doc.selstart, 2);
  EXPECT_TRUE(w.text1()->text().isEmpty());
  ASSERT_EQ(w.dialogs->messages.size(), 1u);
  EXPECT_NE(w.dialogs->messages[0].find("GBK"), std::string::npos);
  w.f.Text1.setText(gbk("y"));
  EXPECT_EQ(w.text(), gbk("ayb\r\n"));
  EXPECT_EQ(w.dialogs->messages.size(), 1u);

  // Typed as a key into Text1, committed into Text1, typed or committed on the canvas.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  w.showActive();
  QTest::sendKeyEvent(QTest::Click, w.text1(), Qt::Key_unknown, emoji, Qt::NoModifier);
  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("中") + emoji);
  QApplication::sendEvent(w.text1(), &commit);
  QWidget* canvas = qwidget(w.f.file);
  QTest::sendKeyEvent(QTest::Click, canvas, Qt::Key_unknown, emoji, Qt::NoModifier);
  QApplication::sendEvent(canvas, &commit);
  EXPECT_EQ(w.text(), gbk("ayb\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 3);
  EXPECT_EQ(w.dialogs->messages.size(), 5u);
  EXPECT_TRUE(w.text1()->text().isEmpty());
}

TEST(DirectEntry, TypingWithASelectionTakesItsPlace) {
  Window w;
  w.open("abcdef\r\n");
  w.drag(2, 5, 0);
  w.f.file_MouseUp(MouseButton::Left, 0, 0, 0);
  ASSERT_EQ(w.f.doc.selstart, 2);
  ASSERT_EQ(w.f.doc.selend, 5);
  EXPECT_EQ(test::pageText(w.f.doc, w.f.lay), "a[bcd]ef\n");  // the empty line after the last break
  w.f.Text1.setText(gbk("X"));
  EXPECT_EQ(test::pageText(w.f.doc, w.f.lay), "aX|ef\n");
  EXPECT_EQ(w.text(), gbk("aXef\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 3);
  EXPECT_EQ(w.f.doc.selend, 3);
  EXPECT_EQ(w.caretPos(), 3);
}

TEST(DirectEntry, TypingAtTheFootOfThePageMovesThePageDown) {
  Window w;
  w.open(paragraphs(30));
  // Line 25 is the last full line of the page; Enter at its end puts the new paragraph on the
  // line that the layout only started.
  w.at(lastStop(w.f.lay, 25), 25);
  w.f.Text1_KeyPress(13);
  EXPECT_EQ(w.pageStart(), startOf(25));  // the page now starts at the line that had the caret
  EXPECT_EQ(w.caretPos(), w.f.doc.selstart);
  EXPECT_LT(w.f.caret.curline, lastLineStarted(w.f.lay));
  w.f.Text1.setText(gbk("z"));
  EXPECT_EQ(w.caretPos(), w.f.doc.selstart);
  EXPECT_EQ(w.text().substr(static_cast<size_t>(w.f.doc.selstart - 3), 3), gbk("\nz\r"));
}

// ---- mouse selection ----

TEST(MouseSelection, AClickPutsTheCaretOnTheLastStopAtOrLeftOfThePointer) {
  Window w;
  w.open("abcdef\r\nxy\r\n\r\n");
  struct Case { double x, y; int col, line; const char* what; };
  const Case cases[] = {
      {5, 30, 1, 0, "left of x 20"},
      {40, 3, 2, 0, "above the first line"},
      {40, 300, 1, 2, "below the text: the line before the last one started"},
      {20 + 11.25 * 2 + 9, 30, 3, 0, "on the right half of a character: before it"},
      {600, 50, 3, 1, "right of a line's end: its last stop"},
  };
  for (const Case& c : cases) {
    w.f.file_MouseDown(MouseButton::Left, 0, c.x, c.y);
    w.f.file_MouseUp(MouseButton::Left, 0, c.x, c.y);
    EXPECT_EQ(w.caretStop(), std::make_pair(c.col, c.line)) << c.what;
    EXPECT_EQ(w.f.doc.selstart, w.pos(c.col, c.line)) << c.what;
    EXPECT_EQ(w.f.doc.selend, w.f.doc.selstart) << c.what;
  }
}

TEST(MouseSelection, DraggingHighlightsTheRangeAndReleaseCommitsIt) {
  Window w;
  w.open("abcdefghij\r\nklm\r\n");
  w.drag(5, 8, 0);
  EXPECT_EQ(w.invertedStops(0, 10), (std::vector<int>{5, 6, 7}));
  w.f.file_MouseUp(MouseButton::Left, 0, 0, 0);
  EXPECT_EQ(w.f.doc.selstart, 5);
  EXPECT_EQ(w.f.doc.selend, 8);
  EXPECT_EQ(w.caretStop(), std::make_pair(5, 0));

  w.drag(5, 2, 0);
  EXPECT_EQ(w.invertedStops(0, 10), (std::vector<int>{2, 3, 4}));
  w.f.file_MouseUp(MouseButton::Left, 0, 0, 0);
  EXPECT_EQ(w.f.doc.selstart, 2);
  EXPECT_EQ(w.f.doc.selend, 5);
  EXPECT_EQ(w.caretStop(), std::make_pair(2, 0));
  EXPECT_EQ(std::make_pair(w.f.caret.ancol, w.f.caret.anline), std::make_pair(2, 0));

  // Back past the anchor and forward again: the highlight follows from the anchor.
  w.drag(5, 2, 0);
  w.f.file_MouseMove(MouseButton::Left, 0, w.midX(8, 0), w.midY(0));
  EXPECT_EQ(w.invertedStops(0, 10), (std::vector<int>{5, 6, 7}));
  w.f.file_MouseUp(MouseButton::Left, 0, 0, 0);
  EXPECT_EQ(w.f.doc.selstart, 5);
  EXPECT_EQ(w.f.doc.selend, 8);
  EXPECT_EQ(w.caretStop(), std::make_pair(5, 0));

  // Across a paragraph break: the break's cell and the next line's cells.
  w.drag(9, 3, 0);
  w.f.file_MouseMove(MouseButton::Left, 0, w.midX(3, 1), w.midY(1));
  EXPECT_EQ(w.invertedStops(0, 11), (std::vector<int>{9, 10, 11}));
  EXPECT_EQ(w.invertedStops(1, 4), (std::vector<int>{1, 2}));
  w.f.file_MouseUp(MouseButton::Left, 0, 0, 0);
  EXPECT_EQ(w.f.doc.selstart, 9);
  EXPECT_EQ(w.f.doc.selend, 15);

  // A plain click and release: an empty selection there, no highlight, and typing goes on
  // through Text1, which the caret timer keeps at the caret.
  w.click(4, 1);
  EXPECT_EQ(w.f.doc.selstart, 16);
  EXPECT_EQ(w.f.doc.selend, 16);
  EXPECT_TRUE(w.invertedStops(0, 11).empty());
  w.showActive();
  QTest::mouseClick(qwidget(w.f.file), Qt::LeftButton, Qt::NoModifier, QPoint(static_cast<int>(w.midX(2, 1)), static_cast<int>(w.midY(1))));
  EXPECT_EQ(w.f.doc.selstart, 14);
  EXPECT_TRUE(w.f.Text1.hasFocus());
}

TEST(MouseSelection, ShiftClickExtendsFromTheCaretAndReplacesTheHighlight) {
  Window w;
  w.open("abcdefghij\r\n");
  w.at(3, 0);
  w.f.editkey(key::Right);  // the caret on stop 4 is the anchor
  w.click(7, 0, kShiftAlone);
  EXPECT_EQ(w.invertedStops(0, 10), (std::vector<int>{4, 5, 6}));
  EXPECT_EQ(w.f.doc.selstart, 4);
  EXPECT_EQ(w.f.doc.selend, 7);
  EXPECT_EQ(w.caretStop(), std::make_pair(4, 0));

  w.click(9, 0, kShiftAlone);
  EXPECT_EQ(w.invertedStops(0, 10), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(w.f.doc.selend, 9);

  // Shift with Ctrl counts as a plain click.
  w.click(2, 0, 1 | 2);
  EXPECT_EQ(w.f.doc.selstart, 2);
  EXPECT_EQ(w.f.doc.selend, 2);
  EXPECT_TRUE(w.invertedStops(0, 10).empty());
}

// ---- selection with the keyboard ----

TEST(KeySelection, ShiftWithACaretKeyGrowsTheSelectionFromItsAnchor) {
  const int Left = key::Left, Right = key::Right, Up = key::Up, Down = key::Down;
  struct Case {
    const char* what;
    int col, line;           // where the caret stands first
    std::vector<int> keys;   // each pressed with Shift
    int selstart, selend, caret;
  };
  // "abcdef" has stops 1..7 on line 0, "ghij" 9..13 on line 1.
  const Case cases[] = {
      {"right twice", 3, 0, {Right, Right}, 3, 5, 5},
      {"left", 3, 0, {Left}, 2, 3, 2},
      {"back over the anchor", 3, 0, {Right, Right, Left, Left, Left}, 2, 3, 2},
      {"there and back", 3, 0, {Right, Left}, 3, 3, 3},
      {"down a line", 3, 0, {Down}, 3, 11, 11},
      {"up a line", 3, 1, {Up}, 3, 11, 3},
      {"home", 3, 1, {key::Home}, 1, 11, 1},
      {"across the paragraph break", 6, 0, {Right, Right}, 6, 9, 9},
  };
  for (const Case& c : cases) {
    Window w;
    w.open("abcdef\r\nghij\r\n");
    w.at(c.col, c.line);
    for (int k : c.keys) w.f.file_KeyDown(k, 1);
    EXPECT_EQ(w.f.doc.selstart, c.selstart) << c.what;
    EXPECT_EQ(w.f.doc.selend, c.selend) << c.what;
    EXPECT_EQ(w.caretPos(), c.caret) << c.what;
    if (c.line == 0 && c.selend <= 7) {
      std::vector<int> shown;
      for (int p = c.selstart; p < c.selend; ++p) shown.push_back(p);
      EXPECT_EQ(w.invertedStops(0, 7), shown) << c.what << ": the selection is shown";
    }
  }
}

TEST(KeySelection, PageKeysSelectAPageAndAPlainKeyEndsTheSelection) {
  Window w;
  w.open(paragraphs(60));
  w.at(2, 0);
  w.f.file_KeyDown(key::PageDown, 1);
  EXPECT_EQ(w.f.doc.selstart, 2);
  EXPECT_EQ(w.f.doc.selend, startOf(25));
  EXPECT_EQ(w.caretPos(), startOf(25));
  w.f.file_KeyDown(key::PageUp, 1);
  EXPECT_EQ(w.f.doc.selstart, 1) << "the anchor stays where the selection began";
  EXPECT_EQ(w.f.doc.selend, 2);
  w.f.file_KeyDown(key::Right, 0);
  EXPECT_EQ(w.f.doc.selstart, w.f.doc.selend);
  EXPECT_TRUE(w.invertedStops(0, 4).empty());
}

TEST(KeySelection, AMouseSelectionGrowsFromItsEndAwayFromTheCaret) {
  Window w;
  w.open("abcdef\r\n");
  w.drag(2, 5, 0);
  w.f.file_MouseUp(MouseButton::Left, 0, 0, 0);
  ASSERT_EQ(w.caretPos(), 2) << "a drag forwards leaves the caret at the selection's start";
  w.f.file_KeyDown(key::Right, 1);
  EXPECT_EQ(w.f.doc.selstart, 3);
  EXPECT_EQ(w.f.doc.selend, 5);
  EXPECT_EQ(w.caretPos(), 3);
  EXPECT_EQ(w.invertedStops(0, 7), (std::vector<int>{3, 4}));
}

TEST(KeySelection, EveryRoadThatWritesTakesTheSelectionsPlace) {
  struct Case {
    const char* what;
    std::function<void(Window&)> write;
    const char* after;
  };
  const Case cases[] = {
      {"typing", [](Window& w) { w.f.Text1.setText(gbk("X")); }, "aXef\r\n"},
      {"a space", [](Window& w) { w.f.Text1_KeyPress(32); }, "a ef\r\n"},
      {"Enter", [](Window& w) { w.f.Text1_KeyPress(13); }, "a\r\nef\r\n"},
      {"Backspace", [](Window& w) { w.f.editkey(key::Back); }, "aef\r\n"},
      {"Delete", [](Window& w) { w.f.editkey(key::Delete); }, "aef\r\n"},
      {"paste", [](Window& w) { w.f.doc.cliptext = gbk("XY"); w.f.menuItem("nEP")->trigger(); }, "aXYef\r\n"},
  };
  for (const Case& c : cases) {
    Window w;
    w.open("abcdef\r\n");
    w.at(2, 0);
    w.f.file_KeyDown(key::Right, 1);
    w.f.file_KeyDown(key::Right, 1);
    w.f.file_KeyDown(key::Right, 1);
    ASSERT_EQ(w.f.doc.selend, 5) << c.what;
    c.write(w);
    EXPECT_EQ(w.text(), gbk(c.after)) << c.what;
    EXPECT_EQ(w.f.doc.selstart, w.f.doc.selend) << c.what;
    EXPECT_EQ(w.caretPos(), w.f.doc.selstart) << c.what;
    EXPECT_TRUE(w.invertedStops(0, 7).empty()) << c.what << ": no selection is left on the screen";
  }
}

// ---- clipboard ----

TEST(Clipboard, CopyCutAndPasteUseTheInternalClipboard) {
  Window w;
  w.open("abcdef\r\n");
  w.at(3, 0);
  w.f.menuItem("nEC")->trigger();
  EXPECT_TRUE(w.f.doc.cliptext.empty()) << "copy with nothing selected";
  w.f.menuItem("nEP")->trigger();
  EXPECT_EQ(w.text(), gbk("abcdef\r\n")) << "pasting nothing";

  w.drag(2, 5, 0);
  w.f.file_MouseUp(MouseButton::Left, 0, 0, 0);
  w.f.menuItem("nEC")->trigger();
  EXPECT_EQ(w.f.doc.cliptext, gbk("bcd"));
  EXPECT_EQ(w.text(), gbk("abcdef\r\n"));

  w.f.menuItem("nET")->trigger();
  EXPECT_EQ(w.text(), gbk("aef\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 2);
  EXPECT_EQ(w.f.doc.selend, 2);
  EXPECT_EQ(w.caretStop(), std::make_pair(2, 0));
  w.f.menuItem("nEP")->trigger();
  EXPECT_EQ(w.text(), gbk("abcdef\r\n")) << "cut then paste restores the text";
  EXPECT_EQ(w.f.doc.selstart, 5) << "the insertion position stands after the pasted text";
  EXPECT_EQ(w.caretPos(), 5);
  w.f.menuItem("nEP")->trigger();
  EXPECT_EQ(w.text(), gbk("abcdbcdef\r\n")) << "a second paste inserts it again";

  // Paste replaces a selection.
  w.drag(1, 3, 0);
  w.f.file_MouseUp(MouseButton::Left, 0, 0, 0);
  w.f.menuItem("nEP")->trigger();
  EXPECT_EQ(w.text(), gbk("bcdcdbcdef\r\n"));
}

TEST(Clipboard, TheCaretStandsAfterThePastedText) {
  Window w;
  w.open("XY\r\n");
  w.f.doc.selstart = 1;
  w.f.doc.selend = 3;
  w.f.menuItem("nET")->trigger();
  ASSERT_EQ(w.text(), gbk("\r\n"));
  w.f.Text1.setText(gbk("AB"));
  w.f.editkey(key::Left);
  w.f.menuItem("nEP")->trigger();
  w.f.Text1.setText(gbk("Z"));
  EXPECT_EQ(w.text(), gbk("AXYZB\r\n"));
  EXPECT_EQ(w.caretPos(), 5);
}

// ---- the scroll bar ----

TEST(ScrollBar, FollowsThePageAndMovesItOverTheWholeDocument) {
  Window w;
  w.open(paragraphs(100000));
  // Where paragraph i starts: "p0".."p9" take 4 characters, "p10".."p99" 5, and so on.
  auto startOf = [](int i) {
    int at = 1;
    for (int k = 0; k < i; ++k) at += static_cast<int>(std::to_string(k).size()) + 3;
    return at;
  };
  auto* bar = qobject_cast<QScrollBar*>(qwidget(w.f.vbar));
  ASSERT_NE(bar, nullptr);
  // The bar follows once the page's repaint has been handled.
  auto settle = [] { for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(); };
  settle();
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(bar->maximum(), 99999) << "one step a paragraph, to the last";
  EXPECT_FALSE(bar->geometry().intersects(QRect(0, 0, static_cast<int>(kBreakX) + 40, 709)))
      << "the bar stands beyond where lines reach";

  w.f.editkey(key::PageDown);
  settle();
  EXPECT_EQ(bar->value(), 25) << "the thumb follows the page";

  bar->setValue(bar->maximum());  // dragged to the end
  EXPECT_EQ(w.pageStart(), startOf(99999)) << "the last paragraph on top";
  EXPECT_EQ(w.caretPos(), startOf(99999));
  bar->setValue(50000);
  EXPECT_EQ(w.pageStart(), startOf(50000));
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(w.pageStart(), startOf(49999)) << "the arrow moves a line";
  bar->setValue(0);
  EXPECT_EQ(w.pageStart(), 1);
  w.f.editkey(key::End);
  settle();
  EXPECT_EQ(bar->value(), bar->maximum());
}

// The bar repaints only where its slider was and is: what the window shows of it after every
// move is what a whole repaint of the bar draws.
TEST(ScrollBar, ShowsAfterEveryMoveWhatAWholeRepaintDraws) {
  Window w;
  w.open(paragraphs(3000));
  w.showActive();
  auto* bar = qobject_cast<QScrollBar*>(qwidget(w.f.vbar));
  ASSERT_NE(bar, nullptr);
  QScreen* screen = w.f.screen();
  auto shown = [&] {
    // The bar follows the page once the key's event is over, and repaints in the turn after.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    const QPoint at = bar->mapTo(&w.f, QPoint(0, 0));
    return screen->grabWindow(w.f.winId(), at.x(), at.y(), bar->width(), bar->height()).toImage().convertToFormat(QImage::Format_RGB32);
  };
  auto whole = [&] { return bar->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  // The bar is drawn a band of rows at a time: what it shows is what the style draws for a bar
  // of its state in one piece.
  auto inOnePiece = [&] {
    QScrollBar plain(Qt::Vertical);
    plain.resize(bar->size());
    plain.setRange(bar->minimum(), bar->maximum());
    plain.setPageStep(bar->pageStep());
    plain.setValue(bar->value());
    return plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  struct Step { const char* what; std::function<void()> go; };
  const std::vector<Step> steps = {
      {"Page Down", [&] { w.f.editkey(key::PageDown); }},
      {"Page Down again (the slider stays)", [&] { w.f.editkey(key::PageDown); }},
      {"End", [&] { w.f.editkey(key::End); }},
      {"Home", [&] { w.f.editkey(key::Home); }},
      {"dragged to the middle", [&] { bar->setValue(1500); }},
      {"an arrow's line", [&] { bar->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
      {"dragged to the end", [&] { bar->setValue(bar->maximum()); }},
      {"Page Up", [&] { w.f.editkey(key::PageUp); }},
      // The page step follows the lines a page holds: in a long document the slider keeps its
      // length, in a short one it grows and shrinks with it.
      {"a page of fewer lines", [&] { w.f.vbar.setRange(bar->maximum(), 5); }},
      {"a page of more lines", [&] { w.f.vbar.setRange(bar->maximum(), 60); }},
      {"a short document", [&] { w.f.vbar.setRange(40, 30); }},
      {"its page holding fewer lines", [&] { w.f.vbar.setRange(40, 3); }},
      {"and more again", [&] { w.f.vbar.setRange(40, 35); }},
  };
  shown();
  int repainted = 0;
  for (const Step& step : steps) {
    const QImage before = shown();
    step.go();
    const QImage after = shown();
    ASSERT_EQ(after.size(), bar->size());
    EXPECT_TRUE(after == whole()) << step.what;
    EXPECT_TRUE(after == inOnePiece()) << step.what;
    if (after != before) ++repainted;
  }
  EXPECT_GE(repainted, 4) << "the slider was seen to move";
}

// The bar stands over the page's right edge: a page drawn anew repaints only what shows of the
// page, and the bar only when it changed.
TEST(ScrollBar, APageDrawnAnewLeavesAnUnchangedBarAlone) {
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  };
  Window w;
  w.open(paragraphs(100000));
  w.showActive();
  auto* bar = qobject_cast<QScrollBar*>(qwidget(w.f.vbar));
  ASSERT_NE(bar, nullptr);
  auto settle = [] { for (int i = 0; i < 3; ++i) QCoreApplication::processEvents(); };
  w.f.editkey(key::PageDown);  // off the top: the up arrow may look otherwise there
  settle();
  PaintCounter barPaints, pagePaints;
  bar->installEventFilter(&barPaints);
  qwidget(w.f.file)->installEventFilter(&pagePaints);
  auto slider = [&] {
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.orientation = Qt::Vertical;
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = o.sliderValue = bar->value();
    o.pageStep = bar->pageStep();
    o.singleStep = bar->singleStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarSlider, bar);
  };
  int sliderMoves = 0;
  for (int i = 0; i < 4; ++i) {
    const QRect was = slider();
    w.f.editkey(key::PageDown);  // 25 of 100,000 paragraphs further: the slider seldom moves a pixel
    settle();
    if (slider() != was) ++sliderMoves;
  }
  EXPECT_GE(pagePaints.paints, 4);
  EXPECT_LE(sliderMoves, 1);
  EXPECT_LE(barPaints.paints, sliderMoves);
  w.f.editkey(key::End);
  settle();
  EXPECT_GE(barPaints.paints, 1) << "the slider moved to the end";
}

// The rulers, the scroll bar and the caret's text box stand over the page, so what a key
// repaints is a region of several rectangles. The painter hands a fill or copy of many rows
// through such a region to a pool of threads (their wake-up costs more than the copy): the page
// and the bar are painted so that it never does.
TEST(ScrollBar, PagingAndJumpingPaintWithoutThePaintersThreads) {
  // How often each of the painter's pool threads has run (its time slices, by thread id).
  auto poolRuns = [] {
    std::map<std::string, long long> runs;
    for (const QFileInfo& task : QDir("/proc/self/task").entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile comm(task.filePath() + "/comm"), sched(task.filePath() + "/schedstat");
      if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("Thread (pooled)")) continue;
      if (sched.open(QIODevice::ReadOnly)) runs[task.fileName().toStdString()] = sched.readAll().split(' ').value(2).trimmed().toLongLong();
    }
    return runs;
  };
  Window w;
  w.open(paragraphs(3000));
  w.showActive();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  const auto before = poolRuns();
  for (int k : {key::End, key::Home, key::PageDown, key::PageDown, key::End, key::PageUp, key::Home}) {
    w.f.editkey(k);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    qwidget(w.f.file)->repaint();
    qwidget(w.f.vbar)->repaint();
  }
  EXPECT_EQ(poolRuns(), before);
}

// ---- the page fills the window ----

TEST(WindowSize, ThePageFillsTheWindowAndTheDefaultSizeKeepsItsLayout) {
  Window w;
  std::string para;
  for (int i = 0; i < 400; ++i) para += "永";
  w.open(para + "\r\n" + para + "\r\n");
  w.showActive();
  auto stopsOfLine0 = [&] { return lastStop(w.f.lay, 0); };
  ASSERT_EQ(w.f.file.surface().width(), 1133);
  ASSERT_EQ(w.f.file.surface().height(), 709);
  const int defaultStops = stopsOfLine0();
  const int defaultLines = lastLineStarted(w.f.lay);
  w.at(3, 2);
  const int caretpos = w.caretPos();

  QWidget* client = w.f.centralWidget();
  const QSize chrome = w.f.size() - client->size();
  struct Case { int width, height; };
  for (const Case c : {Case{1600, 900}, Case{700, 420}, Case{1133, 709}}) {
    w.f.resize(QSize(c.width, c.height) + chrome);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.f.file.surface().width(), c.width) << "no grey band beside the page";
    EXPECT_EQ(w.f.file.surface().height(), c.height) << "no grey band below it";
    EXPECT_EQ(qwidget(w.f.vbar)->geometry().right(), c.width - 1) << "the scroll bar at the right edge";
    // Lines as long as the width allows: every stop of line 0 lies before the break.
    EXPECT_LE(stopX(w.f.lay, lastStop(w.f.lay, 0), 0), w.f.lay.breakX) << c.width;
    EXPECT_EQ(w.caretPos(), caretpos) << c.width << ": the caret stays on its character";
    if (c.width == 1600) EXPECT_GT(stopsOfLine0(), defaultStops);
    if (c.width == 700) EXPECT_LT(stopsOfLine0(), defaultStops);
  }
  EXPECT_EQ(stopsOfLine0(), defaultStops) << "back at the default size, the default layout";
  EXPECT_EQ(lastLineStarted(w.f.lay), defaultLines);
}

// ---- go to ----

TEST(GoTo, ShowsTheChosenEntryOnTopAndLeavesThePageForBadAnswers) {
  Window w;
  w.open(paragraphs(40));
  w.f.editkey(key::PageDown);
  const int top = w.pageStart();
  w.f.GO_Click();
  ASSERT_EQ(w.dialogs->asked.size(), 1u);
  EXPECT_EQ(w.dialogs->asked[0].first, "指定请段落,该段落将置顶");
  EXPECT_EQ(w.f.doc.toppara, 25) << "the default answer redisplays the page at toppara";
  EXPECT_EQ(w.pageStart(), top);

  w.dialogs->answers.push_back("3");
  w.f.GO_Click();
  EXPECT_EQ(w.f.doc.toppara, 3);
  EXPECT_EQ(w.pageStart(), 13);
  EXPECT_EQ(w.caretStop(), std::make_pair(1, 0));
  EXPECT_EQ(w.f.doc.selstart, 13);
  EXPECT_EQ(w.f.doc.selend, 13);

  w.at(2, 1);
  for (const char* bad : {"", "abc", "12x", "-1", "2001", "99999", "1.5", "40", "1999"}) {
    w.dialogs->answers.push_back(bad);
    w.f.GO_Click();
    EXPECT_EQ(w.f.doc.toppara, 3) << '"' << bad << '"';
    EXPECT_EQ(w.pageStart(), 13) << '"' << bad << '"';
    EXPECT_EQ(w.caretStop(), std::make_pair(2, 1)) << '"' << bad << '"';
  }
  // Spaces around the number are no fault.
  w.dialogs->answers.push_back(" 5 ");
  w.f.GO_Click();
  EXPECT_EQ(w.f.doc.toppara, 5);
  EXPECT_EQ(w.pageStart(), 21);
}

// ---- before a document ----

TEST(BeforeADocument, KeysTypingMouseAndMenusDoNothing) {
  Window w;
  for (int k : {8, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46}) w.f.editkey(k);
  for (int c : {32, 13, 96, 126, 97}) w.f.Text1_KeyPress(c);
  w.f.file_KeyPress('b');
  w.f.Text1.setText(gbk("汉字"));
  w.f.file_MouseDown(MouseButton::Left, 0, 100, 100);
  w.f.file_MouseMove(MouseButton::Left, 0, 200, 100);
  w.f.file_MouseUp(MouseButton::Left, 0, 200, 100);
  w.f.file_MouseDown(MouseButton::Left, 1, 300, 100);
  for (const char* item : {"nEC", "nET", "nEP", "GO"}) w.f.menuItem(item)->trigger();
  EXPECT_TRUE(w.text().empty());
  EXPECT_EQ(w.f.doc.selstart, 0);
  EXPECT_TRUE(w.dialogs->asked.empty()) << "no go-to box without a page";
  EXPECT_TRUE(w.f.Text1.text().empty());
  const Surface& s = w.f.file.surface();
  for (int y = 0; y < 700; y += 7)
    for (int x = 0; x < 1100; x += 11) ASSERT_EQ(s.screenPixel(x, y), kWhite) << x << "," << y;
}

// ---- caret timer ----

TEST(CaretTimer, BlinksAtTheCaretAndKeepsText1BelowIt) {
  Window w;
  w.f.Timer1_Timer();
  EXPECT_TRUE(w.f.Text1.visible());
  EXPECT_EQ(w.f.Text1.left(), 0);
  EXPECT_LE(w.f.Text1.top(), 22);

  w.open("ab\r\ncd\r\n");
  w.at(2, 1);
  w.f.file.surface().penX = stopX(w.f.lay, 2, 1);
  w.f.file.surface().penY = lineTop(w.f.lay, 1);
  const Surface& s = w.f.file.surface();
  const int x = static_cast<int>(stopX(w.f.lay, 2, 1)), y = static_cast<int>(lineTop(w.f.lay, 1)) + 10;
  std::vector<bool> shown;
  for (int i = 0; i < 4; ++i) {
    w.f.Timer1_Timer();
    shown.push_back(s.screenPixel(x, y) == kBlack);
  }
  EXPECT_EQ(shown, (std::vector<bool>{true, false, true, false}));
  // A key that moves the caret erases the bar at the old stop whatever the blink phase.
  w.f.Timer1_Timer();
  ASSERT_EQ(s.screenPixel(x, y), kBlack);
  w.f.editkey(key::Right);
  EXPECT_EQ(s.screenPixel(x, y), kWhite);
  EXPECT_EQ(w.caretStop(), std::make_pair(3, 1));
  EXPECT_EQ(w.f.lineh, 22.5);
  EXPECT_EQ(w.f.Text1.left(), x);
  EXPECT_NEAR(w.f.Text1.top(), 42.5 + 22.5 - 2, 1);
  EXPECT_EQ(w.f.Timer1.interval(), 500);
  EXPECT_FALSE(w.f.file3.visible());
  EXPECT_FALSE(w.f.file2.visible());
}

TEST(CaretTimer, Text1ShowsNoCaretOfItsOwnBelowThePages) {
  Window w;
  w.open("ab\r\ncd\r\n");
  w.showActive();
  w.f.Text1.setFocus();
  ASSERT_TRUE(qwidget(w.f.Text1)->hasFocus());
  // Its own cursor would blink on its own timer just below the caret's line: over a few of its
  // blinks, no dark pixel is drawn in the box.
  int dark = 0;
  for (int i = 0; i < 8; ++i) {
    const QImage shot = qwidget(w.f.Text1)->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (qGray(shot.pixel(x, y)) < 96) ++dark;
    QTest::qWait(160);
  }
  EXPECT_EQ(dark, 0);
}

TEST(CaretTimer, WithTheInputMethodOnKeepsItsStripAndHintPageBelowTheCaret) {
  Window w;
  w.open("ab\r\ncd\r\n");
  w.showActive();
  w.at(3, 0);
  w.f.ime.inmode = true;
  w.f.ime.inphase = 3;  // waiting for a character typed into Text1: Text1 keeps its place
  w.f.Timer1_Timer();
  const int x = static_cast<int>(stopX(w.f.lay, 3, 0));
  EXPECT_EQ(w.f.file3.left(), x);
  EXPECT_NEAR(w.f.file3.top(), 20 + 22.5 + 25, 1);
  EXPECT_EQ(w.f.file2.left(), x);
  EXPECT_EQ(w.f.file2.top(), w.f.file3.top() - 27);
  EXPECT_TRUE(w.f.file2.visible());
  EXPECT_TRUE(w.f.Text1.visible());
  w.f.ime.inphase = 0;
  w.f.Timer1_Timer();
  EXPECT_FALSE(w.f.Text1.visible());
  EXPECT_TRUE(w.f.file3.visible());
  EXPECT_TRUE(w.f.file3.hasFocus());
  w.f.ime.inmode = false;
  w.f.Timer1_Timer();
  EXPECT_TRUE(w.f.Text1.visible());
  EXPECT_FALSE(w.f.file3.visible());
  EXPECT_FALSE(w.f.file2.visible());
}

}  // namespace
