// The document's text with its gap, and the paragraph index with its lazily applied moves, each
// against the plain structure it stands for: a string edited in place, a vector whose every entry
// is moved at once.
#include "document/doctext.h"
#include "document/paraindex.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace mh;

namespace {

GText randomText(std::mt19937& rng, std::size_t n) {
  GText s;
  for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<Code>(rng() % 3 ? 'a' + rng() % 26 : 0xB0A1 + rng() % 50));
  return s;
}

// Every way of reading agrees with the plain string.
void expectSame(const DocText& t, const GText& want, std::mt19937& rng, int step) {
  ASSERT_EQ(t.size(), want.size()) << "step " << step;
  ASSERT_EQ(t.empty(), want.empty());
  for (int k = 0; k < 20 && !want.empty(); ++k) {
    const std::size_t i = rng() % want.size();
    ASSERT_EQ(t[i], want[i]) << "step " << step << " at " << i;
  }
  const std::size_t pos = rng() % (want.size() + 2), n = rng() % 40;
  ASSERT_EQ(t.substr(std::min(pos, want.size()), n), want.substr(std::min(pos, want.size()), n)) << "step " << step;
  if (pos <= want.size()) {
    const GText piece = want.substr(pos, n);
    EXPECT_TRUE(t.holdsAt(pos, piece)) << "step " << step;
    EXPECT_EQ(t.compare(pos, n, piece), 0);
    GText other = piece + u"z";
    EXPECT_EQ(t.compare(pos, n, other) < 0, want.compare(pos, n, other) < 0) << "step " << step;
  }
}

}  // namespace

TEST(DocText, EditsAndReadsAgreeWithAPlainStringWhereverTheyAreMade) {
  std::mt19937 rng(7);
  GText want = randomText(rng, 300);
  DocText t = want;
  std::size_t at = 100;  // edits cluster here, as typing does, and sometimes jump
  for (int step = 0; step < 4000; ++step) {
    const unsigned r = rng() % 10;
    if (r == 0) at = rng() % (want.size() + 1);
    at = std::min(at, want.size());
    if (r < 4) {
      const GText s = randomText(rng, 1 + rng() % (r == 1 ? 6000 : 5));  // now and then more than the gap holds
      t.insert(at, s);
      want.insert(at, s);
      at += s.size();
    } else if (r < 7) {
      const std::size_t n = rng() % 4;
      const std::size_t from = at >= n ? at - n : 0;  // Backspace
      t.erase(from, n);
      want.erase(from, std::min(n, want.size() - from));
      at = from;
    } else if (r == 7) {
      const std::size_t n = rng() % 3;
      t.erase(at, n);  // Delete, also past the end
      if (at < want.size()) want.erase(at, n);
    } else if (r == 8) {
      const GText s = randomText(rng, rng() % 3);
      const std::size_t n = rng() % 3;
      t.replace(at, std::min(n, want.size() - at), s);
      want.replace(at, n, s);
    } else if (step % 50 == 0) {
      ASSERT_EQ(t.flat(), want) << "step " << step;
      ASSERT_TRUE(t == want);
    }
    expectSame(t, want, rng, step);
  }
  EXPECT_EQ(t.flat(), want);
  DocText copy = t;  // a copy reads as the text, whatever the gap
  EXPECT_TRUE(copy == t);
  t.clear();
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(t.flat(), GText());
}

TEST(DocText, TypingAndDeletingInOnePlaceNeverMovesTheWholeText) {
  std::mt19937 rng(3);
  const GText start = randomText(rng, 200000);
  DocText t = start;
  GText want = start;
  const std::size_t at = 1234;
  for (int i = 0; i < 500; ++i) {
    t.insert(at + static_cast<std::size_t>(i % 7), u"字");
    want.insert(at + static_cast<std::size_t>(i % 7), u"字");
    if (i % 3 == 0) {
      t.erase(at, 1);
      want.erase(at, 1);
    }
    // What the page reads around the edit.
    ASSERT_EQ(t.substr(at - 20, 60), want.substr(at - 20, 60)) << i;
    ASSERT_EQ(t[t.size() - 1], want.back());
  }
  EXPECT_EQ(t.closes(), 0) << "an edit or a read near it closed the gap";
  EXPECT_EQ(t.flat(), want);
  EXPECT_EQ(t.closes(), 1);
  // The first edit after the whole text was read opens a gap again, and the next ones use it.
  t.insert(10, u"ab");
  t.insert(12, u"c");
  t.erase(11, 1);
  EXPECT_EQ(t.closes(), 1);
  want.insert(10, u"ab");
  want.insert(12, u"c");
  want.erase(11, 1);
  EXPECT_EQ(t.flat(), want);
}

TEST(ParaIndex, LazyMovesGiveWhatMovingEveryEntryAtOnceGives) {
  std::mt19937 rng(11);
  const std::size_t n = 3000;
  std::vector<ParaEntry> want(n);
  for (std::size_t i = 1; i < n - 500; ++i) want[i] = ParaEntry{static_cast<double>(i % 7), static_cast<double>(10 * i)};
  ParaIndex idx(n);
  for (std::size_t i = 0; i < n; ++i) idx[i] = want[i];
  double at = 5000;
  for (int step = 0; step < 5000; ++step) {  // several times the moves kept before all are applied
    const unsigned r = rng() % 20;
    if (r == 0) at = 1 + rng() % 30000;
    if (r < 8) {
      const double len = 1 + rng() % 4;
      idx.shiftAfter(at, len);
      for (ParaEntry& e : want)
        if (e.start > at) e.start += len;
      at += len;
    } else if (r < 14) {
      const double len = 1 + rng() % (r == 13 ? 40 : 3);  // sometimes across whole entries
      const double p = std::max(1.0, at - len), q = at;
      idx.removed(p, q);
      for (ParaEntry& e : want) {
        if (e.start > q) e.start -= q - p;
        else if (e.start > p) e.start = p;
      }
      at = p;
    } else if (r < 17) {  // reading a page's entries settles them, and only them
      const std::size_t from = rng() % (n - 40);
      for (std::size_t i = from; i < from + 40; ++i) ASSERT_EQ(idx[i].start, want[i].start) << "step " << step << " entry " << i;
    } else if (r == 17) {  // the layout records a line
      const std::size_t i = 1 + rng() % (n - 1);
      const ParaEntry e{static_cast<double>(rng() % 30), static_cast<double>(1 + rng() % 30000)};
      idx[i] = e;
      want[i] = e;
    } else if (r == 18) {
      const std::size_t i = rng() % n;
      ASSERT_EQ(idx.inUse(i), want[i].start > 0) << "step " << step;
    } else if (step % 7 == 0) {  // a walk over the whole index
      const std::vector<ParaEntry>& all = idx.all();
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(all[i].start, want[i].start) << "step " << step << " entry " << i;
    }
  }
  idx.resize(n + 10);  // new entries are unused and stay so through later moves
  idx.shiftAfter(1, 5);
  want.resize(n + 10);
  for (ParaEntry& e : want)
    if (e.start > 1) e.start += 5;
  for (std::size_t i = 0; i < n + 10; ++i) {
    ASSERT_EQ(idx[i].start, want[i].start) << "entry " << i;
    ASSERT_EQ(idx[i].extent, want[i].extent) << "entry " << i;
  }
}
