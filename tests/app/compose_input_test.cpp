// Characters outside GBK arriving as themselves in the window: typed, committed by the input
// method, pasted, on Text1 or on the canvas. Each goes into the document as the composed
// character the decomposition table gives, and the status bar counts them.
#include "app/findbar.h"
#include "app/form1.h"
#include "app/rarechar.h"
#include "document/readfile.h"
#include "platform/controls_qt.h"
#include "platform/textfile.h"
#include "unicode/convert.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace mh;

namespace {

class KeptMessages : public Dialogs {
 public:
  std::vector<std::string> messages;
  GText inputBox(const GText&, const GText& def) override { return def; }
  bool messageBox(const GText& text, bool) override {
    messages.push_back(toUtf8(text));
    return true;
  }
};

struct Window {
  QTemporaryDir dir;
  KeptMessages* dialogs = new KeptMessages;
  Form1 f{std::string(MOHENG_DATA_DIR) + "/", std::unique_ptr<Dialogs>(dialogs)};

  explicit Window(const std::string& text) : Window(gbk(text)) {}
  // The document read from a GBK file holding text.
  explicit Window(const GText& text) {
    EXPECT_TRUE(f.Form_Load());
    const std::string path = dir.filePath("doc.txt").toStdString();
    EXPECT_TRUE(writeFileBytes(path, textToBytes(text)));
    TextReader in;
    EXPECT_TRUE(in.open(path));
    f.doc.selstart = f.doc.selend = 1;
    f.caret.curcol = 1;
    f.caret.curline = 0;
    readfile(f.doc, f.lay, f.caret, f.canvas, in);
    f.show();
    f.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
    f.doc.selstart = f.doc.selend = 2;  // between the a and the b
  }
  QLineEdit* text1() const { return qobject_cast<QLineEdit*>(qwidget(f.Text1)); }
  QWidget* canvas() const { return qwidget(f.file); }
  std::string status() { return f.statusBar()->currentMessage().toStdString(); }
};

// The composed character the editor writes for c.
GText composed(char32_t c) {
  Tables t;
  EXPECT_FALSE(loadTables(MOHENG_DATA_DIR, t));
  return composeCharacter(c, unicodeData(std::string(MOHENG_DATA_DIR) + "/"), t)->expression;
}

const QString kFish = QString::fromUtf8("𩽾");  // U+29F7E, outside GBK: ⿰鱼安

TEST(ComposedEntry, EachWayTextArrivesInsertsTheComposedCharacter) {
  struct Way {
    const char* name;
    std::function<void(Window&, const QString&)> send;
  };
  const Way ways[] = {
      {"typed into Text1", [](Window& w, const QString& s) {
         QTest::sendKeyEvent(QTest::Click, w.text1(), Qt::Key_unknown, s, Qt::NoModifier);
       }},
      {"committed into Text1", [](Window& w, const QString& s) {
         QInputMethodEvent e;
         e.setCommitString(s);
         QApplication::sendEvent(w.text1(), &e);
       }},
      {"pasted into Text1", [](Window& w, const QString& s) {
         QApplication::clipboard()->setText(s);
         w.text1()->setFocus();
         w.text1()->paste();
       }},
      {"typed on the canvas", [](Window& w, const QString& s) {
         QTest::sendKeyEvent(QTest::Click, w.canvas(), Qt::Key_unknown, s, Qt::NoModifier);
       }},
      {"committed on the canvas", [](Window& w, const QString& s) {
         QInputMethodEvent e;
         e.setCommitString(s);
         QApplication::sendEvent(w.canvas(), &e);
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Window w("ab\r\n");
    way.send(w, kFish);
    const GText fish = composed(U'𩽾');
    EXPECT_EQ(w.f.doc.doctext, gbk("a") + fish + gbk("b\r\n"));
    EXPECT_EQ(w.f.doc.selstart, 2 + static_cast<int>(fish.size()));
    EXPECT_TRUE(w.dialogs->messages.empty());
    EXPECT_NE(w.status().find("已自动组字 1 个"), std::string::npos) << w.status();
    EXPECT_TRUE(w.text1()->text().isEmpty());
  }
}

TEST(ComposedEntry, TextPastedFromAnotherProgramIsComposedWithItsLineBreaks) {
  // 粘贴 of plain text from the system clipboard: what GBK lacks is composed, every line break
  // is a paragraph break.
  Window w("ab\r\n");
  QApplication::clipboard()->setText(QString::fromUtf8("中") + kFish + QString::fromUtf8("\r\n文"));
  w.f.menuItem("nEP")->trigger();
  EXPECT_EQ(w.f.doc.doctext, gbk("a中") + composed(U'𩽾') + gbk("\r\n文b\r\n"));
}

TEST(ComposedEntry, CopyGivesOtherProgramsTheRealCharacters) {
  // A composed character typed as itself, one only the placeholder shows, one made from parts
  // that stands for no character: 复制 puts the first two as themselves and the third as its
  // description on the system clipboard.
  Window w("ab\r\n");
  QInputMethodEvent e;
  e.setCommitString(kFish + QString::fromUtf8("\xF0\xA0\x80\x86"));  // 𩽾 and U+20006
  QApplication::sendEvent(w.text1(), &e);
  Tables t;
  ASSERT_FALSE(loadTables(MOHENG_DATA_DIR, t));
  const ComposeAnswer made = composeIds(U"⿱安鱼", unicodeData(std::string(MOHENG_DATA_DIR) + "/"), t);
  ASSERT_TRUE(made.composition);
  w.f.doc.doctext.insert(1, made.composition->expression);
  w.f.doc.selstart = 1;
  w.f.doc.selend = static_cast<int>(w.f.doc.doctext.size()) - 1;
  w.f.menuItem("nEC")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a⿱安鱼𩽾𠀆b");
}

TEST(ComposedEntry, GbkAndComposedCharactersGoInTogetherInOrder) {
  Window w("ab\r\n");
  QInputMethodEvent e;
  e.setCommitString(QString::fromUtf8("鮟") + kFish + QString::fromUtf8("㵆鱇"));
  QApplication::sendEvent(w.text1(), &e);
  EXPECT_EQ(w.f.doc.doctext, gbk("a鮟") + composed(U'𩽾') + composed(U'㵆') + gbk("鱇b\r\n"));
  EXPECT_NE(w.status().find("已自动组字 2 个"), std::string::npos) << w.status();
}

TEST(ComposedEntry, ACharacterWithoutPartsGoesInAsThePlaceholderAndIsNamed) {
  Window w("ab\r\n");
  QInputMethodEvent e;
  e.setCommitString(QString::fromUtf8("\xF0\xA0\x80\x86"));  // U+20006: no decomposition
  QApplication::sendEvent(w.text1(), &e);
  EXPECT_EQ(w.f.doc.doctext, gbk("a") + composed(0x20006) + gbk("b\r\n"));
  EXPECT_NE(w.status().find("U+20006"), std::string::npos) << w.status();
}

TEST(ComposedEntry, TextWithACharacterNothingComposesIsStillRefusedWhole) {
  Window w("ab\r\n");
  QInputMethodEvent e;
  e.setCommitString(kFish + QString::fromUtf8("\xF0\x9F\x98\x80"));  // and an emoji
  QApplication::sendEvent(w.text1(), &e);
  EXPECT_EQ(w.f.doc.doctext, gbk("ab\r\n"));
  ASSERT_EQ(w.dialogs->messages.size(), 1u);
  EXPECT_NE(w.dialogs->messages[0].find("GBK"), std::string::npos);
}

// ---- find and replace with characters GBK lacks ----

// ⿰鱼安 as the component input method or another program may have written it into a GBK file:
// two character cells side by side, not the composition typing 𩽾 gives.
GText fishFromFile() { return GText{kMarker} + gbk("鱼安") + GText{kMarker}; }

TEST(FindRareCharacters, ACharacterOrItsDescriptionFindsEveryCompositionOfIt) {
  // The file's composition first, then one pasted as the character, then another character.
  const GText fish = composed(U'𩽾');
  ASSERT_NE(fishFromFile(), fish);
  for (const char* typed : {"𩽾", "⿰鱼安"}) {
    SCOPED_TRACE(typed);
    Window w(gbk("a") + fishFromFile() + gbk("b\r\n"));
    w.f.doc.selstart = w.f.doc.selend = 7;  // after the b
    QApplication::clipboard()->setText(kFish + QString::fromUtf8("㵆"));
    w.f.menuItem("nEP")->trigger();
    ASSERT_EQ(w.f.doc.doctext, gbk("a") + fishFromFile() + gbk("b") + fish + composed(U'㵆') + gbk("\r\n"));
    const int second = 7;
    w.f.doc.selstart = w.f.doc.selend = 1;
    FindBar* bar = w.f.findBar();
    bar->open(true);
    bar->findBox()->setText(QString::fromUtf8(typed));
    bar->find(true);
    EXPECT_EQ(w.f.doc.selstart, 2) << "the file's composition";
    EXPECT_EQ(w.f.doc.selend, 6);
    EXPECT_TRUE(bar->note().isEmpty()) << bar->note().toStdString();
    bar->find(true);
    EXPECT_EQ(w.f.doc.selstart, second) << "the pasted one";
    EXPECT_EQ(w.f.doc.selend, second + static_cast<int>(fish.size()));
    bar->find(true);
    EXPECT_EQ(w.f.doc.selstart, 2) << "round again";
    EXPECT_TRUE(bar->note().contains(QString::fromUtf8("从开头"))) << bar->note().toStdString();
    bar->replaceBox()->setText(QString::fromUtf8("鱼"));
    bar->replaceAll();
    EXPECT_EQ(w.f.doc.doctext, gbk("a鱼b鱼") + composed(U'㵆') + gbk("\r\n"));
    EXPECT_TRUE(bar->note().contains("2")) << bar->note().toStdString();
  }
}

TEST(FindRareCharacters, WhatFindsNothingAndWhatIsRefused) {
  Window w(gbk("a") + fishFromFile() + gbk("b\r\n"));
  FindBar* bar = w.f.findBar();
  bar->open(false);
  struct Case {
    const char* typed;
    const char* note;
  };
  const Case cases[] = {
      {"⿱安鱼", "找不到"},   // the same parts, another arrangement: another character
      {"㵆", "找不到"},        // another character GBK lacks
      {"鱼安", "找不到"},      // the parts as text are not the composed character
      {"𩽾\xF0\x9F\x98\x80", "U+1F600"},  // an emoji: nothing composes it, as typing refuses it
  };
  for (const Case& c : cases) {
    w.f.doc.selstart = w.f.doc.selend = 1;
    bar->findBox()->setText(QString::fromUtf8(c.typed));
    bar->find(true);
    EXPECT_TRUE(bar->note().contains(QString::fromUtf8(c.note))) << c.typed << ": " << bar->note().toStdString();
    EXPECT_EQ(w.f.doc.selstart, 1) << c.typed;
  }
}

TEST(FindRareCharacters, ReplaceAllWithACharacterGbkLacks) {
  Window w("甲乙甲\r\n");
  FindBar* bar = w.f.findBar();
  bar->open(true);
  bar->findBox()->setText(QString::fromUtf8("甲"));
  bar->replaceBox()->setText(kFish);
  bar->replaceAll();
  const GText fish = composed(U'𩽾');
  EXPECT_EQ(w.f.doc.doctext, fish + gbk("乙") + fish + gbk("\r\n"));
  EXPECT_TRUE(bar->note().contains("2")) << bar->note().toStdString();
  // Copied, the replacement is the character again.
  w.f.doc.selstart = 1;
  w.f.doc.selend = static_cast<int>(w.f.doc.doctext.size()) - 1;
  w.f.menuItem("nEC")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "𩽾乙𩽾");
  // A description as the replacement is composed too, and the character finds it.
  bar->findBox()->setText(QString::fromUtf8("乙"));
  bar->replaceBox()->setText(QString::fromUtf8("⿰鱼安"));
  bar->replaceAll();
  EXPECT_EQ(w.f.doc.doctext, fish + fish + fish + gbk("\r\n"));
  bar->findBox()->setText(kFish);
  bar->replaceBox()->setText(QString::fromUtf8("魚"));
  bar->replaceAll();
  EXPECT_EQ(w.f.doc.doctext, gbk("魚魚魚\r\n"));
  w.f.menuItem("nEU")->trigger();
  EXPECT_EQ(w.f.doc.doctext, fish + fish + fish + gbk("\r\n")) << "replace-all is one step";
}

// ---- 插入 → 生僻字… ----

TEST(RareCharacterDialog, ShowsTheCompositionOfWhatIsTypedAndInsertsIt) {
  Window w("ab\r\n");
  ASSERT_TRUE(w.f.menuItem("nIR")->isEnabled());
  for (const char* typed : {"𩽾", "U+29F7E", "29f7e", "⿰鱼安"}) {
    SCOPED_TRACE(typed);
    RareCharDialog d(w.f);
    d.input->setText(QString::fromUtf8(typed));
    ASSERT_TRUE(d.current());
    EXPECT_EQ(d.current()->ids, U"⿰鱼安");
    EXPECT_TRUE(d.insertButton->isEnabled());
    EXPECT_FALSE(d.preview->pixmap().isNull());
    // The preview has ink: the composed character is drawn, not left blank.
    const QImage img = d.preview->pixmap().toImage();
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);
    // The expression line in characters, not the expression's codes.
    const QString details = d.details->text();
    EXPECT_NE(details.indexOf(QString::fromUtf8("组字式：⿰鱼安 = 鱼 + 安")), -1) << details.toStdString();
    const GText& e = d.current()->expression;
    EXPECT_EQ(details.indexOf(QString::fromStdString(toUtf8(e.substr(1, e.size() - 2)))), -1) << details.toStdString();
  }
  RareCharDialog d(w.f);
  d.input->setText(QString::fromUtf8("⿰鱼安"));
  d.insertButton->click();
  EXPECT_EQ(w.f.doc.doctext, gbk("a") + composed(U'𩽾') + gbk("b\r\n"));
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

TEST(RareCharacterDialog, TheExamplesOfItsPromptCompose) {
  // The prompt names U+2A6D6 and ⿰鱼安: each composes from parts and goes in.
  const struct {
    const char* typed;
    char32_t c;
  } examples[] = {{"U+2A6D6", 0x2A6D6}, {"⿰鱼安", U'𩽾'}};
  for (const auto& x : examples) {
    SCOPED_TRACE(x.typed);
    Window w("ab\r\n");
    RareCharDialog d(w.f);
    d.input->setText(QString::fromUtf8(x.typed));
    ASSERT_TRUE(d.current());
    EXPECT_FALSE(d.current()->placeholder) << d.details->text().toStdString();
    EXPECT_NE(d.details->text().indexOf(QString::fromUtf8(" = ")), -1) << d.details->text().toStdString();
    d.insert();
    EXPECT_EQ(w.f.doc.doctext, gbk("a") + composed(x.c) + gbk("b\r\n"));
  }
}

TEST(RareCharacterDialog, TheExpressionLineNamesTheParts) {
  const struct {
    std::u32string description, line;
  } cases[] = {
      {U"⿰鱼安", U"⿰鱼安 = 鱼 + 安"},
      {U"⿱艹⿰氵台", U"⿱艹⿰氵台 = 艹 + 氵 + 台"},
      {U"⿰〓口", U"⿰〓口 = 〓 + 口"},  // a shape has no character
      {U"鱼", U"鱼"},                  // one part alone
  };
  for (const auto& c : cases) EXPECT_EQ(utf8(expressionInCharacters(c.description)), utf8(c.line));
}

TEST(RareCharacterDialog, RefusesABadDescriptionWithTheReasonAndInsertsNothing) {
  Window w("ab\r\n");
  RareCharDialog d(w.f);
  d.input->setText(QString::fromUtf8("⿰鱼"));
  EXPECT_FALSE(d.current());
  EXPECT_FALSE(d.insertButton->isEnabled());
  EXPECT_NE(d.details->text().indexOf(QString::fromUtf8("需要 2 个部件")), -1);
  d.insert();
  EXPECT_EQ(w.f.doc.doctext, gbk("ab\r\n"));
}

TEST(RareCharacterDialog, FindsCharactersByTheirPartsAndInsertsTheChosenOne) {
  Window w("ab\r\n");
  RareCharDialog d(w.f);
  d.input->setText(QString::fromUtf8("鱼 安"));
  ASSERT_GT(d.found->count(), 0);
  QListWidgetItem* fish = nullptr;
  for (int i = 0; i < d.found->count(); ++i)
    if (d.found->item(i)->text() == "U+29F7E") fish = d.found->item(i);
  ASSERT_NE(fish, nullptr);
  EXPECT_FALSE(fish->icon().isNull());
  d.found->setCurrentItem(fish);
  ASSERT_TRUE(d.current());
  EXPECT_EQ(d.current()->ids, U"⿰鱼安");
  d.insert();
  EXPECT_EQ(w.f.doc.doctext, gbk("a") + composed(U'𩽾') + gbk("b\r\n"));
}

}  // namespace
