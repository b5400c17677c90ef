// Undo and redo of every kind of change, 清除, 全选, find and replace, the system clipboard and the
// mouse wheel, through a Form1 built offscreen.
#include "app/findbar.h"
#include "app/form1.h"
#include "commands/files.h"
#include "document/caret.h"
#include "document/readfile.h"
#include "platform/clipboard.h"
#include "platform/controls_qt.h"
#include "platform/textfile.h"
#include "../support/fixture_data.h"
#include "../support/form_window.h"
#include "../support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <deque>
#include <functional>

using namespace mh;

namespace {

using mh::testing::ScriptedDialogs;

using mh::testing::paragraphs;

// What the user sees of the document: its text, the selection and the caret's position.
struct Seen {
  // The document's whole text, markers and composed characters included, so a snapshot differs on
  // any changed cell.
  GText text;
  // Positions start at 1 before the first character, and a selection runs to one past its last
  // cell: the find bar's first "one" is selected as 1 to 4.
  int selstart = 0, selend = 0, caretpos = 0;
  // The defaulted comparison takes all four fields, so an undo that brings the text back but
  // leaves the caret or selection elsewhere still fails.
  bool operator==(const Seen&) const = default;
};
// Prints a snapshot as UTF-8 so that a failed comparison shows readable text, the selection and
// the caret.
std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << '"' << toUtf8(s.text) << "\" sel " << s.selstart << ".." << s.selend << " caret " << s.caretpos;
}

// Adds a clock the test sets by hand, a selection setter and typing through the window's edit box
// to the shared window fixture.
struct Window : mh::testing::FormWindow {
  // Starts at 0 and moves only when a test moves it, so the grouping of typing into undo steps
  // never depends on real time.
  std::int64_t now = 0;  // the window's clock, in ms

  // Gives the window this clock; the form reads it to decide whether a new keystroke joins the
  // typing run before it.
  Window() { f.clock = [this] { return now; }; }
  // Sets the selection alone; callers place the caret with at() first, so the caret and selection
  // agree.
  void select(int from, int to) {
    f.doc.selstart = from;
    f.doc.selend = to;
  }
  Seen seen() const { return Seen{f.doc.doctext, f.doc.selstart, f.doc.selend, caretPos()}; }
  // Puts the GBK text into the edit box as a keystroke would, then moves the clock 100 ms, close
  // enough that successive calls join one typing run unless something breaks it.
  void type(const char* s) {
    f.Text1.setText(gbk(s));
    now += 100;
  }
  // The edit box as a Qt line edit, the widget that input method events are sent to.
  QLineEdit* text1() const { return qobject_cast<QLineEdit*>(qwidget(f.Text1)); }
  // The name must be one of the window's menu items; the pointer is used unchecked.
  void trigger(const char* item) { f.menuItem(item)->trigger(); }
};

// ---- undo and redo ----

struct ChangeCase {
  const char* what;
  // Runs before the snapshot taken as "before", so only what change does has to be undone.
  std::function<void(Window&)> prepare;  // document, caret and selection before the change
  std::function<void(Window&)> change;
};

TEST(Undo, EveryKindOfChangeIsUndoneAndRedoneWithTextCaretAndSelection) {
  // A composed character: a marker, one code cell and a closing marker, three cells that
  // Backspace, 清除 and selections must treat as a unit.
  const GText comp = GText{kMarker, 0xA8FD, kMarker};
  const ChangeCase cases[] = {
      {"typed text",
       [](Window& w) { w.open("abcd\r\n"); w.at(3, 0); },
       [](Window& w) { w.type("x"); w.type("y"); w.type("z"); }},
      {"a paragraph break",
       [](Window& w) { w.open("abcd\r\n"); w.at(3, 0); },
       [](Window& w) { w.f.Text1_KeyPress(13); }},
      {"a space",
       [](Window& w) { w.open("abcd\r\n"); w.at(2, 0); },
       [](Window& w) { w.f.Text1_KeyPress(32); }},
      {"Backspace joining two paragraphs",
       [](Window& w) { w.open("ab\r\ncd\r\n"); w.at(1, 1); },
       [](Window& w) { w.f.editkey(key::Back); }},
      {"Backspace after a composed character",
       [comp](Window& w) { w.open(gbk("a") + comp + gbk("b\r\n")); w.at(3, 0); },
       [](Window& w) { w.f.editkey(key::Back); }},
      {"Shift+Delete",
       [](Window& w) { w.open("abc\r\n"); w.at(2, 0); },
       [](Window& w) { w.f.editkey(key::Delete); }},
      {"cut",
       [](Window& w) { w.open("abcdef\r\n"); w.at(2, 0); w.select(2, 5); },
       [](Window& w) { w.trigger("nET"); }},
      {"paste over a selection",
       [](Window& w) { w.open("abcdef\r\n"); w.at(1, 0); w.select(1, 3); w.trigger("nEC"); w.at(5, 0); w.select(5, 7); },
       [](Window& w) { w.trigger("nEP"); }},
      {"清除 of a selection",
       [](Window& w) { w.open("abc\r\ndef\r\n"); w.at(2, 0); w.select(2, 7); },
       [](Window& w) { w.trigger("nEA"); }},
      {"清除 without a selection",
       [comp](Window& w) { w.open(gbk("a") + comp + gbk("b\r\n")); w.at(2, 0); },
       [](Window& w) { w.trigger("nEA"); }},
      {"the font command's markers",
       [](Window& w) { w.open("abcdef\r\n"); w.at(2, 0); w.select(2, 5);
                       // The answers the font command's prompts receive in turn.
                       w.dialogs->answers = {"3", "B"}; },
       [](Window& w) { w.trigger("nOF"); }},
      {"a composed character written by the input method",
       [](Window& w) { w.open("ab\r\n"); w.at(2, 0); w.f.keyb(27);
                       // Leaves a character pending in the window's own input method, so that the
                       // change under test is only the space that commits it.
                       w.f.file3_KeyPress(static_cast<int>(gbk("木")[0]) - 65536); },
       [](Window& w) { w.f.file3_KeyPress(32); }},
      {"text committed by the system input method",
       [](Window& w) { w.open("ab\r\n"); w.at(2, 0); },
       [](Window& w) {
         // An event with only a commit string, as a system input method sends on finishing a word.
         QInputMethodEvent commit;
         commit.setCommitString(QString::fromUtf8("中文"));
         QApplication::sendEvent(w.text1(), &commit);
       }},
      {"typing over a selection",
       [](Window& w) { w.open("abcdef\r\n"); w.at(2, 0); w.select(2, 5); },
       [](Window& w) { w.type("x"); w.type("y"); }},
      {"Enter over a selection",
       [](Window& w) { w.open("abcdef\r\n"); w.at(2, 0); w.select(2, 5); },
       [](Window& w) { w.f.Text1_KeyPress(13); }},
      {"Backspace over a selection holding a composed character",
       [comp](Window& w) { w.open(gbk("a") + comp + gbk("bc\r\n")); w.at(2, 0); w.select(2, 6); },
       [](Window& w) { w.f.editkey(key::Back); }},
      {"the input method's character over a selection",
       [](Window& w) { w.open("abcd\r\n"); w.at(2, 0); w.select(2, 4); w.f.keyb(27);
                       w.f.file3_KeyPress(static_cast<int>(gbk("木")[0]) - 65536); },
       [](Window& w) { w.f.file3_KeyPress(32); }},
      {"the system input method's text over a selection",
       [](Window& w) { w.open("abcd\r\n"); w.at(2, 0); w.select(2, 4); },
       [](Window& w) {
         QInputMethodEvent commit;
         commit.setCommitString(QString::fromUtf8("中文"));
         QApplication::sendEvent(w.text1(), &commit);
       }},
      {"replace-all",
       [](Window& w) { w.open("a-b\r\n-c-\r\n"); w.at(2, 1); },
       [](Window& w) { EXPECT_EQ(w.f.replaceAllText(gbk("-"), gbk("——"), {}), 3); }},
  };
  // A fresh window for each case, so no history from an earlier case can be undone by mistake.
  for (const ChangeCase& c : cases) {
    Window w;
    c.prepare(w);
    const Seen before = w.seen();
    c.change(w);
    const Seen after = w.seen();
    // Guards against a case that changes nothing and would pass undo and redo trivially.
    ASSERT_NE(after.text, before.text) << c.what;
    ASSERT_TRUE(w.f.doc.history.canUndo()) << c.what;
    w.trigger("nEU");
    EXPECT_EQ(w.seen(), before) << c.what << ": undo";
    // Each change, even three typed letters, must make exactly one undo step.
    EXPECT_FALSE(w.f.doc.history.canUndo()) << c.what << ": one step";
    w.trigger("nER");
    EXPECT_EQ(w.seen(), after) << c.what << ": redo";
    // Undoing again after redo shows the redo left the history as it found it.
    w.trigger("nEU");
    EXPECT_EQ(w.seen(), before) << c.what << ": undo again";
  }
}

TEST(Undo, TypingRunsBreakAtACaretMoveAPauseAndEnter) {
  Window w;
  w.open("\r\n");
  // "a" and "b" are 100 ms apart with nothing between them, so they make one step.
  w.type("a");
  w.type("b");
  // Left then Right brings the caret back to the same place, yet the move alone ends the run.
  w.f.editkey(key::Left);
  w.f.editkey(key::Right);
  w.type("c");
  w.now += 1500;  // a pause
  w.type("d");
  // Enter is a step of its own and also ends the run of "d".
  w.f.Text1_KeyPress(13);
  w.type("e");
  ASSERT_EQ(w.f.doc.doctext, gbk("abcd\r\ne\r\n"));
  // Each undo removes one step, last first: "e", the Enter, "d", "c", then "ab" together.
  const char* back[] = {"abcd\r\n\r\n", "abcd\r\n", "abc\r\n", "ab\r\n", "\r\n"};
  for (const char* want : back) {
    w.trigger("nEU");
    EXPECT_EQ(w.f.doc.doctext, gbk(want));
  }
  // Undoing back to the empty document puts the caret at its first position.
  EXPECT_EQ(w.f.doc.selstart, 1);
  EXPECT_EQ(w.caretPos(), 1);
}

TEST(Undo, ShowsThePageWhereTheChangeWas) {
  Window w;
  w.open(paragraphs(80));
  w.at(2, 3);  // in "p3"
  w.type("x");
  w.f.editkey(key::PageDown);
  w.f.editkey(key::PageDown);
  // The first stop of the page's first line is the page's first position; past 100 the page no
  // longer shows "p3".
  ASSERT_GT(stopPos(w.f.lay, 1, 0), 100);
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, paragraphs(80));
  // The undo pages back to the paragraph it changed and restores the caret there.
  EXPECT_EQ(stopPos(w.f.lay, 1, 0), 1) << "the page of the change";
  EXPECT_EQ(std::make_pair(w.f.caret.curcol, w.f.caret.curline), std::make_pair(2, 3));
  EXPECT_EQ(w.f.doc.selstart, 14);
}

TEST(Undo, KnowsTheSavedTextAndStartsAgainWithEachDocument) {
  Window w;
  w.open("ab\r\n");
  w.at(2, 0);
  EXPECT_TRUE(w.f.doc.history.atSavedPoint()) << "a document just read is the saved text";
  w.type("x");
  EXPECT_FALSE(w.f.doc.history.atSavedPoint());
  w.trigger("nEU");
  EXPECT_TRUE(w.f.doc.history.atSavedPoint()) << "undone back to the saved text";
  w.trigger("nER");
  EXPECT_FALSE(w.f.doc.history.atSavedPoint());

  // Opening a second document: its first undo must do nothing.
  w.open("cd\r\n");
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, gbk("cd\r\n")) << "opening a document clears the history";
  w.at(2, 0);
  w.type("y");
  // 新建 consumes exactly this answer, which the following size check confirms.
  w.dialogs->saveAnswers = {SaveAnswer::Discard};  // 新建 asks first about the unsaved "y"
  w.trigger("nNEW");
  EXPECT_EQ(w.dialogs->saveAnswers.size(), 0u);
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, gbk("\r\n")) << "so does creating one";
  EXPECT_FALSE(w.f.doc.history.canUndo());
}

TEST(Undo, ASaveIsTheSavedPointThatNoRunOfTypingCrosses) {
  Window w;
  w.open("ab\r\n");
  // With a path set, 保存 writes the file without asking for a name.
  w.f.files.docpath = w.dir.filePath("doc.txt").toStdString();
  w.at(3, 0);
  w.type("x");
  w.trigger("nFS");
  EXPECT_FALSE(isModified(w.f.doc));
  w.type("y");  // 100 ms later: would join the "x" but for the save between them
  EXPECT_TRUE(isModified(w.f.doc));
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, gbk("abx\r\n")) << "only the typing after the save is undone";
  EXPECT_FALSE(isModified(w.f.doc)) << "back at the saved text";
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, gbk("ab\r\n"));
  // Undoing past the save leaves the document different from the file again.
  EXPECT_TRUE(isModified(w.f.doc));
}

// 退出 ends the program at once; the run's lock file must not outlive it.
TEST(Undo, ExitLeavesNoLockFileBehind) {
  // EXPECT_EXIT runs the block in a child that must exit with code 0; the folder is then checked
  // from this process.
  GTEST_FLAG_SET(death_test_style, "fast");  // the child writes into this run's folder
  QTemporaryDir recovery;
  const std::string folder = recovery.path().toStdString();
  EXPECT_EXIT(
      {
        Window w;
        w.f.enableRecovery(folder, 30);
        w.open("ab\r\n");
        w.f.nFX_Click();
      },
      ::testing::ExitedWithCode(0), "");
  // On failure, lists the files that were left behind.
  EXPECT_TRUE(QDir(recovery.path()).entryList(QDir::Files).isEmpty()) << QDir(recovery.path()).entryList(QDir::Files).join(" ").toStdString();
}

TEST(Undo, ShortcutsOfUndoRedoClearSelectAllFindAndReplace) {
  Window w;
  EXPECT_EQ(w.f.menuItem("nEU")->shortcut(), QKeySequence("Ctrl+Z"));
  const auto redo = w.f.menuItem("nER")->shortcuts();
  // The first shortcut is the one the menu shows; the other two are alternates.
  EXPECT_EQ(redo.value(0), QKeySequence("Ctrl+R"));
  EXPECT_TRUE(redo.contains(QKeySequence("Ctrl+Y")));
  EXPECT_TRUE(redo.contains(QKeySequence("Ctrl+Shift+Z")));
  EXPECT_EQ(w.f.menuItem("nEA")->shortcut(), QKeySequence(Qt::Key_Delete));
  EXPECT_EQ(w.f.menuItem("nEL")->shortcut(), QKeySequence("Ctrl+L"));
  for (const char* item : {"nEU", "nER", "nEA", "nEL", "nEF", "nEE"}) EXPECT_TRUE(w.f.menuItem(item)->isEnabled()) << item;
}

// ---- 清除 and 全选 ----

TEST(ClearAndSelectAll, SelectAllPaintsThePageAndCopyCutClearActOnTheWholeDocument) {
  Window w;
  w.open(paragraphs(40));
  // Paging down first shows that 全选 selects the whole document, not just the page shown.
  w.f.editkey(key::PageDown);
  w.trigger("nEL");
  const int len = static_cast<int>(w.f.doc.doctext.size());
  EXPECT_EQ(w.f.doc.selstart, 1);
  // With positions from 1, a document of len cells ends with its break at len - 1 and len, so the
  // selection stops short of both.
  EXPECT_EQ(w.f.doc.selend, len - 1) << "up to the final paragraph break";
  // The visible part is painted selected.
  const Surface& s = w.f.file.surface();
  const int x = static_cast<int>(stopX(w.f.lay, 1, 0)) + 3, y = static_cast<int>(lineTop(w.f.lay, 0)) + 3;
  // A selected cell is painted inverted: its screen pixel equals the page's pixel with every
  // colour bit flipped.
  EXPECT_EQ(s.screenPixel(x, y), s.pixel(x, y) ^ 0xFFFFFF);
  w.trigger("nEC");
  // The copied text is the document without its final two cells, the closing break.
  EXPECT_EQ(w.f.doc.cliptext, paragraphs(40).substr(0, static_cast<size_t>(len - 2)));
  w.trigger("nEA");
  EXPECT_EQ(w.f.doc.doctext, gbk("\r\n")) << "the final paragraph break stays";
  EXPECT_EQ(w.caretPos(), 1);
  EXPECT_EQ(stopPos(w.f.lay, 1, 0), 1);
  w.trigger("nEP");
  EXPECT_EQ(w.f.doc.doctext, paragraphs(40)) << "the whole document pasted back exactly";
  // The first undo takes the paste away, the second brings back what 清除 removed.
  w.trigger("nEU");
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, paragraphs(40));

  // The font command marks the whole document.
  w.trigger("nEL");
  w.dialogs->answers = {"2", "B"};
  w.trigger("nOF");
  const GText& t = w.f.doc.doctext;
  // The chosen font and size are marked at the start of the whole document.
  EXPECT_EQ(t.substr(0, 4), (GText{kMarker, 'B', kMarker, '2'}));
  EXPECT_EQ(t.substr(t.size() - 2), gbk("\r\n"));
  EXPECT_EQ(t.substr(t.size() - 6, 4), (GText{kMarker, 'A', kMarker, '1'})) << "restored before the final break";
}

TEST(ClearAndSelectAll, AfterCuttingAndPastingEverythingThePageKeysFindTheirPages) {
  Window w;
  w.open(paragraphs(80));
  w.f.editkey(key::PageDown);
  w.f.editkey(key::PageDown);
  w.trigger("nEL");
  w.trigger("nET");
  ASSERT_EQ(w.f.doc.doctext, gbk("\r\n"));
  // End on a document of one empty paragraph stays on its only page.
  w.f.editkey(key::End);
  EXPECT_EQ(stopPos(w.f.lay, 1, 0), 1) << "an empty document's only page";
  w.trigger("nEP");
  ASSERT_EQ(w.f.doc.doctext, paragraphs(80));
  // Ten one-digit paragraphs take 40 cells, so p10 starts at 41 and p79 at 41 + 5 * 69; the caret
  // is after its three characters.
  EXPECT_EQ(w.caretPos(), 41 + 5 * 69 + 3) << "the caret after the pasted text, on the page that shows it";
  w.f.editkey(key::Home);
  EXPECT_EQ(stopPos(w.f.lay, 1, 0), 1);
  w.f.editkey(key::PageDown);
  EXPECT_EQ(w.f.doc.toppara, 25);
  // The page after PageDown begins at p25: 41 plus five cells for each of p10 to p24.
  EXPECT_EQ(stopPos(w.f.lay, 1, 0), 41 + 5 * 15);
  w.f.editkey(key::End);
  EXPECT_EQ(stopPos(w.f.lay, 1, 0), 41 + 5 * 69) << "the last paragraph";
  w.f.editkey(key::Home);
  EXPECT_EQ(w.f.doc.toppara, 0);
}

TEST(ClearAndSelectAll, DeleteRemovesTheSelectionElseTheCellAfterTheCaret) {
  Window w;
  GText text = gbk("ab");
  text += GText{kMarker, 0xA8FD, kMarker};
  text += gbk("c\r\nd\r\n");
  w.open(text);
  // Column 3 is position 3, just after "ab", where the composed character's first marker lies.
  w.at(3, 0);  // before the composed character
  w.trigger("nEA");
  EXPECT_EQ(w.f.doc.doctext, gbk("abc\r\nd\r\n")) << "a whole composed character";
  // After "abc" the next cell is the first paragraph's break, which 清除 removes, joining "d" on.
  w.at(4, 0);
  w.trigger("nEA");
  EXPECT_EQ(w.f.doc.doctext, gbk("abcd\r\n")) << "a paragraph break";
  w.at(2, 0);
  w.select(2, 4);
  // The selection from 2 to 4 covers "bc" of "abcd", leaving "ad" with the caret at 2.
  w.f.editkey(key::Delete);  // Shift+Delete acts alike
  EXPECT_EQ(w.f.doc.doctext, gbk("ad\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 2);
  EXPECT_EQ(w.f.doc.selend, 2);
  EXPECT_EQ(w.caretPos(), 2);
  // The caret after "ad" is on the final break, which 清除 never deletes.
  w.at(3, 0);
  w.trigger("nEA");
  EXPECT_EQ(w.f.doc.doctext, gbk("ad\r\n")) << "the final paragraph break stays";
}

// ---- find and replace ----

TEST(FindInTheWindow, AHitIsShownSelectedWithTheCaretAfterIt) {
  Window w;
  GText text = paragraphs(60);
  // "needle", a two-cell size marker, then "d": the search "dled" only matches if the marker is
  // skipped.
  text += gbk("needle") + GText{kMarker, '2'} + gbk("d here\r\n");
  w.open(text);
  auto found = w.f.findText(gbk("dled"), true, {});
  ASSERT_TRUE(found) << "a hit across a size marker";
  EXPECT_FALSE(found->wrapped);
  // The appended line starts one past the paragraphs' size, and the "d" of "needle" is its fourth
  // cell; the hit covers d, l, e, the two marker cells and the last d, six cells.
  const int start = static_cast<int>(paragraphs(60).size()) + 4;
  EXPECT_EQ(w.f.doc.selstart, start);
  EXPECT_EQ(w.f.doc.selend, start + 6) << "the marker inside the hit is part of it";
  EXPECT_EQ(w.caretPos(), start + 6) << "the caret after the hit";
  EXPECT_GT(stopPos(w.f.lay, 1, 0), 1) << "the page moved to the hit's paragraph";
  EXPECT_LT(w.f.caret.curline, lastLineStarted(w.f.lay));
  // Again: no other hit, so the search wraps around to the same one.
  found = w.f.findText(gbk("DLED"), true, {});
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->wrapped);
  EXPECT_FALSE(w.f.findText(gbk("DLED"), true, FindOptions{true})) << "match case";
  EXPECT_EQ(w.f.doc.selstart, start) << "a search without a hit leaves the selection";
  // Backward, from the hit: the paragraph "p5" lies before it.
  found = w.f.findText(gbk("p5\r\n"), false, {});
  ASSERT_TRUE(found);
  // "p5" starts at 5 * 4 + 1 = 21 and its four cells end before 25, where the caret is put.
  EXPECT_EQ(w.f.doc.selstart, 5 * 4 + 1);
  EXPECT_EQ(stopPos(w.f.lay, 1, 0), 5 * 4 + 1) << "the page begins with the hit's paragraph";
  EXPECT_EQ(w.caretPos(), 5 * 4 + 5);
}

TEST(FindInTheWindow, TheFindBarFindsReplacesAndCounts) {
  Window w;
  w.open("one two one\r\nOne\r\n");
  w.trigger("nEE");
  FindBar* bar = w.f.findBar();
  ASSERT_TRUE(bar->isVisible());
  bar->findBox()->setText("one");
  bar->replaceBox()->setText(QString::fromUtf8("壹"));
  bar->find(true);
  EXPECT_EQ(w.f.doc.selstart, 1);
  EXPECT_EQ(w.f.doc.selend, 4);
  // "壹" counts as one cell, so the next "one" begins after "壹 two " at 7.
  bar->replace();  // replaces the selected hit and goes on to the next
  EXPECT_EQ(w.f.doc.doctext, gbk("壹 two one\r\nOne\r\n"));
  EXPECT_EQ(w.f.doc.selstart, 7);
  bar->caseBox()->setChecked(true);
  // With match case on, "One" in the second paragraph is left, so one replacement is made and the
  // note counts 1.
  bar->replaceAll();
  EXPECT_EQ(w.f.doc.doctext, gbk("壹 two 壹\r\nOne\r\n"));
  EXPECT_TRUE(bar->note().contains("1")) << bar->note().toStdString();
  bar->findBox()->setText("zzz");
  bar->find(true);
  EXPECT_TRUE(bar->note().contains(QString::fromUtf8("找不到"))) << bar->note().toStdString();
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, gbk("壹 two one\r\nOne\r\n")) << "replace-all is one step";
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, gbk("one two one\r\nOne\r\n"));
  // A character outside GBK, which the find bar reports rather than searching for.
  bar->findBox()->setText(QString::fromUtf8("\xF0\x9F\x98\x80"));
  bar->find(true);
  EXPECT_TRUE(bar->note().contains("GBK"));

  // 查找 shows the bar without its replace row; F3 and Shift+F3 search from the window too, and
  // going past an end says so.
  w.trigger("nEF");
  // Hidden within the bar, whether or not the bar itself is shown on screen.
  EXPECT_FALSE(bar->replaceBox()->isVisibleTo(bar));
  bar->findBox()->setText("two");
  bar->caseBox()->setChecked(false);
  // Finds the window's action by its shortcut, as pressing the key would.
  auto keyAction = [&](const char* keys) -> QAction* {
    for (QAction* a : w.f.actions())
      if (a->shortcut() == QKeySequence(QString(keys))) return a;
    return nullptr;
  };
  ASSERT_TRUE(keyAction("F3"));
  ASSERT_TRUE(keyAction("Shift+F3"));
  // From the start of "One", the only "two" lies behind, so F3 wraps and the note says it began
  // from the start.
  w.at(1, 1);
  keyAction("F3")->trigger();
  EXPECT_EQ(w.f.doc.selstart, 5);
  EXPECT_TRUE(bar->note().contains(QString::fromUtf8("从开头"))) << bar->note().toStdString();
  // Searching back from the hit also finds only itself, this time wrapping from the end.
  keyAction("Shift+F3")->trigger();
  EXPECT_EQ(w.f.doc.selstart, 5);
  EXPECT_TRUE(bar->note().contains(QString::fromUtf8("从末尾"))) << bar->note().toStdString();
}

// ---- the system clipboard ----

TEST(SystemClipboard, CopyPutsPlainTextAndTheExactBytesPasteTakesThemBack) {
  Window w;
  GText text = gbk("a") + GText{kMarker, '2'} + gbk("中") + GText{kMarker, 0xA8FD, kMarker} + gbk("\r\nb\r\n");
  w.open(text);
  w.at(1, 0);
  // All but the final paragraph break.
  w.select(1, static_cast<int>(text.size()) - 1);
  w.trigger("nEC");
  QClipboard* cb = QGuiApplication::clipboard();
  // Other programs get characters: a composed character as the character it stands for or, like
  // this lone component, as its description (〓: no character of its own); marks are left out.
  EXPECT_EQ(cb->text().toStdString(), "a中〓\nb");
  const QMimeData* data = cb->mimeData();
  ASSERT_TRUE(data->hasFormat(kDocumentMime));
  // The program's own format holds the selected cells exactly, as the document stores them.
  EXPECT_EQ(data->data(kDocumentMime).toStdString(), textToBytes(text.substr(0, text.size() - 2)));

  // Pasted into another document: an exact copy, markers and composed character included.
  w.open("\r\n");
  w.trigger("nEP");
  // Pasted into an empty document, whose own break stays after the pasted text, giving the whole
  // original.
  EXPECT_EQ(w.f.doc.doctext, text);

  // Text from another program: line breaks become paragraph breaks.
  cb->setText(QString::fromUtf8("外来\nline"));
  w.open("xy\r\n");
  // The caret between "x" and "y": the pasted text and its new break go there.
  w.at(2, 0);
  w.trigger("nEP");
  EXPECT_EQ(w.f.doc.doctext, gbk("x外来\r\nliney\r\n"));
  // A character GBK cannot hold: the message, and nothing pasted.
  cb->setText(QString::fromUtf8("\xF0\x9F\x98\x80"));
  w.trigger("nEP");
  EXPECT_EQ(w.f.doc.doctext, gbk("x外来\r\nliney\r\n"));
  ASSERT_FALSE(w.dialogs->messages.empty());
  EXPECT_NE(w.dialogs->messages.back().find("GBK"), std::string::npos);
}

TEST(SystemClipboard, CopyAndCutWithNothingSelectedLeaveTheClipboardAsItWas) {
  Window w;
  w.open("abc\r\n");
  QClipboard* cb = QGuiApplication::clipboard();
  cb->setText(QString::fromUtf8("copied elsewhere"));
  w.at(2, 0);
  for (const char* item : {"nEC", "nET"}) {
    w.trigger(item);
    EXPECT_EQ(cb->text().toStdString(), "copied elsewhere") << item;
  }
  EXPECT_EQ(w.f.doc.doctext, gbk("abc\r\n"));
  w.trigger("nEP");
  // With the caret still at position 2, the outside text goes in after "a".
  EXPECT_EQ(w.f.doc.doctext, gbk("acopied elsewherebc\r\n")) << "what was copied last is still there to paste";
}

// ---- the system input method ----

QInputMethodEvent composingEvent(const char* preedit, int cursor) {
  QList<QInputMethodEvent::Attribute> attrs;
  // A cursor at the given character offset, shown, since its length is nonzero.
  attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, cursor, 1);
  return QInputMethodEvent(QString::fromUtf8(preedit), attrs);
}

// Dark pixels of the canvas as the window paints it, in a rectangle.
int inkIn(QWidget* canvas, QRect r) {
  // Renders the canvas as it would paint now and counts pixels darker than mid-grey.
  const QImage img = canvas->grab().toImage();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(img.pixel(x, y)) < 128) ++n;
  return n;
}

TEST(SystemInputMethod, ComposingShowsAtTheCaretAndTheInputMethodIsToldWhereTheCaretIs) {
  // Composing is sent once to the canvas and once to the edit box; both must behave alike.
  for (bool onText1 : {false, true}) {
    Window w;
    GText text = gbk("ab") + GText{kMarker, '3', kMarker, 'C'} + gbk("cd\r\nef\r\n");
    w.open(text);
    w.f.show();
    w.at(4, 0);  // between c and d, after the markers: 隶书 at step 3
    // Runs the timer's handler once, as the event loop would, before the canvas is grabbed.
    w.f.Timer1_Timer();
    QWidget* canvas = qwidget(w.f.file);
    QWidget* target = onText1 ? static_cast<QWidget*>(w.text1()) : canvas;
    // The caret's x, the line's top and height, read from the layout, which the composing text
    // must match.
    const double x = stopX(w.f.lay, 4, 0), top = lineTop(w.f.lay, 0), h = lineTop(w.f.lay, 1) - top;
    // Right of the line's text: past the paragraph mark at its last stop.
    auto blankRight = [&] { return static_cast<int>(stopX(w.f.lay, lastStop(w.f.lay, 0), 0) + h) + 2; };
    // Blank before composing, so any ink later found there comes from the composing text.
    ASSERT_EQ(inkIn(canvas, QRect(blankRight(), static_cast<int>(top) + 2, 60, static_cast<int>(h) - 4)), 0);

    auto ev = composingEvent("zhong wen", 5);
    QApplication::sendEvent(target, &ev);
    const Preedit& pre = w.f.file.preedit();
    EXPECT_EQ(pre.text, "zhong wen") << onText1;
    EXPECT_EQ(pre.x, x);
    EXPECT_EQ(pre.y, top);
    EXPECT_EQ(pre.height, h);
    EXPECT_EQ(toUtf8(pre.fontName), "隶书") << "the font in force at the caret";
    // The size of step 3, the marker in force at the caret.
    EXPECT_EQ(pre.fontSize, stepFontSize(3));
    EXPECT_EQ(w.f.doc.doctext, text) << "nothing enters the document while composing";
    EXPECT_TRUE(w.text1()->text().isEmpty());
    EXPECT_GT(inkIn(canvas, QRect(blankRight(), static_cast<int>(top) + 2, 60, static_cast<int>(h) - 4)), 20)
        << "the composing text is drawn at the caret, past the line's own text";

    // The caret rectangle the input method reads: at the composing cursor, the line's height.
    const QRect r = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint global = target->mapToGlobal(r.topLeft());
    // The caret's x plus the composing cursor's offset, compared in global coordinates because the
    // edit box and the canvas sit at different places.
    const QPoint expected = canvas->mapToGlobal(QPoint(static_cast<int>(x + w.f.file.preeditCursorX()), static_cast<int>(top)));
    EXPECT_NEAR(global.x(), expected.x(), 1) << onText1;
    EXPECT_EQ(global.y(), expected.y()) << onText1;
    EXPECT_NEAR(r.height(), h, 1);
    EXPECT_GT(w.f.file.preeditCursorX(), 0);
    EXPECT_EQ(target->inputMethodQuery(Qt::ImSurroundingText).toString().toStdString(), "abcd") << "its paragraph";
    // Counted in the paragraph's characters, markers left out: after "abc".
    EXPECT_EQ(target->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);

    // Committed: the text goes in, nothing of the composing text is left.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("中文"));
    QApplication::sendEvent(target, &commit);
    EXPECT_TRUE(w.f.file.preedit().text.empty());
    const GText committed = gbk("ab") + GText{kMarker, '3', kMarker, 'C'} + gbk("c中文d\r\nef\r\n");
    EXPECT_EQ(w.f.doc.doctext, committed);
    EXPECT_EQ(inkIn(canvas, QRect(blankRight(), static_cast<int>(top) + 2, 80, static_cast<int>(h) - 4)), 0)
        << "blank after the line's text again";

    // Cancelled: composing ends, nothing goes in.
    auto again = composingEvent("wen", 3);
    QApplication::sendEvent(target, &again);
    EXPECT_FALSE(w.f.file.preedit().text.empty());
    // An event with neither composing nor commit text ends composing.
    QInputMethodEvent cancel;
    QApplication::sendEvent(target, &cancel);
    EXPECT_TRUE(w.f.file.preedit().text.empty());
    // Only the two characters committed earlier were added.
    EXPECT_EQ(w.f.doc.doctext.size(), text.size() + 2);
  }
}

// ---- the mouse wheel ----

TEST(MouseWheel, MovesThePageThreeParagraphsANotchAndTheCaretFollows) {
  Window w;
  w.open(paragraphs(80));
  w.at(2, 5);
  // One notch down moves the page three paragraphs, to p3 at 3 * 4 + 1 = 13; the caret's line left
  // the page, so the caret goes to the first column of the top line.
  w.f.file_MouseWheel(-1);
  EXPECT_EQ(w.f.doc.toppara, 3);
  EXPECT_EQ(stopPos(w.f.lay, 1, 0), 13);
  EXPECT_EQ(std::make_pair(w.f.caret.curcol, w.f.caret.curline), std::make_pair(1, 0));
  EXPECT_EQ(w.f.doc.selstart, 13);
  // Two notches move six paragraphs, from 3 to 9.
  w.f.file_MouseWheel(-2);
  EXPECT_EQ(w.f.doc.toppara, 9);
  w.f.file_MouseWheel(1);
  EXPECT_EQ(w.f.doc.toppara, 6);
  // Back one notch to p6, at 6 * 4 + 1 = 25.
  EXPECT_EQ(stopPos(w.f.lay, 1, 0), 25);
  // Fifteen paragraphs up from 6 would pass the start, so the page stops at the first paragraph.
  w.f.file_MouseWheel(5);
  EXPECT_EQ(w.f.doc.toppara, 0);
  EXPECT_EQ(stopPos(w.f.lay, 1, 0), 1);
  // Never past the document's last line.
  for (int i = 0; i < 40; ++i) w.f.file_MouseWheel(-1);
  EXPECT_EQ(w.f.doc.toppara, 79);
  // Turned over the real canvas.
  QWidget* canvas = qwidget(w.f.file);
  // An angle delta of 120 is one notch turned up.
  QWheelEvent up(QPointF(100, 100), canvas->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &up);
  // From the last paragraph, 79, one notch up gives 76.
  EXPECT_EQ(w.f.doc.toppara, 76);
}

}  // namespace
