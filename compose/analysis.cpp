#include "compose/analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace mh {

namespace {

std::int16_t round16(double v) {
  if (std::isnan(v)) return 0;
  v = std::nearbyint(std::clamp(v, -1e9, 1e9));
  return static_cast<std::int16_t>(std::clamp(v, double(std::numeric_limits<std::int16_t>::min()),
                                              double(std::numeric_limits<std::int16_t>::max())));
}

// A scale factor from a length to another; a zero length keeps the scale 1 (nothing to fit).
double ratio(double to, double from) { return from == 0 ? 1.0 : to / from; }

int itemCount(const BhEntry& header) { return std::clamp<int>(header.kind, 0, kPositions - 1); }

// The item before entry p of a level is in a bracket run; a level header never is (whatever
// its flag holds, it is the parent level or the sub-level count, not a bracket flag).
int flagBefore(const std::array<BhEntry, kPositions>& lv, int p) { return p <= 1 ? 0 : lv[p - 1].flag; }

int digitValue(Code c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

class Analyser {
 public:
  Analyser(AnalysisState& a, const Tables& t, const GText& f) : a_(a), t_(t), f_(f) {}

  void run() {
    const int len = static_cast<int>(f_.size());
    for (i_ = 1; i_ <= len; ++i_) {
      const Code ch = at(i_);
      if (ch == '[') a_.inbracket = 1;
      else if (ch == ']') closeBracket();
      else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Y')) letter(ch);
      else if (ch == '+' || ch == '-' || ch == '*' || ch == '/' || ch == '^') op(ch);
      else if (ch >= '0' && ch <= '9') digit(ch - '0');
      else if (ch == '<') embed();
      else if (ch == '{') open();
      else if (ch == '}') closeBrace();
      header().kind = static_cast<std::int16_t>(a_.curidx);
    }
    while (!opens_.empty()) closeBrace();  // levels left open end with the formula
    header().kind = static_cast<std::int16_t>(a_.curidx);
    finalPass();
  }

 private:
  Code at(int pos) const { return pos >= 1 && pos <= static_cast<int>(f_.size()) ? f_[static_cast<size_t>(pos - 1)] : Code{0}; }
  BhEntry& entry(int level, int p) { return a_.bhtab[static_cast<size_t>(level)][static_cast<size_t>(p)]; }
  BhEntry& header() { return entry(a_.level, 0); }
  BhEntry& cur() { return entry(a_.level, a_.curidx); }
  BhEntry& prev() { return entry(a_.level, a_.curidx - 1); }
  // Entry curidx + 1, which some rules prepare for the next item; none past the last position.
  BhEntry* following() { return a_.curidx + 1 < kPositions ? &entry(a_.level, a_.curidx + 1) : nullptr; }
  bool levelFull() const { return a_.curidx >= kPositions - 1; }

  void closeBracket() {
    a_.unith = cur().y1;
    for (int q = a_.curidx; q >= 1; --q) {
      BhEntry& e = entry(a_.level, q);
      if (e.flag == 0) break;
      e.y1 = round16(a_.unith);
    }
    a_.inbracket = 0;
  }

  void letter(Code ch) {
    int d = 0;
    if (ch == 'z') {
      d = digitValue(at(i_ + 1));
      if (d > 0) ++i_;
      else d = 1;
    }
    if (levelFull()) return;  // no room in the level: the stroke is dropped
    ++a_.curidx;
    BhEntry& c = cur();
    if (ch == 'z') {
      a_.unitw = a_.unith = 1;
      if (a_.inbracket == 1) a_.unitw = d;
      else a_.unith = d;
      c.kind = kBlankKind;
    } else {
      c.kind = static_cast<std::int16_t>(ch >= 'a' ? 2 * (ch - 'a') : 2 * (ch - 'A') + 1);
      const bhrec& b = t_.bhdata[static_cast<size_t>(c.kind)];
      a_.unitw = b.bhw;
      a_.unith = b.bhh;
    }
    c.flag = static_cast<std::int16_t>(a_.inbracket);
    bhwz(a_);
  }

  // Operators and digits act on the current item; before the first item of a level there is
  // none and they do nothing.
  void op(Code ch) {
    a_.nextop = ch;
    if (ch == '^' && a_.curidx > 0) {
      BhEntry& c = cur();
      c.x0 = round16(c.x1 - 1);
      c.y0 = 0;
      c.y1 = 1;
    }
  }

  void digit(int d) {
    const Code op = a_.nextop;
    a_.nextop = 0;
    if (a_.curidx == 0) return;
    BhEntry& c = cur();
    BhEntry* n = following();
    if (op == 0) {
      const int v = std::max(0, c.y0 - d);
      if (n) n->y0 = c.y0;
      c.y0 = round16(v);
    } else if (op == '+' || op == '-') {
      const int v = std::max(0, op == '+' ? c.x0 + d : c.x0 - d);
      if (n) n->x0 = c.x0;
      c.x0 = round16(v);
    } else if (op == '*') {
      const int v = std::max(0, c.y0 - d);
      c.y0 = round16(v);
      c.y1 = prev().y1;
      if (n) {
        n->y0 = c.y0;
        n->y1 = c.y1;
      }
      if (c.kind <= -31) {
        const int k = -c.kind - 30;
        if (k >= 1 && k < kPositions) entry(kComponentLevel, k).y0 = c.y0;
      } else if (c.kind < 0) {
        fitVertically(-c.kind, c);
      }
    }
  }

  void fitVertically(int s, const BhEntry& c) {
    if (s < 1 || s >= kComponentLevel) return;
    const BhEntry hs = entry(s, 0);
    const double f = ratio(c.y1 - c.y0, hs.y1 - hs.y0);
    for (int m = itemCount(hs); m >= 0; --m) {
      BhEntry& e = entry(s, m);
      e.y1 = round16(c.y0 + (e.y1 - hs.y0) * f);
      e.y0 = round16(c.y0 + (e.y0 - hs.y0) * f);
    }
  }

  void embed() {
    GText name;
    ++i_;
    if (i_ <= static_cast<int>(f_.size())) {
      name.push_back(at(i_));
      // The name ends at '>' or, without one, at the end of the formula.
      while (i_ < static_cast<int>(f_.size())) {
        ++i_;
        if (at(i_) == '>') break;
        name.push_back(at(i_));
      }
    }
    if (name.empty()) return;  // '<' ends the formula: nothing to embed
    const double v = leadingNumber(name);
    if (!(v >= -0.5 && v < 1000.5)) return;  // no such component
    const int n = static_cast<int>(std::nearbyint(v));
    BhEntry& comps = entry(kComponentLevel, 0);
    if (levelFull() || comps.kind >= kPositions - 1) return;
    ++a_.curidx;
    BhEntry& c = cur();
    c.flag = static_cast<std::int16_t>(a_.inbracket);
    a_.unitw = t_.zgdata[static_cast<size_t>(n)].zgw;
    a_.unith = t_.zgdata[static_cast<size_t>(n)].zgh;
    bhwz(a_);
    const int k = ++comps.kind;
    c.kind = static_cast<std::int16_t>(-(30 + k));
    BhEntry& ce = entry(kComponentLevel, k);
    ce = c;
    ce.kind = static_cast<std::int16_t>(n);
  }

  void open() {
    BhEntry& top = entry(0, 0);
    if (levelFull() || top.flag >= kComponentLevel - 1) {
      opens_.push_back(false);  // no room: the braces are dropped, their items stay here
      return;
    }
    ++a_.curidx;
    header().kind = static_cast<std::int16_t>(a_.curidx);
    BhEntry& c = cur();
    c.flag = static_cast<std::int16_t>(a_.inbracket);
    const int s = ++top.flag;
    a_.sublevel = s;
    c.kind = static_cast<std::int16_t>(-s);
    BhEntry& hs = entry(s, 0);
    hs.flag = static_cast<std::int16_t>(a_.level);
    const BhEntry& pv = prev();
    if (flagBefore(a_.bhtab[static_cast<size_t>(a_.level)], a_.curidx) == 0 || a_.inbracket == 0) {
      hs.x0 = hs.x1 = header().x0;
      hs.y0 = hs.y1 = pv.y1;
    } else {
      hs.x0 = hs.x1 = pv.x1;
      hs.y0 = hs.y1 = c.y0 != 0 ? c.y0 : pv.y0;
    }
    a_.curidx = 0;
    a_.level = s;
    a_.inbracket = 0;
    a_.unitw = a_.unith = 0;
    opens_.push_back(true);
  }

  void closeBrace() {
    if (opens_.empty()) return;  // no open level
    const bool real = opens_.back();
    opens_.pop_back();
    if (real) closeLevel();
  }

  // The extent of a level's items 1..count into its header: the largest x1 and y1, 0 if none.
  void extent(int L, int count) {
    int w = 0, h = 0;
    for (int q = 1; q <= count; ++q) {
      w = std::max<int>(w, entry(L, q).x1);
      h = std::max<int>(h, entry(L, q).y1);
    }
    a_.unitw = w;
    a_.unith = h;
    entry(L, 0).x1 = round16(w);
    entry(L, 0).y1 = round16(h);
  }

  // Stacked items reach the level's right edge; bracket runs are stretched so that their last
  // stroke does, and get a common bottom.
  void stretchRuns(int L, int count, bool final) {
    const int hx0 = entry(L, 0).x0;
    double stretch = 0;
    int grpbottom = 0;
    for (int q = count; q >= 1; --q) {
      BhEntry& e = entry(L, q);
      if (e.flag == 0) {
        e.x1 = round16(a_.unitw);
        stretch = 0;
      } else {
        if (stretch == 0) {
          if (!final || e.x1 > 0) stretch = ratio(a_.unitw - hx0, e.x1 - hx0);
          grpbottom = e.y1;
        }
        e.x0 = round16(hx0 + (e.x0 - hx0) * stretch);
        e.x1 = round16(hx0 + (e.x1 - hx0) * stretch);
        e.y1 = round16(grpbottom);
      }
      if (final && e.kind < 0) finish(e);
    }
  }

  // A reference at its final box: an embedded component takes the box; a sub-level is fitted in.
  void finish(const BhEntry& q) {
    if (q.kind <= -31) {
      const int k = -q.kind - 30;
      if (k < 1 || k >= kPositions) return;
      BhEntry& ce = entry(kComponentLevel, k);
      ce.x0 = q.x0;
      ce.x1 = q.x1;
      ce.y0 = q.y0;
      ce.y1 = q.y1;
      return;
    }
    const int s = -q.kind;
    if (s < 1 || s >= kComponentLevel) return;
    a_.sublevel = s;
    const BhEntry hs = entry(s, 0);
    const double sx = ratio(q.x1 - q.x0, hs.x1 - hs.x0);
    const double sy = ratio(q.y1 - q.y0, hs.y1 - hs.y0);
    for (int m = itemCount(hs); m >= 0; --m) {
      BhEntry& e = entry(s, m);
      e.x0 = round16(q.x0 + (e.x0 - hs.x0) * sx);
      e.x1 = round16(q.x0 + (e.x1 - hs.x0) * sx);
      e.y0 = round16(q.y0 + (e.y0 - hs.y0) * sy);
      e.y1 = round16(q.y0 + (e.y1 - hs.y0) * sy);
    }
  }

  void closeLevel() {
    const int L = a_.level;
    extent(L, a_.curidx);
    stretchRuns(L, a_.curidx, false);
    const BhEntry& hL = entry(L, 0);
    a_.sublevel = L;
    a_.level = std::clamp<int>(hL.flag, 0, kComponentLevel - 1);
    a_.curidx = itemCount(header());
    a_.inbracket = cur().flag;
    a_.unitw -= hL.x0;
    a_.unith -= hL.y0;
    bhwz(a_);
  }

  void finalPass() {
    for (int L = 0; L < kComponentLevel; ++L) {
      const int count = itemCount(entry(L, 0));
      a_.level = L;
      extent(L, count);
      if (count >= 1 && entry(L, count).y1 != 1) entry(L, count).y1 = entry(L, 0).y1;
      stretchRuns(L, count, true);
    }
    a_.level = kComponentLevel;
    entry(kComponentLevel, 0).x1 = entry(0, 0).x1;
    entry(kComponentLevel, 0).y1 = entry(0, 0).y1;
  }

  AnalysisState& a_;
  const Tables& t_;
  const GText& f_;
  int i_ = 1;
  std::vector<bool> opens_;  // one per open '{': true for a sub-level, false for dropped braces
};

}  // namespace

void bhwz(AnalysisState& a) {
  if (a.level < 0 || a.level >= kLevels || a.curidx < 1 || a.curidx >= kPositions) return;
  auto& lv = a.bhtab[static_cast<size_t>(a.level)];
  BhEntry& c = lv[static_cast<size_t>(a.curidx)];
  const BhEntry& pv = lv[static_cast<size_t>(a.curidx - 1)];
  const BhEntry& hd = lv[0];
  const int pvflag = flagBefore(lv, a.curidx);
  if (pvflag == 0 || a.inbracket == 0) {
    if (c.x0 == 0 && pvflag == 0) c.x0 = hd.x0;
    c.y0 = pv.y1;
    c.y1 = round16(c.y0 + a.unith);
    c.x1 = round16(c.x0 + a.unitw);
    if (pvflag == 0 && a.inbracket == 0) {
      if (pv.x1 > c.x1) c.x1 = pv.x1;
    } else {
      c.x0 = hd.x0;
    }
  } else {
    c.x0 = pv.x1;
    if (c.y0 == 0) c.y0 = pv.y0;
    c.x1 = round16(c.x0 + a.unitw);
    if (c.y1 == 0) {
      c.y1 = round16(c.y0 + a.unith);
    } else if (a.curidx + 1 < kPositions) {
      lv[static_cast<size_t>(a.curidx + 1)].y0 = c.y0;
      lv[static_cast<size_t>(a.curidx + 1)].y1 = c.y1;
    }
    if (pv.y1 > c.y1) c.y1 = pv.y1;
  }
}

Bhtab zganalys(const GText& formula, const Tables& tables) {
  AnalysisState a;
  Analyser(a, tables, formula).run();
  return a.bhtab;
}

}  // namespace mh
