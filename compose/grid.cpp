#include "compose/grid.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace mh {

namespace {

bool isShapeIntroducer(Element e) {
  switch (-e) {
    case '~': case '!': case '@': case '#': case '$': case '%': case '&': case 'Z': return true;
    default: return false;
  }
}

// A character that may follow a shape introducer: codes 48..120 other than : = @ Z.
bool isShapeCharacter(Element e) {
  if (e > -48 || e < -120) return false;
  return e != kAbove && e != kEnclose && e != -'@' && e != -'Z';
}

bool isLetter(Code c) { return (c >= 'A' && c <= 'Y') || (c >= 'a' && c <= 'y'); }

std::int16_t saturate16(long long v) {
  return static_cast<std::int16_t>(std::clamp<long long>(v, std::numeric_limits<std::int16_t>::min(),
                                                         std::numeric_limits<std::int16_t>::max()));
}

// Round to the nearest integer, a half to the even neighbour, kept within 16 bits.
std::int16_t round16(double v) {
  if (std::isnan(v)) return 0;
  return saturate16(static_cast<long long>(std::nearbyint(std::clamp(v, -1e9, 1e9))));
}

GText decimal(int v) {
  GText t;
  for (char ch : std::to_string(v)) t.push_back(static_cast<Code>(ch));
  return t;
}

int parseColumn(const GText& t) {
  // The leading digits, at most 1000; none reads as 0.
  std::string digits;
  for (Code c : t) {
    if (c < '0' || c > '9') break;
    digits.push_back(static_cast<char>(c));
  }
  int v = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
  (void)end;
  if (ec == std::errc::result_out_of_range) return 1000;
  return std::min(v, 1000);
}

// The weight of a blank "Z..." stroke cell: the leading number after the Z, else 9.
std::int16_t blankWeight(const GText& text) {
  if (text.size() <= 1) return 9;
  double v = leadingNumber(text.substr(1));
  if (!(v > 0)) return 0;
  return round16(std::min(v, 32767.0));
}

struct GridReader {
  ComposeState& s;
  const Tables& tables;
  int n = 0;             // elements in use, at most 101
  int row = 0, col = 1;  // the current cell; col may run past 20, where nothing is stored
  int skip = 0;          // depth inside a group that had no room; its elements are dropped
  GText pending;
  bool dropped = false;  // the last item had no room: a modifier after it has nothing to modify

  Element at(int k) const { return k >= 0 && k < n ? s.zglist[static_cast<size_t>(k)] : Element{0}; }

  // The current cell, or null (and the item dropped) when the row is full.
  HzCell* current() {
    dropped = !(col >= 1 && col < kHzCols);
    return dropped ? nullptr : &s.hzgrid[row][col];
  }
  HzCell* previous() { return col - 1 >= 0 && col - 1 < kHzCols ? &s.hzgrid[row][col - 1] : nullptr; }

  void setPreviousRel(std::int16_t rel) {
    if (dropped) return;
    if (HzCell* p = previous()) p->rel = rel;
  }

  void component(Element e) {
    if (e > 1000) {  // no such component: dropped
      dropped = true;
      return;
    }
    if (HzCell* c = current()) {
      const zgrec& z = tables.zgdata[static_cast<size_t>(e)];
      c->kind = CellKind::Component;
      c->code = e;
      c->text = z.zgtext;
      c->weight = z.bhs;
      c->rel = z.jg;
    }
    ++col;
  }

  void equals(int& k) {
    int v = 0, digits = 0;
    while (isDigitElement(at(k + 1))) {
      v = std::min(v * 10 + (-at(k + 1) - '0'), 1000);
      ++digits;
      ++k;
    }
    if (digits == 0 || v == 0) {
      setPreviousRel(900);
    } else {
      if (digits == 1) v *= 10;
      setPreviousRel(static_cast<std::int16_t>(900 + std::min(v, 90)));
    }
    pending.clear();
  }

  void shape(Element e, int& k) {
    pending.assign(1, static_cast<Code>(-e));
    while (isShapeCharacter(at(k + 1))) {
      pending.push_back(static_cast<Code>(-at(k + 1)));
      ++k;
    }
    if (HzCell* c = current()) {
      c->kind = CellKind::Stroke;
      c->code = kStrokeCell;
      c->text = pending;
      c->rel = 125;
      c->weight = pending[0] == 'Z' ? blankWeight(pending) : 9;
    }
    ++col;
    pending.clear();
  }

  void character(Element e) {
    if (HzCell* c = current()) {
      c->kind = CellKind::Character;
      c->code = e;
      c->text = u"hz";
      c->weight = 9;
    }
    ++col;
  }

  void open() {
    HzCell* c = current();
    if (!c || s.lastrow >= kHzRows - 1) {
      skip = 1;  // no room for the group: it is dropped with everything inside
      dropped = true;
      return;
    }
    const int g = ++s.lastrow;
    c->kind = CellKind::Group;
    c->code = static_cast<std::int16_t>(-g);
    HzCell& h = s.hzgrid[g][0];
    h.code = static_cast<std::int16_t>(-row);
    h.text = decimal(col);
    row = g;
    col = 1;
  }

  void close() {
    if (row == 0) return;  // no open group
    dropped = false;
    HzCell& h = s.hzgrid[row][0];
    h.rel = static_cast<std::int16_t>(std::min(col - 1, kHzCols - 1));
    col = parseColumn(h.text);
    row = -h.code;
    ++col;
  }

  void formulaCharacter(Element e, int& k) {
    const Code ch = static_cast<Code>(-e);
    pending.push_back(ch);
    if (isLetter(ch)) s.letters.push_back(ch);
    if (e == kLess && k + 1 < n) {
      ++k;
      pending += decimal(at(k));
    }
    const Element next = at(k + 1);
    const bool complete = next >= -31 || next <= -255 || next == kAbove || next == kBeside ||
                          next == kOpen || next == kClose;
    if (!complete) return;
    if (HzCell* c = current()) {
      c->kind = CellKind::Formula;
      c->code = kFormulaCell;
      c->text = pending;
      c->rel = 100;
      c->weight = saturate16(static_cast<long long>(s.letters.size()));
    }
    ++col;
    pending.clear();
  }

  void read() {
    for (int k = 0; k < n; ++k) {
      const Element e = at(k);
      if (skip > 0) {
        if (e == kOpen) ++skip;
        else if (e == kClose) --skip;
        continue;
      }
      if (e >= 0) component(e);
      else if (e == kBeside) setPreviousRel(20);
      else if (e == kAbove) setPreviousRel(120);
      else if (e == kEnclose) equals(k);
      else if (isShapeIntroducer(e)) shape(e, k);
      else if (e < -256) character(e);
      else if (e == kOpen) open();
      else if (e == kClose) close();
      else formulaCharacter(e, k);
    }
    while (row != 0) close();  // groups left open end with the expression
    s.hzgrid[0][0].rel = static_cast<std::int16_t>(std::min(col - 1, kHzCols - 1));
  }
};

struct Relation {
  int c = 0;     // class
  double v = 0;  // parameter, 0..9.9
  int i = 0;     // integer part of v
  double f = 0;  // fraction of v
};

Relation relation(std::int16_t rel) {
  Relation r;
  r.c = static_cast<int>(std::floor(rel / 100.0));
  r.v = rel / 10.0 - 10.0 * r.c;
  r.i = static_cast<int>(std::floor(r.v));
  r.f = r.v - r.i;
  return r;
}

}  // namespace

void gridStep(ComposeState& s, const Tables& tables) {
  // Only the rows of the previous character can hold anything: no step writes past lastrow.
  for (int r = 0; r <= std::clamp(s.lastrow, 0, kHzRows - 1); ++r) s.hzgrid[r].fill(HzCell{});
  s.lastrow = 0;
  s.letters.clear();
  GridReader r{s, tables, std::clamp(s.zgnum, 0, kElementSlots), 0, 1, 0, {}};
  r.read();
}

void sumWeights(HzGrid& grid, int lastrow) {
  for (int r = std::min(lastrow, kHzRows - 1); r >= 0; --r) {
    HzCell& h = grid[r][0];
    const int count = std::clamp<int>(h.rel, 0, kHzCols - 1);
    long long total = 0;
    for (int k = 1; k <= count; ++k) total += grid[r][k].weight;
    h.weight = saturate16(total);
    if (r > 0) {
      const int parentRow = -h.code, parentCol = parseColumn(h.text);
      if (parentRow >= 0 && parentRow < kHzRows && parentCol >= 1 && parentCol < kHzCols)
        grid[parentRow][parentCol].weight = h.weight;
    }
  }
}

// Placement. Each row has a box: row 0 the whole 600 × 600 character box, a group row the box its
// group's cell got in the parent row. The row's items are placed in order, each from the top-left
// corner of what is left of the box, and each takes the share of it that its weight has of the
// weights not yet placed. An item's relation rel holds a class c = rel div 100 and a parameter
// v = rel / 10 − 10c (0 to 9.9), whose integer part i counts tenths of the width and whose
// fraction f is a share of the height:
//   0  side by side: the item takes its share of the width and the whole height; the box's left
//      edge moves past it (for a shape drawn by txdrw with v > 0, only by 1 − v/10 of it, so the
//      next item overlaps it).
//   1  stacked: the item takes its share of the height and the whole width; the box's top moves
//      below it, less v/10 of it for an overlap.
//   2..7, 9  an enclosing item: it takes the whole box, and the items after it share what its
//      opening leaves, the box shrinking by i tenths of the width and f of the height from
//      2 the left and the top (广, 尸)         3 the right and the top (勹)
//      4 the left, right and top (冂)         5 the left, top and bottom (匚)
//      6 the left, right and bottom (凵)      7 the left and the bottom (辶)
//      9 all four sides (囗); the next item is given the inner box at once.
//   8  encloses the item before it: this item takes the box that item had, and that item moves
//      inside it, i tenths from the left and f of the height up from the bottom.
// A class outside 0..9, and class 8 on a row's first item, are placed as class 0 with no overlap.
// A group's cell hands the box it got to the header of its group's row.
void place(HzGrid& grid, int lastrow) {
  for (int r = 0; r <= std::min(lastrow, kHzRows - 1); ++r) {
    HzCell& h = grid[r][0];
    double boxl = 0, boxt = 0, boxr = kBoxSize, boxb = kBoxSize;
    if (r > 0) boxl = h.left, boxt = h.top, boxr = h.right, boxb = h.bottom;
    double remaining = h.weight;
    const int count = std::clamp<int>(h.rel, 0, kHzCols - 1);
    for (int k = 1; k <= count; ++k) {
      HzCell& cell = grid[r][k];
      Relation rel = relation(cell.rel);
      // A relation class outside 0..9, and an enclosure (class 8) with no cell before it in the
      // row, are placed side by side like class 0 with no overlap.
      if (rel.c < 0 || rel.c > 9 || (rel.c == 8 && k == 1)) rel = Relation{};
      cell.left = round16(boxl);
      cell.top = round16(boxt);
      // The share is kept within 0..1 so that no weight can push a cell outside its row's box.
      const double share = remaining > 0 ? std::clamp(cell.weight / remaining, 0.0, 1.0) : 1.0;
      auto w = [&] { return boxr - boxl; };
      auto hgt = [&] { return boxb - boxt; };
      auto whole = [&] {
        cell.right = round16(boxr);
        cell.bottom = round16(boxb);
      };
      switch (rel.c) {
        case 0: {
          const double step = w() * share;
          cell.right = round16(boxl + step);
          cell.bottom = round16(boxb);
          boxl += (cell.kind == CellKind::Stroke && rel.v > 0) ? step * (1 - rel.v / 10) : step;
          break;
        }
        case 1: {
          const double step = hgt() * share;
          cell.right = round16(boxr);
          cell.bottom = round16(boxt + step);
          boxt += rel.v > 0 ? step * (1 - rel.v / 10) : step;
          break;
        }
        case 2: whole(); boxl += w() * rel.i / 10; boxt += hgt() * rel.f; break;
        case 3: whole(); boxr -= w() * rel.i / 10; boxt += hgt() * rel.f; break;
        case 4:
          whole();
          boxt += hgt() * rel.f;
          boxl += w() * rel.i / 10;
          boxr -= w() * rel.i / 10;
          break;
        case 5: whole(); boxl += w() * rel.i / 10; boxt += hgt() * rel.f; boxb -= hgt() * rel.f; break;
        case 6:
          whole();
          boxl += w() * rel.i / 10;
          boxr -= w() * rel.i / 10;
          boxb -= hgt() * rel.f;
          break;
        case 7: whole(); boxl += w() * rel.i / 10; boxb -= hgt() * rel.f; break;
        case 8: {
          HzCell& p = grid[r][k - 1];
          p.right = round16(boxr);
          p.bottom = round16(boxb);
          cell.right = p.right;
          cell.bottom = p.bottom;
          boxl = p.left;
          boxt = p.top;
          cell.left = round16(boxl);
          cell.top = round16(boxt);
          boxl += w() * rel.i / 10;
          boxb -= hgt() * rel.f;
          p.left = round16(boxl);
          p.bottom = round16(boxb);
          if (p.kind == CellKind::Group) {
            HzCell& ph = grid[-p.code][0];
            ph.left = p.left;
            ph.right = p.right;
            ph.bottom = p.bottom;
          }
          boxl = boxr;
          boxt = boxb;
          break;
        }
        case 9:
          whole();
          boxl += w() * rel.i / 10;
          boxr -= w() * rel.i / 10;
          boxt += hgt() * rel.f;
          boxb -= hgt() * rel.f;
          if (k < kHzCols - 1) {
            grid[r][k + 1].right = round16(boxr);
            grid[r][k + 1].bottom = round16(boxb);
          }
          break;
      }
      if (cell.kind == CellKind::Group) {
        HzCell& gh = grid[-cell.code][0];
        gh.left = cell.left;
        gh.right = cell.right;
        gh.top = cell.top;
        gh.bottom = cell.bottom;
      }
      remaining -= cell.weight;
    }
  }
}

void composeGrid(ComposeState& s, const Tables& tables) {
  gridStep(s, tables);
  sumWeights(s.hzgrid, s.lastrow);
  place(s.hzgrid, s.lastrow);
}

}  // namespace mh
