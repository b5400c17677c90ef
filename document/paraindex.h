// The paragraph index's entries, moved with the text lazily.
//
// An insertion or removal moves every entry after it; in a document of 200,000 paragraphs that
// is a pass over every entry for every key. The index keeps the moves in a short log instead and
// applies them to an entry when it is read or written (the layout and the page keys read a page's
// worth), and to all of them once the log is long or the whole index is walked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mh {

// One entry of the paragraph index. An entry filled when a file is read describes a paragraph
// (extent = its characters including the CR LF); once the layout has recorded a display line in
// it, it describes that line (extent = the line's height in pixels). start 0: not in use.
struct ParaEntry {
  double extent = 0;
  double start = 0;
};

class ParaIndex {
 public:
  explicit ParaIndex(std::size_t n = 0) : e_(n), seen_(n, 0) {}

  std::size_t size() const { return e_.size(); }
  // The entry as it stands after every move so far; writing through it is writing the entry.
  ParaEntry& operator[](std::size_t i) {
    settle(i);
    return e_[i];
  }
  const ParaEntry& operator[](std::size_t i) const {
    settle(i);
    return e_[i];
  }
  // Whether entry i is in use (start > 0): a move never changes that, so nothing is applied.
  bool inUse(std::size_t i) const { return e_[i].start > 0; }

  void resize(std::size_t n);
  void assign(std::size_t n, const ParaEntry& e);
  void reserve(std::size_t n) {
    e_.reserve(n);
    seen_.reserve(n);
  }

  // Every entry that begins after p (start > p) moves by n characters (an insertion at p).
  void shiftAfter(double p, double n) { log({p, p, n}); }
  // The characters p to q - 1 went: entries after q move back by q - p, entries after p and up
  // to q begin at p.
  void removed(double p, double q) { log({p, q, -(q - p)}); }

  // All entries with every move applied, for a walk over the whole index.
  std::vector<ParaEntry>& all();
  const std::vector<ParaEntry>& all() const;
  std::vector<ParaEntry>::iterator begin() { return all().begin(); }
  std::vector<ParaEntry>::iterator end() { return all().end(); }
  std::vector<ParaEntry>::const_iterator begin() const { return all().begin(); }
  std::vector<ParaEntry>::const_iterator end() const { return all().end(); }

 private:
  struct Move {
    double p, q, n;  // an insertion when p == q
  };
  // Moves kept before they are applied to every entry.
  static constexpr std::size_t kLogMax = 512;

  void log(const Move& m);
  void settle(std::size_t i) const {
    if (seen_[i] != moves_.size()) settleFrom(i);
  }
  void settleFrom(std::size_t i) const;
  void settleAll() const;

  mutable std::vector<ParaEntry> e_;
  mutable std::vector<std::uint16_t> seen_;  // per entry: how many moves of the log it has had
  mutable std::vector<Move> moves_;
};

}  // namespace mh
