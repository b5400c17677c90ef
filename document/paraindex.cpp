#include "document/paraindex.h"

#include <algorithm>

namespace mh {

namespace {

double moved(double start, double p, double q, double n) {
  if (p == q) return start > p ? start + n : start;  // an insertion
  if (start > q) return start + n;
  return start > p ? p : start;
}

}  // namespace

void ParaIndex::resize(std::size_t n) {
  e_.resize(n);
  seen_.resize(n, static_cast<std::uint16_t>(moves_.size()));  // new entries are current
}

void ParaIndex::assign(std::size_t n, const ParaEntry& e) {
  moves_.clear();
  e_.assign(n, e);
  seen_.assign(n, 0);
}

void ParaIndex::log(const Move& m) {
  if (moves_.size() >= kLogMax) settleAll();
  moves_.push_back(m);
}

void ParaIndex::settleFrom(std::size_t i) const {
  double s = e_[i].start;
  for (std::size_t k = seen_[i]; k < moves_.size(); ++k) s = moved(s, moves_[k].p, moves_[k].q, moves_[k].n);
  e_[i].start = s;
  seen_[i] = static_cast<std::uint16_t>(moves_.size());
}

void ParaIndex::settleAll() const {
  if (moves_.empty()) return;
  // The moves composed into one map of a start as it was before them: pieces over the old
  // starts, each either moved by an offset or sent to one place. A move splits a piece at most
  // twice, so an entry is looked up among a few pieces instead of going through every move.
  struct Piece {
    double hi;   // the piece holds the starts above the previous piece's hi, up to this one
    bool fixed;  // every start of it goes to v; otherwise each moves by v
    double v;
  };
  constexpr double kTop = 1e300;
  std::vector<Piece> map{{kTop, false, 0}}, next;
  for (const Move& m : moves_) {
    next.clear();
    double lo = -kTop;
    for (const Piece& pc : map) {
      if (pc.fixed) {
        next.push_back({pc.hi, true, moved(pc.v, m.p, m.q, m.n)});
      } else {
        // Where the piece's starts cross the move's places, it splits; each part takes the move
        // as its highest start does.
        const double cuts[] = {std::min(m.p, m.q) - pc.v, std::max(m.p, m.q) - pc.v, pc.hi};
        double from = lo;
        for (double c : cuts) {
          const double hi = std::min(c, pc.hi);
          if (hi <= from) continue;
          const double y = hi >= kTop ? kTop : hi + pc.v;  // where that start stands now
          if (m.p == m.q) next.push_back({hi, false, y > m.p ? pc.v + m.n : pc.v});
          else if (y > m.q) next.push_back({hi, false, pc.v + m.n});
          else if (y > m.p) next.push_back({hi, true, m.p});
          else next.push_back({hi, false, pc.v});
          from = hi;
        }
      }
      lo = pc.hi;
    }
    map.swap(next);
  }
  const auto size = static_cast<std::uint16_t>(moves_.size());
  for (std::size_t i = 0; i < e_.size(); ++i) {
    if (seen_[i] == size) continue;
    if (seen_[i] != 0) {  // an entry read since some of the moves: the rest one by one
      settleFrom(i);
      continue;
    }
    const double x = e_[i].start;
    const auto pc = std::lower_bound(map.begin(), map.end(), x, [](const Piece& a, double v) { return a.hi < v; });
    e_[i].start = pc->fixed ? pc->v : x + pc->v;
  }
  moves_.clear();
  seen_.assign(e_.size(), 0);
}

std::vector<ParaEntry>& ParaIndex::all() {
  settleAll();
  return e_;
}

const std::vector<ParaEntry>& ParaIndex::all() const {
  settleAll();
  return e_;
}

}  // namespace mh
