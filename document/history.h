// The undo history: every change of the document kept as a list of edits (position, removed
// text, inserted text), never as copies of the document, with the selection and the page shown
// before and after it. Pure: it knows the document's text and nothing of the window.
#pragma once
#include "document/doctext.h"
#include "platform/gbk.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace mh {

// One edit: at position pos (1-based), `removed` left the text and `inserted` took its place.
struct Edit {
  int pos = 1;
  GText removed;
  GText inserted;
};

// The edit that turns before into after: everything between their common start and their common
// end. Empty removed and inserted texts when the two are equal.
Edit diffEdit(const GText& before, const GText& after);
// Applies an edit, or takes it back. Each first checks that the text holds what the edit expects
// at its position (its removed text, or its inserted text when taking it back) and changes nothing,
// returning false, when it does not.
bool applyEdit(DocText& text, const Edit& e);
bool revertEdit(DocText& text, const Edit& e);
// Where position pos of the text before an edit stands after it: moved by the length change
// when it lies after the removed text, at the edit's start when it lay inside it.
int mapThrough(const Edit& e, int pos);

// What the user saw around a change: the selection, where the caret stood, and the page.
struct EditView {
  int selstart = 0, selend = 0;
  int caretpos = 0;   // position of the caret stop
  int pagestart = 0;  // position of the page's first stop
};

// Typing merges with the typing just before it into one step; every other change is a step of
// its own.
enum class ChangeKind { Typing, Other };

// What undo or redo did: nothing to do, the step replayed, or the text did not hold what the step
// expects (it was changed by something the history did not see): then nothing was changed and the
// history is gone.
enum class Replay { Nothing, Done, Refused };

struct HistoryStep {
  std::vector<Edit> edits;  // applied in this order
  EditView before, after;
  ChangeKind kind = ChangeKind::Other;
  std::int64_t lastMs = 0;  // when its last edit was recorded
};

class History {
 public:
  struct Limits {
    std::size_t maxSteps = 10000;
    std::size_t maxBytes = 64u << 20;
  };
  // A pause longer than this ends a run of typing.
  static constexpr std::int64_t kTypingPauseMs = 1000;

  History();
  explicit History(Limits limits);

  // A command that may change the text begins: the edits added until the matching close become
  // one step, seen as `before` and, at the close, as `after`. Nested opens join the outermost.
  void open(const EditView& before, ChangeKind kind);
  // The command ends; true when its edits became a step (or joined the typing before it).
  bool close(const EditView& after, std::int64_t nowMs);
  bool grouping() const { return depth_ > 0; }
  // An edit the document has just made. Inside open/close it joins the command's step; outside
  // any it becomes a step of its own at once, so that no change of the text is ever missing here.
  void add(Edit e, std::int64_t nowMs = 0);

  // Records a change that has been made (edits in the order they were applied). Clears what
  // could be redone. Typing joins the step before it when that step was typing, nothing broke
  // the run since, it ended where this one begins (same insertion position, nothing removed) and
  // at most a second has passed; and never across the saved point. The oldest steps go when the
  // history passes its limits.
  void record(std::vector<Edit> edits, const EditView& before, const EditView& after, ChangeKind kind,
              std::int64_t nowMs);
  // The next typing starts a step of its own (a caret move, a click, Enter).
  void breakRun() { runBroken_ = true; }

  bool canUndo() const { return !done_.empty(); }
  bool canRedo() const { return !undone_.empty(); }
  // Takes back the last step on text and sets view to what was seen before it. Refused, with the
  // text unchanged and the history cleared, when the text no longer holds what the step made.
  Replay undo(DocText& text, EditView* view = nullptr);
  // Makes the last undone step again and sets view to what was seen after it; refused as undo is.
  Replay redo(DocText& text, EditView* view = nullptr);

  // Forgets every step (and the edits of a command under way); the text as it stands is the saved
  // text.
  void clear();
  // The text as it stands is the saved one (after saving, opening or creating a document).
  void markSaved();
  // The text as it stands is not the saved one, and no undo leads there (a restored copy).
  void markUnsaved() { saved_ = -1; }
  // True while undo and redo have brought the text back to the saved one.
  bool atSavedPoint() const { return saved_ == position(); }

  std::size_t steps() const { return done_.size(); }
  std::size_t redoSteps() const { return undone_.size(); }
  // Memory held by the steps (both lists), in bytes: the strings' storage, the edit lists and
  // the steps themselves.
  std::size_t memoryBytes() const { return bytes_; }
  static std::size_t stepBytes(const HistoryStep& s);

 private:
  std::int64_t position() const { return dropped_ + static_cast<std::int64_t>(done_.size()); }
  void trim();

  Limits limits_;
  std::deque<HistoryStep> done_;    // oldest first
  std::vector<HistoryStep> undone_;  // the next to redo last
  std::int64_t dropped_ = 0;  // steps dropped from the front of done_
  std::int64_t saved_ = 0;    // the position of the saved text (may be out of reach)
  std::size_t bytes_ = 0;
  bool runBroken_ = false;
  // The command under way: how deep its opens are nested, what was seen before it, its edits.
  int depth_ = 0;
  EditView groupBefore_;
  ChangeKind groupKind_ = ChangeKind::Other;
  std::vector<Edit> group_;
};

}  // namespace mh
