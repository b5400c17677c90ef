// A main window built offscreen on blank data, with the helpers the window tests share: a
// document read as 打开 leaves it, the caret put on a stop, and the positions of stops.
#pragma once
#include "app/form1.h"
#include "document/caret.h"
#include "document/readfile.h"
#include "platform/textfile.h"
#include "fixture_data.h"
#include "scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace mh::testing {

// n paragraphs "p0", "p1", ..., each ending with CR LF.
inline GText paragraphs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "p" + std::to_string(i) + "\r\n";
  return gbk(s);
}

struct FormWindow {
  QTemporaryDir dir;
  ScriptedDialogs* dialogs = new ScriptedDialogs;
  std::unique_ptr<Form1> form;
  Form1& f;

  // On blank data, or on the data folder dataDir (the shipped one, for what composes).
  explicit FormWindow(const std::string& dataDir = {}) : form(make(dataDir)), f(*form) {}
  std::unique_ptr<Form1> make(const std::string& dataDir) {
    if (dataDir.empty()) writeBlankData(dir.path().toStdString());
    const std::string folder = dataDir.empty() ? dir.path().toStdString() : dataDir + "/";
    auto w = std::make_unique<Form1>(folder, std::unique_ptr<Dialogs>(dialogs));
    EXPECT_TRUE(w->Form_Load());
    return w;
  }

  // The document read from a file holding text, shown from its start with the caret on the
  // first stop, as opening a file leaves it.
  void open(const GText& text) {
    const std::string path = dir.filePath("doc.txt").toStdString();
    ASSERT_TRUE(writeFileBytes(path, textToBytes(text)));
    TextReader in;
    ASSERT_TRUE(in.open(path));
    f.doc.selstart = f.doc.selend = 1;
    f.caret.curcol = 1;
    f.caret.curline = 0;
    readfile(f.doc, f.lay, f.caret, f.canvas, in);
  }
  void open(const std::string& utf8) { open(gbk(utf8)); }

  // The caret on stop (col, line), the selection collapsed there.
  void at(int col, int line) {
    f.caret.curcol = col;
    f.caret.curline = line;
    f.doc.selstart = f.doc.selend = stopPos(f.lay, col, line);
  }
  int pos(int col, int line) const { return stopPos(f.lay, col, line); }
  int caretPos() const { return pos(f.caret.curcol, f.caret.curline); }
};

}  // namespace mh::testing
