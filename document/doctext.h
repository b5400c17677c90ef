// The document's text: a string of GBK codes with a gap where it was last edited.
//
// Typing, deleting and undoing in one place move only the characters between that place and the
// gap, not the text after it: in a text of millions of characters an insertion into a plain
// string moves megabytes for every key. Reading a character, a piece or the length never moves
// anything. Whoever needs the whole text as one string (saving, finding, counting, comparing)
// gets it from flat(), which closes the gap once; the next edit opens it again where it is made.
#pragma once
#include "platform/gbk.h"

#include <cstddef>
#include <string_view>

namespace mh {

class DocText {
 public:
  using size_type = std::size_t;
  static constexpr size_type npos = GText::npos;

  DocText() = default;
  DocText(GText text) : s_(std::move(text)) {}  // NOLINT: a text is a document text
  DocText& operator=(GText text) {
    s_ = std::move(text);
    gapAt_ = gapLen_ = 0;
    return *this;
  }
  DocText(const DocText& o) : s_(o.flat()) {}
  DocText& operator=(const DocText& o) {
    if (this != &o) *this = GText(o.flat());
    return *this;
  }
  DocText(DocText&&) noexcept = default;
  DocText& operator=(DocText&&) noexcept = default;

  size_type size() const { return s_.size() - gapLen_; }
  bool empty() const { return size() == 0; }
  Code operator[](size_type i) const { return i < gapAt_ ? s_[i] : s_[i + gapLen_]; }

  // n characters from pos (to the end when fewer follow), as substr gives them.
  GText substr(size_type pos, size_type n = npos) const;
  // Compares the n characters from pos (fewer at the end) with s, as GText::compare does.
  int compare(size_type pos, size_type n, std::u16string_view s) const;
  // True when the characters from pos begin with s.
  bool holdsAt(size_type pos, std::u16string_view s) const;

  // The whole text as one string; closes the gap.
  const GText& flat() const;
  operator const GText&() const { return flat(); }  // NOLINT: read wherever a GText is
  GText::const_iterator begin() const { return flat().begin(); }
  GText::const_iterator end() const { return flat().end(); }

  void insert(size_type pos, std::u16string_view s);
  void erase(size_type pos, size_type n = npos);
  void replace(size_type pos, size_type n, std::u16string_view s) {
    erase(pos, n);
    insert(pos, s);
  }
  void clear() {
    s_.clear();
    gapAt_ = gapLen_ = 0;
  }
  void reserve(size_type n) { s_.reserve(n + gapLen_); }
  void push_back(Code c);
  DocText& operator+=(std::u16string_view s);

  friend bool operator==(const DocText& a, const DocText& b) { return a.flat() == b.flat(); }
  friend bool operator==(const DocText& a, const GText& b) { return a.flat() == b; }
  friend bool operator==(const DocText& a, const char16_t* b) { return a.flat() == b; }

  // How often the gap was closed: a whole-text move, which an edit in one place should not need.
  long closes() const { return closes_; }

 private:
  // Places the gap at pos with room for at least n characters.
  void gapAt(size_type pos, size_type n);

  mutable GText s_;             // the characters, with the gap's unused ones at gapAt_
  mutable size_type gapAt_ = 0;
  mutable size_type gapLen_ = 0;
  mutable long closes_ = 0;
};

}  // namespace mh
