// The input method with real controls and a laid-out page, without the main window: the strip in
// file2, hint pages in file3, keyb, writing the list, dragging the boxes, and the help commands.
#include "document/caret.h"
#include "document/document.h"
#include "ime/help.h"
#include "ime/imewindow.h"
#include "platform/controls_qt.h"
#include "platform/textfile.h"
#include "../support/pixels.h"
#include "../support/scripted_dialogs.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <deque>

using namespace mh;

namespace {

using mh::testing::dark;
using mh::testing::inked;
using mh::testing::markX;
using mh::testing::ScriptedDialogs;

void writeHint(const QString& path, char letter) { ASSERT_TRUE(mh::testing::writeMarkedHint(path, letter)); }



struct Rig {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  QTemporaryDir dir;
  std::string basedir;
  ImeState ime;
  Tables tables;
  Atlas zg;
  PictureBox file{1133, 709};
  PictureBox file2{220, 31};
  PictureBox file3{220, 231};
  TextBox Text1;
  Surface bghz{100, 100};
  DocumentState doc;
  LayoutState lay;
  CaretState caret;
  PageCanvas display{file.surface(), bghz, {}};

  Rig() {
    basedir = dir.path().toStdString() + "/";
    for (QWidget* c : {qwidget(file), qwidget(file2), qwidget(file3), qwidget(Text1)}) c->setParent(window.get());
    window->resize(1133, 709);
    file2.hide();
    file3.hide();
    prepareStrip(file2.surface());
    file.surface().setFontSize(15);
    for (int r = 0; r < 255; ++r) tables.zgin[r].fill(-1);
    tables.zgin[0][2] = 12;    // a12
    tables.zgin[0][3] = 1;     // a13
    tables.zgin[4][5] = 955;   // a55
    tables.zgin[5][5] = 1200;  // a65
    for (auto& pic : zg) pic = std::make_unique<Surface>(640, 640);
    // Ink in the cells of 12 and of 955.
    zg[0]->fillRect(atlasCell(12), kBlack);
    zg[9]->fillRect(atlasCell(55), kBlack);
    for (char c = 'a'; c <= 'z'; ++c) writeHint(dir.filePath(QString(QChar(c)) + ".jpg"), c);
  }

  ImeWindow w() {
    return ImeWindow{ime, tables, basedir, zg, file, file2, file3, Text1, Editor{doc, lay, caret, display, ImeView{}}};
  }
  // A document laid out with the caret at stop (col, 0).
  void open(const GText& text, int col) {
    doc.doctext = text;
    caret.curcol = col;
    caret.curline = 0;
    dispfile(doc, lay, caret, display, 1);
    doc.selstart = doc.selend = lay.stop(col, 0).pos;
    blinkCaret(lay, caret, file.surface());  // the caret timer's tick: curx, cury and lineh
  }
  void keys(const std::string& typed) {
    ImeWindow iw = w();
    for (unsigned char k : typed) file3_KeyPress(iw, k);
  }
};

}  // namespace

TEST(Strip, ShowsCharactersAtlasCellsThePendingDigitAndTheCursor) {
  Rig r;
  r.ime.keyletter = u'z';
  r.keys("a12+a55a65");
  const Surface& s = r.file2.surface();
  // Component 12 from picture 0, the stroke 955 from picture 9: whole cells of ink.
  EXPECT_TRUE(dark(s, 10, 12));
  EXPECT_TRUE(dark(s, 50, 12));
  // "+" printed in cell 1, an element without an atlas cell as a crossed box in cell 3.
  EXPECT_TRUE(inked(s, 20, 2, 40, 22));
  EXPECT_FALSE(dark(s, 30, 2));
  EXPECT_TRUE(dark(s, 63, 5) && dark(s, 70, 12) && dark(s, 77, 19));
  EXPECT_FALSE(dark(s, 70, 8));
  // The cursor line under cell 4, and nothing under the others.
  EXPECT_TRUE(dark(s, 80, 24) && dark(s, 99, 24));
  EXPECT_FALSE(dark(s, 79, 24));
  EXPECT_FALSE(inked(s, 101, 0, 220, 31));

  // A pending first digit is shown inverted in the cell left of the cursor.
  r.keys("7");
  EXPECT_EQ(r.ime.firstdig, 1);
  EXPECT_TRUE(dark(s, 82, 3) && dark(s, 98, 20));
  EXPECT_TRUE(dark(s, 100, 24));
}

TEST(Strip, ShowsTheElevenSlotsAroundTheCursor) {
  Rig r;
  r.ime.keyletter = u'a';
  r.keys("a12+++++++++");  // ten elements, component 12 first
  EXPECT_EQ(r.ime.zgcol, 10);
  EXPECT_TRUE(dark(r.file2.surface(), 2, 4));
  r.keys("+");  // the eleventh: the window shows slots 8 to 10 in columns 0 to 2
  EXPECT_FALSE(dark(r.file2.surface(), 2, 4));
  EXPECT_TRUE(dark(r.file2.surface(), 60, 24));
  r.keys(std::string(11, ','));  // back to slot 0: component 12 in column 0 again
  EXPECT_EQ(r.ime.zgpos, 0);
  EXPECT_TRUE(dark(r.file2.surface(), 2, 4));
}

TEST(HintPages, LettersLoadTheirPageAndAMissingPageShowsANote) {
  Rig r;
  r.keys("k");
  EXPECT_EQ(r.file3.surface().width(), 250);
  EXPECT_TRUE(dark(r.file3.surface(), markX('k') + 4, 104));
  r.keys("Q");  // no Q.jpg: the page ships as q.jpg
  EXPECT_TRUE(dark(r.file3.surface(), markX('q') + 4, 104));
  EXPECT_EQ(r.ime.keyletter, u'Q');

  QFile::remove(r.dir.filePath("m.jpg"));
  r.keys("m");
  EXPECT_EQ(r.file3.surface().width(), 220);
  EXPECT_FALSE(dark(r.file3.surface(), markX('q') + 4, 104));
  EXPECT_TRUE(inked(r.file3.surface(), 0, 0, 220, 40)) << "a short note names the missing page";
  EXPECT_EQ(r.ime.keyletter, u'm');
}

TEST(Keyb, EscSwitchesOnWithAnEmptyListAndOffToText1) {
  Rig r;
  r.open(gbk("甲乙") + GText{CR, LF}, 2);
  ImeWindow w = r.w();
  keyb(w, 27);
  EXPECT_TRUE(r.ime.inmode);
  EXPECT_TRUE(r.file2.visible() && r.file3.visible());
  EXPECT_EQ(r.ime.keyletter, u'z');
  EXPECT_TRUE(dark(r.file3.surface(), markX('z') + 4, 104));
  EXPECT_NEAR(r.file3.left(), r.lay.curx, 0.5);
  EXPECT_NEAR(r.file3.top(), r.lay.cury + r.lay.lineh + 25, 0.5);
  EXPECT_EQ(r.file2.top(), r.file3.top() - 27);
  EXPECT_EQ(r.file2.left(), r.file3.left());

  r.keys("a12+");
  r.keys("\x1b");  // Esc in file3: off; the list stays
  EXPECT_FALSE(r.ime.inmode);
  EXPECT_FALSE(r.file2.visible() || r.file3.visible());
  EXPECT_TRUE(r.Text1.visible());
  EXPECT_NEAR(r.Text1.top(), r.lay.cury + r.lay.lineh - 2, 0.5);
  EXPECT_EQ(r.ime.zgnum, 2);

  r.keys("k");  // a hint page loaded while off stays until switching on again
  keyb(w, 27);
  EXPECT_TRUE(r.ime.inmode);
  EXPECT_EQ(r.ime.zgnum, 0);
  EXPECT_EQ(r.ime.zgpos, 0);
  EXPECT_EQ(r.ime.zgcol, 0);
  EXPECT_EQ(r.ime.keyletter, u'z');
  EXPECT_TRUE(dark(r.file3.surface(), markX('z') + 4, 104));
  EXPECT_FALSE(inked(r.file2.surface(), 0, 0, 220, 31));
}

TEST(Writing, SpaceWritesTheListAsOneComposedCharacterAndAdvancesTheCaret) {
  Rig r;
  r.open(gbk("甲乙") + GText{CR, LF}, 2);
  ImeWindow w = r.w();
  keyb(w, 27);
  const double stop3 = r.lay.stop(3, 0).x;
  r.keys("\t+a13 ");  // component 0, "+", component 1
  EXPECT_EQ(r.doc.doctext, (gbk("甲") + GText{kMarker, 0xA8FD, u'+', 0xA8FC, kMarker} + gbk("乙") + GText{CR, LF}));
  EXPECT_EQ(r.doc.selstart, 2 + 5);
  EXPECT_EQ(r.doc.selend, r.doc.selstart);
  EXPECT_EQ(r.caret.curcol, 3);
  EXPECT_EQ(r.lay.stop(3, 0).pos, r.doc.selstart);
  EXPECT_EQ(r.file.surface().penX, r.lay.stop(3, 0).x);
  EXPECT_EQ(stop3, r.lay.stop(3, 0).x) << "the composed character takes one double-byte advance";
  EXPECT_EQ(r.ime.zgnum, 0);
  EXPECT_EQ(r.ime.zgpos, 0);
  EXPECT_FALSE(inked(r.file2.surface(), 0, 0, 220, 23));

  // An empty list: two markers back to back.
  r.keys(" ");
  EXPECT_EQ(r.doc.doctext, (gbk("甲") + GText{kMarker, 0xA8FD, u'+', 0xA8FC, kMarker, kMarker, kMarker} + gbk("乙") +
                              GText{CR, LF}));
  EXPECT_EQ(r.doc.selstart, 9);
  EXPECT_EQ(r.caret.curcol, 4);
}

TEST(Writing, EnterDiscardsPendingCodesAndStartsAParagraph) {
  Rig r;
  r.open(gbk("甲乙") + GText{CR, LF}, 2);
  ImeWindow w = r.w();
  keyb(w, 27);
  r.keys("a12+7");
  r.keys("\r");
  EXPECT_EQ(r.doc.doctext, (gbk("甲") + GText{CR, LF} + gbk("乙") + GText{CR, LF}));
  EXPECT_EQ(r.doc.selstart, 4);
  EXPECT_EQ(r.caret.curcol, 1);
  EXPECT_EQ(r.caret.curline, 1);
  EXPECT_EQ(r.lay.stop(1, 1).pos, 4);
  EXPECT_EQ(r.file.surface().penY, r.lay.top(1));
  EXPECT_EQ(r.ime.zgnum, 0);
  EXPECT_EQ(r.ime.firstdig, 0);
  EXPECT_TRUE(r.ime.inmode);

  // At the end of the text: CR LF goes before the final paragraph break.
  Rig e;
  e.open(gbk("甲") + GText{CR, LF}, 2);
  ImeWindow we = e.w();
  keyb(we, 27);
  e.keys("\r");
  EXPECT_EQ(e.doc.doctext, (gbk("甲") + GText{CR, LF, CR, LF}));
}

TEST(Writing, NothingHappensBeforeADocumentExists) {
  Rig r;
  ImeWindow w = r.w();
  keyb(w, 27);
  r.keys("a12 ");
  EXPECT_TRUE(r.doc.doctext.empty());
  EXPECT_EQ(r.ime.zgnum, 1) << "the list is kept";
  r.keys("\r");
  EXPECT_TRUE(r.doc.doctext.empty());
  EXPECT_EQ(r.ime.zgnum, 1);
}

TEST(Boxes, QuestionMarkHandsOverToText1AndTheTimerBringsFile3Back) {
  Rig r;
  r.open(gbk("甲乙") + GText{CR, LF}, 2);
  ImeWindow w = r.w();
  keyb(w, 27);
  r.keys("?");
  EXPECT_EQ(r.ime.inphase, 3);
  EXPECT_FALSE(r.file3.visible());
  EXPECT_TRUE(r.Text1.visible());
  EXPECT_EQ(r.Text1.top(), r.file3.top());
  EXPECT_NEAR(r.Text1.left(), r.lay.curx, 0.5);
  EXPECT_TRUE(imeTick(w));
  EXPECT_FALSE(r.file3.visible()) << "the tick leaves Text1 waiting";
  file3_KeyPress(w, 0xD6D0 - 65536);  // a double-byte character arrives from Text1
  EXPECT_TRUE(r.file3.visible());
  EXPECT_FALSE(r.Text1.visible());
  EXPECT_EQ(r.ime.zglist[0], 0xD6D0 - 65536);
  EXPECT_EQ(r.ime.inphase, 0);

  // Dragging file2 with the left button takes file3 along; the tick puts both back.
  const int left = r.file2.left(), top = r.file2.top();
  file2_MouseMove(w, MouseButton::None, 0, 30, 40);
  EXPECT_EQ(r.file2.left(), left);
  file2_MouseMove(w, MouseButton::Left, 0, 30, 40);
  EXPECT_EQ(r.file2.left(), left + 30);
  EXPECT_EQ(r.file2.top(), top + 40);
  EXPECT_EQ(r.file3.left(), left + 30);
  EXPECT_EQ(r.file3.top(), top + 40 + 27);
  imeTick(w);
  EXPECT_EQ(r.file2.left(), left);
  EXPECT_EQ(r.file3.top(), top + 27);

  keyb(w, 27);
  EXPECT_FALSE(imeTick(w));
  const int offLeft = r.file2.left();
  file2_MouseMove(w, MouseButton::Left, 0, 30, 40);
  EXPECT_EQ(r.file2.left(), offLeft) << "no dragging while the input method is off";
}

TEST(Help, InstructionsTextHasACrLfBeforeEveryLine) {
  QTemporaryDir dir;
  const std::string base = dir.path().toStdString();
  ASSERT_TRUE(writeFileBytes((std::filesystem::path(base) / "gbhz.txt").string(), textToBytes(gbk("第一行") + GText{CR, LF} + gbk("第二行") + GText{CR, LF})));
  bool ok = false;
  EXPECT_EQ(instructionsText((std::filesystem::path(base) / "gbhz.txt").string(), &ok), (GText{CR, LF} + gbk("第一行") + GText{CR, LF} + gbk("第二行")));
  EXPECT_TRUE(ok);

  ASSERT_TRUE(writeFileBytes((std::filesystem::path(base) / "empty.txt").string(), ""));
  EXPECT_EQ(instructionsText((std::filesystem::path(base) / "empty.txt").string(), &ok), GText());
  EXPECT_TRUE(ok);

  const GText missing = instructionsText((std::filesystem::path(base) / "none.txt").string(), &ok);
  EXPECT_FALSE(ok);
  EXPECT_NE(toUtf8(missing).find("none.txt"), std::string::npos);
}

TEST(Help, ComponentShowStepsThroughTheAtlasUntilCancel) {
  Rig r;
  // Picture i has ink in its cell i only.
  for (int i = 0; i < 10; ++i) r.zg[i]->fillRect(atlasCell(i == 0 ? 10 : i), kBlack);
  r.zg[0]->fillRect(atlasCell(12), kWhite);
  r.zg[9]->fillRect(atlasCell(55), kWhite);
  Surface& file = r.file.surface();
  ScriptedDialogs d;
  std::vector<int> shown;
  d.whileShown = [&](const std::string&) {
    int which = -1;
    for (int i = 0; i < 10; ++i) {
      const RectI c = atlasCell(i == 0 ? 10 : i);
      const double s = 400.0 / 650;
      if (dark(file, static_cast<int>(25 + (c.x + 27) * s), static_cast<int>(25 + (c.y + 28) * s))) which = which == -1 ? i : -2;
    }
    shown.push_back(which);
  };
  nHO_Click(file, r.zg, d);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(d.messages, std::vector<std::string>(10, "下一个"));
  EXPECT_FALSE(inked(file, 0, 0, 500, 500));

  shown.clear();
  d.buttons = {true, true, false};
  nHO_Click(file, r.zg, d);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(inked(file, 0, 0, 500, 500));
}

TEST(Help, HintPageShowStartsWithZAndCancelAtTheFirstPageKeepsIt) {
  Rig r;
  Surface& file = r.file.surface();
  const double s = 420.0 / 250;
  auto shows = [&](char letter) { return dark(file, static_cast<int>(25 + (markX(letter) + 4) * s), static_cast<int>(25 + 104 * s)); };
  ScriptedDialogs d;
  std::string order;
  d.whileShown = [&](const std::string&) {
    for (char c = 'a'; c <= 'z'; ++c)
      if (shows(c)) order += c;
    order += ' ';
  };
  nH1_Click(file, r.file3.surface(), r.basedir, d);
  EXPECT_EQ(order, "z a b c d e f g h i j k l m n o p q r s t u v w x y ");
  EXPECT_FALSE(inked(file, 0, 0, 500, 500));

  order.clear();
  d.buttons = {false};
  nH1_Click(file, r.file3.surface(), r.basedir, d);
  EXPECT_EQ(order, "z ");
  EXPECT_TRUE(shows('z')) << "Cancel at the first page leaves it on the canvas";

  d.buttons = {true, true, false};
  nH1_Click(file, r.file3.surface(), r.basedir, d);
  EXPECT_FALSE(inked(file, 0, 0, 500, 500));
  EXPECT_TRUE(dark(r.file3.surface(), markX('b') + 4, 104)) << "file3 keeps the last page loaded";

  // Missing pages show as blank pages with their note; the show goes on.
  QFile::remove(r.dir.filePath("a.jpg"));
  order.clear();
  d.buttons = {true, true, false};
  nH1_Click(file, r.file3.surface(), r.basedir, d);
  EXPECT_EQ(order, "z  b ");
}

TEST(Help, InstructionsPanelOpensAndCloses) {
  Rig r;
  TextBox Text2(true);
  Button Command1(gbk("退出"));
  for (QWidget* c : {qwidget(Text2), qwidget(Command1)}) c->setParent(r.window.get());
  Text2.hide();
  Command1.hide();
  nHM_Click(Text2, Command1, r.basedir);  // no gbhz.txt in this folder
  EXPECT_TRUE(Text2.visible() && Command1.visible());
  EXPECT_NE(toUtf8(Text2.text()).find("gbhz.txt"), std::string::npos);
  Command1_Click(Text2, Command1);
  EXPECT_FALSE(Text2.visible() || Command1.visible());
}
