// Every road that changes the text, in random order: typing, Enter, Backspace, Delete, cut, paste
// from the editor and from other programs, 清除, replace, replace-all, the font command, both
// input methods and the 生僻字 dialog. Whatever the order, undoing everything gives back the text,
// caret and selection before the first change, and redoing everything gives the last text; no
// step ever leaves a composed character cut.
#include "app/form1.h"
#include "app/rarechar.h"
#include "document/caret.h"
#include "document/readfile.h"
#include "platform/controls_qt.h"
#include "platform/textfile.h"
#include "../support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace mh;

namespace {

struct Seen {
  GText text;
  int selstart = 0, selend = 0, caretpos = 0;
  bool operator==(const Seen&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Seen& s) {
  return o << '"' << toUtf8(s.text) << "\" sel " << s.selstart << ".." << s.selend << " caret " << s.caretpos;
}

// True when every marker of the text pairs up as a size or font mark or a closed composed
// character whose inside holds no paragraph break.
bool wellFormed(const GText& t) {
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != kMarker) continue;
    if (i + 1 >= t.size()) return false;
    const Code next = t[i + 1];
    if (isMarkLetter(next)) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < t.size() && t[j] != kMarker && t[j] != CR) ++j;
    if (j >= t.size() || t[j] != kMarker) return false;
    i = j;
  }
  return true;
}

struct Window {
  QTemporaryDir dir;
  mh::testing::ScriptedDialogs* dialogs = new mh::testing::ScriptedDialogs;
  Form1 f{std::string(MOHENG_DATA_DIR) + "/", std::unique_ptr<Dialogs>(dialogs)};
  std::int64_t now = 0;

  explicit Window(const GText& text) {
    EXPECT_TRUE(f.Form_Load());
    f.clock = [this] { return now; };
    const std::string path = dir.filePath("doc.txt").toStdString();
    EXPECT_TRUE(writeFileBytes(path, textToBytes(text)));
    TextReader in;
    EXPECT_TRUE(in.open(path));
    f.doc.selstart = f.doc.selend = 1;
    f.caret.curcol = 1;
    f.caret.curline = 0;
    readfile(f.doc, f.lay, f.caret, f.canvas, in);
  }
  int caretPos() const { return stopPos(f.lay, f.caret.curcol, f.caret.curline); }
  Seen seen() const { return Seen{f.doc.doctext, f.doc.selstart, f.doc.selend, caretPos()}; }
  QLineEdit* text1() const { return qobject_cast<QLineEdit*>(qwidget(f.Text1)); }
  void trigger(const char* item) { f.menuItem(item)->trigger(); }

  // The stops of the page's complete lines, as (col, line).
  std::vector<std::pair<int, int>> stops() const {
    std::vector<std::pair<int, int>> s;
    const int last = std::max(lastLineStarted(f.lay) - 1, 0);
    for (int line = 0; line <= last; ++line)
      for (int col = 1; col < kGridCols && stopPos(f.lay, col, line) > 0; ++col) s.emplace_back(col, line);
    return s;
  }
  // The caret on a stop, as a click puts it, or a selection between two stops, as a drag makes it.
  void click(std::mt19937& rng) {
    const auto s = stops();
    if (s.empty()) return;
    const auto [col, line] = s[rng() % s.size()];
    f.caret.curcol = col;
    f.caret.curline = line;
    f.doc.selstart = f.doc.selend = stopPos(f.lay, col, line);
    f.doc.history.breakRun();
  }
  void drag(std::mt19937& rng) {
    const auto s = stops();
    if (s.size() < 2) return;
    const auto anchor = s[rng() % s.size()];
    int a = stopPos(f.lay, anchor.first, anchor.second);
    const auto [col, line] = s[rng() % s.size()];
    int b = stopPos(f.lay, col, line);
    if (a > b) std::swap(a, b);
    f.caret.curcol = col;
    f.caret.curline = line;
    f.doc.selstart = a;
    f.doc.selend = b;
    f.doc.history.breakRun();
  }
};

// Stops picked from the page are cell boundaries, so random selections never cut a composed
// character.

struct Road {
  const char* name;
  // What the user does before the change (a click, a drag, a copy); not part of the change.
  std::function<void(Window&, std::mt19937&)> prepare;
  std::function<void(Window&, std::mt19937&)> change;
};

const char* const kTyped[] = {"a", "中", "文字", " ", "xy"};

void nothing(Window&, std::mt19937&) {}
void maybeDrag(Window& w, std::mt19937& rng) {
  if (rng() % 2) w.drag(rng);
}
void drag(Window& w, std::mt19937& rng) { w.drag(rng); }

std::vector<Road> roads() {
  return {
      {"typing", nothing, [](Window& w, std::mt19937& rng) {
         w.f.Text1.setText(gbk(kTyped[rng() % std::size(kTyped)]));
         w.now += rng() % 3 == 0 ? 1500 : 100;
       }},
      {"Enter", nothing, [](Window& w, std::mt19937&) { w.f.Text1_KeyPress(13); }},
      {"Backspace", nothing, [](Window& w, std::mt19937&) { w.f.editkey(key::Back); }},
      {"Delete", maybeDrag, [](Window& w, std::mt19937&) { w.f.editkey(key::Delete); }},
      {"cut", drag, [](Window& w, std::mt19937&) { w.trigger("nET"); }},
      {"copy and paste",
       [](Window& w, std::mt19937& rng) {
         w.drag(rng);
         w.trigger("nEC");
         w.click(rng);
       },
       [](Window& w, std::mt19937&) { w.trigger("nEP"); }},
      {"paste from another program",
       [](Window& w, std::mt19937& rng) {
         const char* outside[] = {"外𩽾来", "行一\n行二𠀾", "𡈑"};
         QGuiApplication::clipboard()->setText(QString::fromUtf8(outside[rng() % std::size(outside)]));
         maybeDrag(w, rng);
       },
       [](Window& w, std::mt19937&) { w.trigger("nEP"); }},
      {"清除", maybeDrag, [](Window& w, std::mt19937&) { w.trigger("nEA"); }},
      {"replace",
       [](Window& w, std::mt19937&) { w.f.findText(gbk("a"), true, {}); },
       [](Window& w, std::mt19937&) { w.f.replaceText(gbk("a"), gbk("乙"), {}); }},
      {"replace-all", nothing, [](Window& w, std::mt19937& rng) {
         w.f.replaceAllText(gbk(rng() % 2 ? "b" : "文"), gbk("丙丁"), {});
       }},
      {"the font command", drag, [](Window& w, std::mt19937& rng) {
         w.dialogs->answers = {std::to_string(rng() % 4), std::string(1, static_cast<char>('A' + rng() % 4))};
         w.trigger("nOF");
         w.dialogs->answers.clear();
       }},
      {"the component input method", nothing, [](Window& w, std::mt19937& rng) {
         w.f.keyb(27);
         const char* part[] = {"木", "口", "水"};
         w.f.file3_KeyPress(static_cast<int>(gbk(part[rng() % 3])[0]) - 65536);
         if (rng() % 2) w.f.file3_KeyPress(static_cast<int>(gbk("口")[0]) - 65536);
         w.f.file3_KeyPress(32);
         w.f.keyb(27);
       }},
      {"the system input method", nothing, [](Window& w, std::mt19937& rng) {
         QInputMethodEvent commit;
         commit.setCommitString(QString::fromUtf8(rng() % 2 ? "中文" : "𩽾"));
         QApplication::sendEvent(w.text1(), &commit);
       }},
      {"the 生僻字 dialog", nothing, [](Window& w, std::mt19937& rng) {
         RareCharDialog d(w.f);
         d.input->setText(QString::fromUtf8(rng() % 2 ? "⿰鱼安" : "𡈑"));
         if (d.insertButton->isEnabled()) d.insertButton->click();
       }},
  };
}

TEST(EditingProperty, UndoingEverythingGivesBackTheStartAndRedoingEverythingTheEnd) {
  const GText start = gbk("abcd 中文\r\nab") + GText{kMarker, 0xA8FD, kMarker} + gbk("文b\r\n\r\n末行 a\r\n");
  const std::vector<Road> all = roads();
  std::vector<int> used(all.size());
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Window w(start);
    std::mt19937 rng(seed);
    std::optional<Seen> first;  // before the first change
    std::string trail;
    for (int step = 0; step < 30; ++step) {
      if (rng() % 3 == 0) w.click(rng);
      const std::size_t r = rng() % all.size();
      trail += std::string(all[r].name) + " [" + std::to_string(w.f.doc.history.steps()) + "]; ";
      all[r].prepare(w, rng);
      const Seen before = w.seen();
      all[r].change(w, rng);
      if (!first && w.f.doc.history.canUndo()) first = before;
      if (w.seen().text != before.text) ++used[r];
      ASSERT_TRUE(wellFormed(w.f.doc.doctext)) << trail << "\n" << toUtf8(w.f.doc.doctext);
      ASSERT_GE(w.f.doc.selstart, 1) << trail;
    }
    if (!first) continue;
    const Seen end = w.seen();
    int steps = 0;
    while (w.f.doc.history.canUndo() && steps < 1000) {
      w.trigger("nEU");
      ++steps;
      ASSERT_TRUE(wellFormed(w.f.doc.doctext)) << trail;
      ASSERT_GE(w.f.doc.selstart, 1) << trail << " undo " << steps << " " << w.seen();
    }
    std::string told;
    for (const std::string& m : w.dialogs->messages) told += m + "\n";
    EXPECT_EQ(w.seen(), *first) << trail << "\n" << told;
    EXPECT_TRUE(w.f.doc.history.atSavedPoint()) << "back at the text as read";
    while (w.f.doc.history.canRedo() && steps-- > 0) w.trigger("nER");
    EXPECT_EQ(w.seen().text, end.text) << trail;
    EXPECT_TRUE(w.dialogs->messages.empty() ||
                w.dialogs->messages.back().find("撤消") == std::string::npos)
        << "no undo was refused: " << w.dialogs->messages.back();
  }
  // Every road changed the text at least once over the seeds.
  for (std::size_t r = 0; r < all.size(); ++r) EXPECT_GT(used[r], 0) << all[r].name;
}

// A road that wrote the text without the pipeline (as the 生僻字 dialog once did): undo must not
// replay a stale edit into it. Nothing changes, the history is gone, and the user is told.
TEST(EditingProperty, UndoAfterAChangeTheHistoryDidNotSeeChangesNothingAndSaysSo) {
  Window w(gbk("abcd\r\n"));
  w.f.caret.curcol = 5;
  w.f.doc.selstart = w.f.doc.selend = 5;
  w.f.Text1.setText(gbk("x"));
  ASSERT_EQ(w.f.doc.doctext, gbk("abcdx\r\n"));
  // Written behind the history's back: a composed character at the start.
  const GText comp = GText{kMarker} + gbk("Z16") + GText{kMarker};
  w.f.doc.doctext.insert(0, comp);
  const GText seen = w.f.doc.doctext;
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, seen);
  EXPECT_FALSE(w.f.doc.history.canUndo());
  ASSERT_FALSE(w.dialogs->messages.empty());
  EXPECT_NE(w.dialogs->messages.back().find("撤消"), std::string::npos);
}

// The 生僻字 dialog's insertion is a step of its own: undo takes back just it, whole.
TEST(EditingProperty, TheRareCharacterDialogsInsertionIsUndoneAloneAndWhole) {
  Window w(gbk("abcd\r\n"));
  w.f.caret.curcol = 5;
  w.f.doc.selstart = w.f.doc.selend = 5;
  w.f.Text1.setText(gbk("x"));
  w.f.caret.curcol = 1;
  w.f.doc.selstart = w.f.doc.selend = 1;
  w.f.doc.history.breakRun();
  RareCharDialog d(w.f);
  d.input->setText(QString::fromUtf8("⿰鱼安"));
  ASSERT_TRUE(d.insertButton->isEnabled());
  d.insertButton->click();
  ASSERT_NE(w.f.doc.doctext, gbk("abcdx\r\n"));
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, gbk("abcdx\r\n"));
  w.trigger("nEU");
  EXPECT_EQ(w.f.doc.doctext, gbk("abcd\r\n"));
  EXPECT_TRUE(w.dialogs->messages.empty());
}

}  // namespace
