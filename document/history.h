// The undo history: every change of the document kept as a list of edits (position, removed
// text, inserted text), never as copies of the document, with the selection and the page shown
// before and after it. Pure: it knows the document's text and nothing of the window.
#pragma once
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
// Applies an edit, or takes it back. The text must be the one the edit was made on (or ends in).
void applyEdit(GText& text, const Edit& e);
void revertEdit(GText& text, const Edit& e);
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
  // Takes back the last step on text and returns what was seen before it; nothing when there is
  // nothing to undo.
  std::optional<EditView> undo(GText& text);
  // Makes the last undone step again and returns what was seen after it.
  std::optional<EditView> redo(GText& text);

  // Forgets every step; the text as it stands is the saved text.
  void clear();
  // The text as it stands is the saved one (after saving, opening or creating a document).
  void markSaved();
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
};

}  // namespace mh
