// The file menu of the main window reaches the file commands, and the chooser's buttons and lists
// reach the chooser events.
#include "app/form1.h"
#include "platform/controls_qt.h"
#include "platform/textfile.h"
#include "../support/fixture_data.h"
#include "../support/scripted_dialogs.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>

using namespace mh;

namespace {

using mh::testing::ScriptedDialogs;

QString caption(Button& b) { return static_cast<QPushButton*>(qwidget(b))->text(); }
void click(Button& b) { static_cast<QPushButton*>(qwidget(b))->click(); }

}  // namespace

TEST(FileMenu, NewSaveAsOpenAndCloseWorkThroughTheWindow) {
  QTemporaryDir data, docs;
  mh::testing::writeBlankData(data.path().toStdString());
  auto* dialogs = new ScriptedDialogs;
  Form1 form(data.path().toStdString(), std::unique_ptr<Dialogs>(dialogs));
  ASSERT_TRUE(form.Form_Load());

  form.menuItem("nNEW")->trigger();
  EXPECT_EQ(form.doc.doctext, (GText{CR, LF}));
  EXPECT_EQ(form.lay.stop(1, 1).pos, 3);
  EXPECT_FALSE(form.ime.inmode);

  form.files.dirpath = docs.path().toStdString();
  form.menuItem("nFA")->trigger();
  EXPECT_TRUE(form.dirFrame.visible());
  EXPECT_EQ(caption(form.FileOp).toStdString(), "保存");
  EXPECT_FALSE(form.Text1.enabled());
  form.fil.setText(gbk("a.txt"));
  click(form.FileOp);
  EXPECT_FALSE(form.dirFrame.visible());
  std::string bytes;
  ASSERT_TRUE(readFileBytes((std::filesystem::path(docs.path().toStdString()) / "a.txt").string(), bytes));
  EXPECT_EQ(bytes, "\r\n");

  ASSERT_TRUE(writeFileBytes((std::filesystem::path(docs.path().toStdString()) / "b.txt").string(), "\xba\xba\r\n"));
  form.menuItem("nFO")->trigger();
  EXPECT_EQ(caption(form.FileOp).toStdString(), "打开");
  EXPECT_EQ(form.File1.items(), (std::vector<std::string>{"a.txt", "b.txt"}));
  form.File1.setCurrent(1);
  form.File1.doubleClick();  // what a double-click on the list runs
  EXPECT_EQ(form.doc.doctext, (GText{0xBABA, CR, LF}));
  EXPECT_EQ(form.files.docpath, (std::filesystem::path(docs.path().toStdString()) / "b.txt").string());

  form.menuItem("nFC")->trigger();
  EXPECT_EQ(form.file.surface().pixel(25, 30), kWhite);
  EXPECT_EQ(form.doc.doctext, (GText{0xBABA, CR, LF}));

  form.menuItem("nFS")->trigger();
  ASSERT_TRUE(readFileBytes((std::filesystem::path(docs.path().toStdString()) / "b.txt").string(), bytes));
  EXPECT_EQ(bytes, "\xba\xba\r\n");
  EXPECT_TRUE(dialogs->messages.empty());
}
