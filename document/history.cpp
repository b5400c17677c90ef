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

void applyEdit(GText& text, const Edit& e) {
  const std::size_t at = std::min(static_cast<std::size_t>(std::max(e.pos - 1, 0)), text.size());
  text.replace(at, e.removed.size(), e.inserted);
}

void revertEdit(GText& text, const Edit& e) {
  const std::size_t at = std::min(static_cast<std::size_t>(std::max(e.pos - 1, 0)), text.size());
  text.replace(at, e.inserted.size(), e.removed);
}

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
    HistoryStep& last = done_.back();
    if (last.kind == ChangeKind::Typing && last.edits.size() == 1 && last.edits[0].removed.empty() &&
        nowMs - last.lastMs <= kTypingPauseMs && nowMs >= last.lastMs &&
        last.edits[0].pos + static_cast<int>(last.edits[0].inserted.size()) == edits[0].pos &&
        last.after.selstart == before.selstart) {
      bytes_ -= stepBytes(last);
      last.edits[0].inserted += edits[0].inserted;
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

std::optional<EditView> History::undo(GText& text) {
  if (done_.empty()) return std::nullopt;
  HistoryStep s = std::move(done_.back());
  done_.pop_back();
  for (auto it = s.edits.rbegin(); it != s.edits.rend(); ++it) revertEdit(text, *it);
  const EditView v = s.before;
  undone_.push_back(std::move(s));
  runBroken_ = true;
  return v;
}

std::optional<EditView> History::redo(GText& text) {
  if (undone_.empty()) return std::nullopt;
  HistoryStep s = std::move(undone_.back());
  undone_.pop_back();
  for (const Edit& e : s.edits) applyEdit(text, e);
  const EditView v = s.after;
  done_.push_back(std::move(s));
  runBroken_ = true;
  return v;
}

void History::clear() {
  done_.clear();
  undone_.clear();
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
