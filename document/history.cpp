#include "document/history.h"

#include <algorithm>

namespace mh {

Edit diffEdit(const GText& before, const GText& after) {
  const std::size_t nb = before.size(), na = after.size();
  std::size_t head = 0;
  const std::size_t most = std::min(nb, na);
  while (head < most && before[head] == after[head]) ++head;
  std::size_t tail = 0;
  while (tail < most - head && before[nb - 1 - tail] == after[na - 1 - tail]) ++tail;
  Edit e;
  e.pos = static_cast<int>(head) + 1;
  e.removed = before.substr(head, nb - head - tail);
  e.inserted = after.substr(head, na - head - tail);
  return e;
}

namespace {

// Replaces `from` by `to` at position pos when the text holds `from` there.
bool replaceChecked(DocText& text, int pos, const GText& from, const GText& to) {
  if (pos < 1) return false;
  const std::size_t at = static_cast<std::size_t>(pos - 1);
  if (at > text.size() || text.size() - at < from.size()) return false;
  if (text.compare(at, from.size(), from) != 0) return false;
  text.replace(at, from.size(), to);
  return true;
}

}  // namespace

bool applyEdit(DocText& text, const Edit& e) { return replaceChecked(text, e.pos, e.removed, e.inserted); }

bool revertEdit(DocText& text, const Edit& e) { return replaceChecked(text, e.pos, e.inserted, e.removed); }

int mapThrough(const Edit& e, int pos) {
  const int removedEnd = e.pos + static_cast<int>(e.removed.size());
  if (pos >= removedEnd) return pos + static_cast<int>(e.inserted.size()) - static_cast<int>(e.removed.size());
  return pos > e.pos ? e.pos : pos;
}

namespace {

// Storage of a string beyond the object itself (short strings live inside it).
std::size_t heapBytes(const GText& s) {
  const std::size_t inside = GText().capacity();
  return s.capacity() > inside ? (s.capacity() + 1) * sizeof(Code) : 0;
}

}  // namespace

std::size_t History::stepBytes(const HistoryStep& s) {
  std::size_t n = sizeof(HistoryStep) + s.edits.capacity() * sizeof(Edit);
  for (const Edit& e : s.edits) n += heapBytes(e.removed) + heapBytes(e.inserted);
  return n;
}

History::History() : History(Limits{}) {}
History::History(Limits limits) : limits_(limits) {}

void History::record(std::vector<Edit> edits, const EditView& before, const EditView& after, ChangeKind kind,
                     std::int64_t nowMs) {
  edits.erase(std::remove_if(edits.begin(), edits.end(),
                             [](const Edit& e) { return e.removed.empty() && e.inserted.empty(); }),
              edits.end());
  if (edits.empty()) return;
  for (const HistoryStep& s : undone_) bytes_ -= stepBytes(s);
  undone_.clear();
  if (saved_ > position()) saved_ = -1;  // the saved text lay among the steps just dropped

  if (kind == ChangeKind::Typing && !runBroken_ && !done_.empty() && saved_ != position() && edits.size() == 1 &&
      edits[0].removed.empty()) {
    // The run goes on from a step whose last edit inserted text (typing over a selection removes
    // it first, in the same step).
    HistoryStep& last = done_.back();
    Edit& tail = last.edits.back();
    if (last.kind == ChangeKind::Typing && tail.removed.empty() && nowMs - last.lastMs <= kTypingPauseMs &&
        nowMs >= last.lastMs && tail.pos + static_cast<int>(tail.inserted.size()) == edits[0].pos &&
        last.after.selstart == before.selstart) {
      bytes_ -= stepBytes(last);
      tail.inserted += edits[0].inserted;
      last.after = after;
      last.lastMs = nowMs;
      bytes_ += stepBytes(last);
      trim();
      return;
    }
  }
  HistoryStep s;
  s.edits = std::move(edits);
  s.edits.shrink_to_fit();
  s.before = before;
  s.after = after;
  s.kind = kind;
  s.lastMs = nowMs;
  bytes_ += stepBytes(s);
  done_.push_back(std::move(s));
  runBroken_ = kind != ChangeKind::Typing;
  trim();
}

void History::trim() {
  // The newest step always stays, however large.
  while (done_.size() > 1 && (done_.size() > limits_.maxSteps || bytes_ > limits_.maxBytes)) {
    bytes_ -= stepBytes(done_.front());
    done_.pop_front();
    ++dropped_;
  }
}

void History::open(const EditView& before, ChangeKind kind) {
  if (depth_++ > 0) return;
  groupBefore_ = before;
  groupKind_ = kind;
  group_.clear();
}

bool History::close(const EditView& after, std::int64_t nowMs) {
  if (depth_ == 0 || --depth_ > 0) return false;
  if (group_.empty()) return false;
  std::vector<Edit> edits = std::move(group_);
  group_.clear();
  record(std::move(edits), groupBefore_, after, groupKind_, nowMs);
  return true;
}

void History::add(Edit e, std::int64_t nowMs) {
  if (e.removed.empty() && e.inserted.empty()) return;
  if (depth_ > 0) {
    // Typing one character after another inside one command: one edit.
    if (!group_.empty()) {
      Edit& last = group_.back();
      if (e.removed.empty() && last.removed.empty() && last.pos + static_cast<int>(last.inserted.size()) == e.pos) {
        last.inserted += e.inserted;
        return;
      }
    }
    group_.push_back(std::move(e));
    return;
  }
  // A change outside any command: a step of its own, seen with the caret at its end.
  EditView before, after;
  before.selstart = before.selend = before.caretpos = e.pos;
  after.selstart = after.selend = after.caretpos = e.pos + static_cast<int>(e.inserted.size());
  record({std::move(e)}, before, after, ChangeKind::Other, nowMs);
}

namespace {

// Replays edits on text (each through step), all or none: when one finds the text not as it
// expects, those already made are taken back (through undoStep) and false is returned.
template <class It, class Step, class UndoStep>
bool replayAll(DocText& text, It first, It last, Step step, UndoStep undoStep) {
  for (It it = first; it != last; ++it) {
    if (step(text, *it)) continue;
    while (it != first) {
      --it;
      undoStep(text, *it);
    }
    return false;
  }
  return true;
}

}  // namespace

Replay History::undo(DocText& text, EditView* view) {
  if (done_.empty()) return Replay::Nothing;
  const HistoryStep& s = done_.back();
  if (!replayAll(text, s.edits.rbegin(), s.edits.rend(), revertEdit, applyEdit)) {
    clear();
    return Replay::Refused;
  }
  if (view) *view = s.before;
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  runBroken_ = true;
  return Replay::Done;
}

Replay History::redo(DocText& text, EditView* view) {
  if (undone_.empty()) return Replay::Nothing;
  const HistoryStep& s = undone_.back();
  if (!replayAll(text, s.edits.begin(), s.edits.end(), applyEdit, revertEdit)) {
    clear();
    return Replay::Refused;
  }
  if (view) *view = s.after;
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  runBroken_ = true;
  return Replay::Done;
}

void History::clear() {
  done_.clear();
  undone_.clear();
  group_.clear();  // a command under way keeps its nesting, but nothing it did before counts
  dropped_ = 0;
  saved_ = 0;
  bytes_ = 0;
  runBroken_ = false;
}

void History::markSaved() {
  saved_ = position();
  runBroken_ = true;
}

}  // namespace mh
