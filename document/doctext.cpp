#include "document/doctext.h"

#include <algorithm>

namespace mh {

namespace {

// Room opened for typing: a few pages' worth, so that a burst of keys does not reopen it.
constexpr std::size_t kGapRoom = 4096;

}  // namespace

GText DocText::substr(size_type pos, size_type n) const {
  const size_type len = size();
  if (pos > len) pos = len;
  n = std::min(n, len - pos);
  GText out;
  out.reserve(n);
  const size_type end = pos + n;
  if (pos < gapAt_) out.append(s_, pos, std::min(end, gapAt_) - pos);
  if (end > gapAt_) {
    const size_type from = std::max(pos, gapAt_);
    out.append(s_, from + gapLen_, end - from);
  }
  return out;
}

int DocText::compare(size_type pos, size_type n, std::u16string_view s) const {
  const size_type len = size();
  if (pos > len) pos = len;
  n = std::min(n, len - pos);
  const size_type common = std::min(n, s.size());
  for (size_type i = 0; i < common; ++i) {
    const Code a = (*this)[pos + i], b = s[i];
    if (a != b) return a < b ? -1 : 1;
  }
  return n < s.size() ? -1 : (n > s.size() ? 1 : 0);
}

bool DocText::holdsAt(size_type pos, std::u16string_view s) const {
  return pos <= size() && size() - pos >= s.size() && compare(pos, s.size(), s) == 0;
}

const GText& DocText::flat() const {
  if (gapLen_ > 0) {
    const size_type after = s_.size() - gapAt_ - gapLen_;
    std::char_traits<Code>::move(s_.data() + gapAt_, s_.data() + gapAt_ + gapLen_, after);
    s_.resize(s_.size() - gapLen_);  // keeps the storage: the next gap reuses it
    gapLen_ = 0;
    ++closes_;
  }
  gapAt_ = s_.size();
  return s_;
}

void DocText::gapAt(size_type pos, size_type n) {
  if (gapLen_ < n) {
    // A new gap: the text after pos moves once to make room for this edit and the next ones.
    flat();
    const size_type room = std::max(n, kGapRoom);
    const size_type len = s_.size();
    s_.resize(len + room);
    std::char_traits<Code>::move(s_.data() + pos + room, s_.data() + pos, len - pos);
    gapAt_ = pos;
    gapLen_ = room;
    return;
  }
  Code* d = s_.data();
  if (pos < gapAt_) {  // the characters between pos and the gap move to after it
    std::char_traits<Code>::move(d + pos + gapLen_, d + pos, gapAt_ - pos);
  } else if (pos > gapAt_) {  // the characters between the gap and pos move to before it
    std::char_traits<Code>::move(d + gapAt_, d + gapAt_ + gapLen_, pos - gapAt_);
  }
  gapAt_ = pos;
}

void DocText::insert(size_type pos, std::u16string_view s) {
  if (s.empty()) return;
  pos = std::min(pos, size());
  gapAt(pos, s.size());
  std::char_traits<Code>::copy(s_.data() + gapAt_, s.data(), s.size());
  gapAt_ += s.size();
  gapLen_ -= s.size();
}

void DocText::erase(size_type pos, size_type n) {
  const size_type len = size();
  if (pos >= len) return;
  n = std::min(n, len - pos);
  if (n == 0) return;
  if (gapLen_ == 0) {  // the removed characters become the gap: nothing moves
    gapAt_ = pos;
    gapLen_ = n;
    return;
  }
  gapAt(pos, 0);
  gapLen_ += n;
}

void DocText::push_back(Code c) {
  flat();
  s_.push_back(c);
  gapAt_ = s_.size();
}

DocText& DocText::operator+=(std::u16string_view s) {
  flat();
  s_.append(s);
  gapAt_ = s_.size();
  return *this;
}

}  // namespace mh
