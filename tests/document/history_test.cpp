// The undo history on its own: edits as differences, runs of typing, undo and redo, the saved
// point and the bounds of memory.
#include "compose/expression.h"
#include "document/history.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace mh;

namespace {

GText t(const char* s) { return gbk(s); }

TEST(DiffEdit, KeepsOnlyWhatChangedAndAppliesBothWays) {
  struct Case { const char* before; const char* after; int pos; const char* removed; const char* inserted; };
  const Case cases[] = {
      {"abc", "abc", 4, "", ""},
      {"abc", "abXc", 3, "", "X"},
      {"abc", "ac", 2, "b", ""},
      {"aaaa", "aaaaa", 5, "", "a"},          // a repeated character: taken at the end
      {"中文", "中国文", 2, "", "国"},
      {"ab\r\ncd", "abcd", 3, "\r\n", ""},
      {"hello", "help", 4, "lo", "p"},
      {"", "x", 1, "", "x"},
      {"xyz", "", 1, "xyz", ""},
  };
  for (const Case& c : cases) {
    const Edit e = diffEdit(t(c.before), t(c.after));
    EXPECT_EQ(e.pos, c.pos) << c.before << " -> " << c.after;
    EXPECT_EQ(e.removed, t(c.removed)) << c.before << " -> " << c.after;
    EXPECT_EQ(e.inserted, t(c.inserted)) << c.before << " -> " << c.after;
    DocText x = t(c.before);
    EXPECT_TRUE(applyEdit(x, e));
    EXPECT_EQ(x, t(c.after));
    EXPECT_TRUE(revertEdit(x, e));
    EXPECT_EQ(x, t(c.before));
  }
}

TEST(DiffEdit, MapsPositionsThroughAnEdit) {
  const Edit e{5, t("abc"), t("XY")};  // positions 5..7 become two characters
  EXPECT_EQ(mapThrough(e, 1), 1);
  EXPECT_EQ(mapThrough(e, 5), 5);
  EXPECT_EQ(mapThrough(e, 6), 5) << "inside the removed text: the edit's start";
  EXPECT_EQ(mapThrough(e, 8), 7);
  EXPECT_EQ(mapThrough(e, 20), 19);
}

EditView at(int p) { return EditView{p, p, p, 1}; }

// Records typing of one character at position p at time ms (the caret moves from p to p + 1).
void type(History& h, DocText& text, int p, const char* ch, std::int64_t ms) {
  const Edit e{p, {}, t(ch)};
  applyEdit(text, e);
  h.record({e}, at(p), at(p + 1), ChangeKind::Typing, ms);
}

TEST(History, ARunOfTypingIsOneStepUntilAPauseACaretMoveOrAnotherChange) {
  History h;
  DocText text = t("\r\n");
  type(h, text, 1, "a", 0);
  type(h, text, 2, "b", 400);
  type(h, text, 3, "c", 1400);  // 1000 ms after the last key: still the same run
  EXPECT_EQ(h.steps(), 1u);
  type(h, text, 4, "d", 2401);  // a pause of more than a second
  EXPECT_EQ(h.steps(), 2u);
  h.breakRun();  // a caret move
  type(h, text, 5, "e", 2500);
  EXPECT_EQ(h.steps(), 3u);
  type(h, text, 3, "f", 2600);  // typed somewhere else
  EXPECT_EQ(h.steps(), 4u);
  // A paragraph break is a step of its own, and typing after it starts another.
  Edit enter{4, {}, GText{CR, LF}};
  applyEdit(text, enter);
  h.record({enter}, at(4), at(6), ChangeKind::Other, 2700);
  type(h, text, 6, "g", 2800);
  EXPECT_EQ(h.steps(), 6u);
  EXPECT_EQ(text, t("abf\r\ngcde\r\n"));

  // Undo goes back step by step, a whole run at a time.
  const char* back[] = {"abf\r\ncde\r\n", "abfcde\r\n", "abcde\r\n", "abcd\r\n", "abc\r\n", "\r\n"};
  for (const char* want : back) {
    ASSERT_EQ(h.undo(text), Replay::Done);
    EXPECT_EQ(text, t(want));
  }
  EXPECT_EQ(h.undo(text), Replay::Nothing);
  EXPECT_EQ(text, t("\r\n"));
}

TEST(History, UndoAndRedoRestoreTextAndViewAndANewChangeClearsRedo) {
  History h;
  DocText text = t("one two\r\n");
  const EditView before{5, 8, 8, 1}, after{5, 5, 5, 1};
  const Edit cut{5, t("two"), {}};
  applyEdit(text, cut);
  h.record({cut}, before, after, ChangeKind::Other, 0);

  EditView v;
  ASSERT_EQ(h.undo(text, &v), Replay::Done);
  EXPECT_EQ(text, t("one two\r\n"));
  EXPECT_EQ(v.selstart, 5);
  EXPECT_EQ(v.selend, 8);
  EXPECT_EQ(v.caretpos, 8);
  EXPECT_TRUE(h.canRedo());
  ASSERT_EQ(h.redo(text, &v), Replay::Done);
  EXPECT_EQ(text, t("one \r\n"));
  EXPECT_EQ(v.selend, 5);
  EXPECT_EQ(h.redo(text), Replay::Nothing);

  // Several edits in one step are taken back in reverse order.
  const Edit a{1, t("one"), t("1")}, b{3, {}, t("2")};
  applyEdit(text, a);
  applyEdit(text, b);
  ASSERT_EQ(text, t("1 2\r\n"));
  h.record({a, b}, at(1), at(4), ChangeKind::Other, 10);
  h.undo(text);
  EXPECT_EQ(text, t("one \r\n"));
  EXPECT_TRUE(h.canRedo());
  type(h, text, 1, "x", 20);
  EXPECT_FALSE(h.canRedo()) << "a new change clears what could be redone";
  EXPECT_EQ(h.redoSteps(), 0u);
}

TEST(DiffEdit, AnEditIsMadeOrTakenBackOnlyWhereTheTextHoldsWhatItExpects) {
  // A composed character's expression must never be cut by an edit replayed at a stale position.
  const GText comp = GText{kMarker} + t("Z16") + GText{kMarker};
  struct Case { const char* what; GText text; Edit e; bool apply; bool revert; };
  const Case cases[] = {
      // Taking back a removal puts the text back: nothing stands there to check.
      {"the removed text stands there", t("ab") + comp, Edit{3, comp, {}}, true, true},
      {"one character further on", t("xab") + comp, Edit{3, comp, {}}, false, true},
      {"the inserted text stands there", t("ab") + comp, Edit{3, {}, comp}, true, true},
      {"inserted text cut short by the end", t("abZ1"), Edit{3, {}, t("Z16")}, true, false},
      {"past the end", t("ab"), Edit{4, {}, t("x")}, false, false},
      {"before the start", t("ab"), Edit{0, {}, t("x")}, false, false},
  };
  for (const Case& c : cases) {
    DocText x = c.text;
    EXPECT_EQ(applyEdit(x, c.e), c.apply) << c.what;
    if (!c.apply) EXPECT_EQ(x, c.text) << c.what << ": refused, unchanged";
    DocText y = c.text;
    EXPECT_EQ(revertEdit(y, c.e), c.revert) << c.what;
    if (!c.revert) EXPECT_EQ(y, c.text) << c.what << ": refused, unchanged";
  }
}

TEST(History, UndoOfATextChangedBehindItsBackChangesNothingAndForgetsTheHistory) {
  History h;
  DocText text = t("abcd\r\n");
  type(h, text, 5, "x", 0);
  h.breakRun();
  // A step of two edits: the first can be taken back, the second no longer.
  const Edit a{1, {}, GText{kMarker} + t("Z16") + GText{kMarker}}, b{2, t("Z"), t("Y")};
  applyEdit(text, a);
  applyEdit(text, b);
  h.record({a, b}, at(1), at(6), ChangeKind::Other, 10);
  text.replace(2, 1, u"7");  // something wrote the text without the history: "Y16" became "Y76"
  const GText seen = text;
  EXPECT_EQ(h.undo(text), Replay::Refused);
  EXPECT_EQ(text, seen) << "nothing changed, not even the edit that could be taken back";
  EXPECT_FALSE(h.canUndo());
  EXPECT_FALSE(h.canRedo());

  // Redo is checked the same way.
  History r;
  DocText u = t("abc\r\n");
  const Edit cut{2, t("b"), {}};
  applyEdit(u, cut);
  r.record({cut}, at(2), at(2), ChangeKind::Other, 0);
  ASSERT_EQ(r.undo(u), Replay::Done);
  u = t("aXc\r\n");
  EXPECT_EQ(r.redo(u), Replay::Refused);
  EXPECT_EQ(u, t("aXc\r\n"));
  EXPECT_EQ(r.redo(u), Replay::Nothing);
}

TEST(History, ACommandsEditsBecomeOneStepAndAnEditOutsideAnyCommandIsAStepOfItsOwn) {
  History h;
  DocText text = t("abc\r\n");
  auto edit = [&](Edit e) {
    applyEdit(text, e);
    h.add(e);
  };
  // A command (with one nested inside it) removing a selection and typing over it.
  h.open(EditView{2, 3, 3, 1}, ChangeKind::Other);
  edit(Edit{2, t("b"), {}});
  h.open(EditView{}, ChangeKind::Typing);
  edit(Edit{2, {}, t("x")});
  edit(Edit{3, {}, t("y")});  // joins the insertion before it
  EXPECT_FALSE(h.close(EditView{}, 5)) << "an inner close ends nothing";
  EXPECT_TRUE(h.grouping());
  EXPECT_TRUE(h.close(EditView{4, 4, 4, 1}, 5));
  EXPECT_FALSE(h.grouping());
  EXPECT_EQ(h.steps(), 1u);
  EXPECT_EQ(text, t("axyc\r\n"));
  // A command that changes nothing records nothing.
  h.open(EditView{}, ChangeKind::Other);
  EXPECT_FALSE(h.close(EditView{}, 6));
  EXPECT_EQ(h.steps(), 1u);
  // A road that forgot to say where its command begins is still in the history.
  edit(Edit{1, {}, t("!")});
  EXPECT_EQ(h.steps(), 2u);
  EditView v;
  ASSERT_EQ(h.undo(text, &v), Replay::Done);
  EXPECT_EQ(text, t("axyc\r\n"));
  EXPECT_EQ(v.caretpos, 1);
  ASSERT_EQ(h.undo(text, &v), Replay::Done);
  EXPECT_EQ(text, t("abc\r\n"));
  EXPECT_EQ(v.selstart, 2);
  EXPECT_EQ(v.selend, 3);
  // Clearing the history in the middle of a command (a file read by it) drops what it did.
  h.open(EditView{}, ChangeKind::Other);
  edit(Edit{1, {}, t("q")});
  h.clear();
  EXPECT_FALSE(h.close(EditView{}, 7));
  EXPECT_FALSE(h.canUndo());
}

TEST(History, KnowsWhenUndoAndRedoBringBackTheSavedText) {
  History h;
  DocText text = t("\r\n");
  EXPECT_TRUE(h.atSavedPoint());
  type(h, text, 1, "a", 0);
  EXPECT_FALSE(h.atSavedPoint());
  h.markSaved();
  EXPECT_TRUE(h.atSavedPoint());
  type(h, text, 2, "b", 100);  // typing on after saving does not join the saved step
  EXPECT_EQ(h.steps(), 2u);
  EXPECT_FALSE(h.atSavedPoint());
  h.undo(text);
  EXPECT_TRUE(h.atSavedPoint());
  EXPECT_EQ(text, t("a\r\n"));
  h.undo(text);
  EXPECT_FALSE(h.atSavedPoint());
  h.redo(text);
  EXPECT_TRUE(h.atSavedPoint());
  // Undo past the saved text, then a new change: the saved text can no longer be reached.
  h.undo(text);
  type(h, text, 1, "z", 5000);
  EXPECT_FALSE(h.atSavedPoint());
  h.undo(text);
  EXPECT_FALSE(h.atSavedPoint());
  EXPECT_EQ(text, t("\r\n"));
  h.clear();
  EXPECT_TRUE(h.atSavedPoint());
  EXPECT_FALSE(h.canUndo());
}

TEST(History, DropsTheOldestStepsBeyondItsBounds) {
  History h(History::Limits{3, 1u << 20});
  DocText text = t("\r\n");
  for (int i = 0; i < 5; ++i) {
    h.breakRun();
    type(h, text, 1 + i, "x", i);
  }
  EXPECT_EQ(h.steps(), 3u);
  int undone = 0;
  while (h.undo(text) == Replay::Done) ++undone;
  EXPECT_EQ(undone, 3);
  EXPECT_EQ(text, t("xx\r\n"));
  EXPECT_FALSE(h.atSavedPoint()) << "the saved text went with the dropped steps";

  // By memory: large edits push the old ones out, the newest always stays.
  History m(History::Limits{10000, 4096});
  DocText big = t("\r\n");
  for (int i = 0; i < 4; ++i) {
    const Edit e{1, {}, GText(1000, u'a')};
    applyEdit(big, e);
    m.record({e}, at(1), at(1001), ChangeKind::Other, i);
    EXPECT_LE(m.memoryBytes(), 4096u + History::stepBytes(HistoryStep{{e}, {}, {}, ChangeKind::Other, 0}));
  }
  EXPECT_EQ(m.steps(), 1u);
  const Edit huge{1, {}, GText(10000, u'b')};
  applyEdit(big, huge);
  m.record({huge}, at(1), at(1), ChangeKind::Other, 9);
  EXPECT_EQ(m.steps(), 1u) << "a step larger than the bound is still kept";
  m.undo(big);
  EXPECT_EQ(big.size(), 4002u);
  EXPECT_GT(m.memoryBytes(), 10000u) << "the undone step is held for redo";
  const Edit small{1, {}, t("s")};
  applyEdit(big, small);
  m.record({small}, at(1), at(2), ChangeKind::Other, 10);
  EXPECT_LT(m.memoryBytes(), 1000u) << "clearing redo gives its memory back";
}

TEST(History, AnyMixOfChangesUndoesToTheStartAndRedoesToTheEnd) {
  // Random changes found by comparing texts, typed and not, with and without pauses; every
  // state on the way is met again by undo, in reverse, and by redo.
  std::mt19937 rng(13);
  int joined = 0;
  const GText alphabet = t("ab\r\n中文") + GText{kMarker, '2'};
  for (int round = 0; round < 20; ++round) {
    History h;
    DocText text = t("start\r\n");
    std::vector<GText> states{text};
    std::int64_t ms = 0;
    std::size_t cursor = 0;
    for (int i = 0; i < 60; ++i) {
      GText next = text;
      // Half the time typing goes on where it left off; else a change anywhere.
      const bool goOn = rng() % 2 == 0 && cursor <= next.size();
      const std::size_t where = goOn ? cursor : rng() % (next.size() + 1);
      const std::size_t cut = goOn ? 0 : std::min<std::size_t>(rng() % 3, next.size() - where);
      GText put;
      for (std::size_t k = goOn ? 1 + rng() % 2 : rng() % 3; k > 0; --k) put.push_back(alphabet[rng() % alphabet.size()]);
      next.replace(where, cut, put);
      if (next == text) continue;
      const bool typing = cut == 0 && (goOn || rng() % 2 == 0);
      ms += typing && rng() % 4 != 0 ? 200 : 1500;
      const Edit e = diffEdit(text, next);
      cursor = static_cast<std::size_t>(e.pos - 1) + e.inserted.size();
      h.record({e}, at(e.pos), at(e.pos + static_cast<int>(e.inserted.size())),
               typing ? ChangeKind::Typing : ChangeKind::Other, ms);
      text = next;
      // A step that joined the one before replaces its end state.
      if (h.steps() + 1 == states.size()) {
        states.back() = text;
        ++joined;
      } else {
        states.push_back(text);
      }
      ASSERT_EQ(h.steps() + 1, states.size());
    }
    for (std::size_t k = states.size() - 1; k > 0; --k) {
      ASSERT_EQ(h.undo(text), Replay::Done);
      ASSERT_EQ(text, states[k - 1]) << "round " << round << ", undo to state " << k - 1;
    }
    EXPECT_EQ(h.undo(text), Replay::Nothing);
    for (std::size_t k = 1; k < states.size(); ++k) {
      ASSERT_EQ(h.redo(text), Replay::Done);
      ASSERT_EQ(text, states[k]) << "round " << round << ", redo to state " << k;
    }
  }
  EXPECT_GT(joined, 0) << "some typing joined the step before it";
}

}  // namespace
