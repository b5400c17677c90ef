#include "convert.h"

#include "document/document.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace mh {
namespace {

constexpr int kMaxDepth = 12;
constexpr int kFineWeight = 24;  // a framed part's least weight
constexpr int kFirstStrokeCell = 950;  // 950..999 are the basic strokes, not parts

// The relation class an enclosing part needs for each enclosure, and the class-9 insets used
// when the part cannot carry that class (a character cell, a group, a component drawn otherwise).
int enclosureClass(char32_t op) {
  switch (op) {
    case U'⿴': return 9;
    case U'⿵': return 4;
    case U'⿶': return 6;
    case U'⿷': return 5;
    case U'⿸': return 2;
    case U'⿹': return 3;
    case U'⿺': return 7;
    default: return -1;
  }
}

// A part held as it stands: an atlas component (>= 0) or a GBK character cell (< -256).
std::optional<Element> heldElement(char32_t c, const DecompTable& table) {
  const int n = table.component(c);
  if (n >= 0 && n < kFirstStrokeCell) return static_cast<Element>(n);
  const Code g = gbkCode(c);
  // Codes A180..A8FE read as components inside an expression: they cannot stand for themselves.
  if (g >= 0x8140 && !(g >= 0xA180 && g <= 0xA8FE)) return static_cast<Element>(g - 65536);
  return std::nullopt;
}

// Expands every leaf that is not held into its description, recording what nothing holds.
IdsNode expand(const IdsNode& n, const DecompTable& table, std::vector<char32_t>& missing, int depth) {
  if (!n.leaf()) {
    IdsNode out{n.op, 0, {}};
    for (const IdsNode& p : n.parts) out.parts.push_back(expand(p, table, missing, depth));
    return out;
  }
  if (heldElement(n.ch, table)) return n;
  const std::u32string_view ids = table.ids(n.ch);
  if (!ids.empty() && depth < kMaxDepth) {
    IdsParse p = parseIds(ids);
    if (p.node) return expand(*p.node, table, missing, depth + 1);
  }
  if (std::find(missing.begin(), missing.end(), n.ch) == missing.end()) missing.push_back(n.ch);
  return n;
}

// ⿳ and ⿲ with nested parts: a run of three as one part and a run of two.
bool across(char32_t op) { return op == U'⿰' || op == U'⿲'; }

struct Cell {
  std::vector<Element> body;  // a leaf's element, or a row's contents (without brackets)
  bool group = false;
  int weight = 0;
  Element element = 0;        // the leaf's element
};

class Emitter {
 public:
  Emitter(const Tables& t, const DecompTable& table, const Shares* shares) : t_(t), table_(table), shares_(shares) {}

  // The node as one cell of its parent's row.
  Cell cell(const IdsNode& n) {
    Cell c;
    if (n.leaf()) {
      c.element = *heldElement(n.ch, table_);
      c.body = {c.element};
      c.weight = c.element >= 0 ? t_.zgdata[static_cast<size_t>(c.element)].bhs : 9;
      return c;
    }
    c.group = true;
    c.weight = row(n, c.body);
    return c;
  }

  // The node's parts into one row; returns the row's total weight.
  int row(const IdsNode& n, std::vector<Element>& out) {
    if (across(n.op)) return across_(n, out);
    if (n.op == U'⿳') {
      IdsNode rest{U'⿱', 0, {n.parts[1], n.parts[2]}};
      const double a = shareOf(true, 3, n.parts, 0);
      const double b = shareOf(true, 3, n.parts, 1), c = shareOf(true, 3, n.parts, 2);
      return down_(n.parts[0], rest, a, b / std::max(1e-6, b + c), out);
    }
    if (n.op == U'⿱') return down_(n.parts[0], n.parts[1], shareOf(true, 2, n.parts, 0), -1, out);
    // A frame of two parts side by side around the top right (士冖一 and 殳 of 穀 around 禾):
    // the enclosed part stands under the left one, beside the right one, as the font draws it.
    if (n.op == U'⿹' && n.parts[0].op == U'⿰' && n.parts[0].parts.size() == 2) {
      const IdsNode& frame = n.parts[0];
      IdsNode left{U'⿱', 0, {frame.parts[0], n.parts[1]}};
      return across_(IdsNode{U'⿰', 0, {left, frame.parts[1]}}, out);
    }
    return enclose_(n, out);
  }

 private:
  // Learned share of part pos of a run of n parts; 1/n without shares.
  double shareOf(bool vertical, int count, const std::vector<IdsNode>& parts, int pos) {
    const double even = 1.0 / count;
    if (!shares_) return even;
    auto learned = [&](int p) -> std::optional<double> {
      const IdsNode& x = parts[static_cast<size_t>(p)];
      if (x.leaf()) {
        if (auto s = shares_->share(vertical, count, p, x.ch)) return s;
      }
      return shares_->share(vertical, count, p, 0);
    };
    if (count == 2) {
      // The first part's share seen from both sides.
      const auto first = learned(0), second = learned(1);
      double s = 0;
      int k = 0;
      if (first) { s += *first; ++k; }
      if (second) { s += 1 - *second; ++k; }
      const double v = k ? s / k : even;
      return pos == 0 ? v : 1 - v;
    }
    double total = 0, mine = even;
    for (int p = 0; p < count; ++p) {
      const double v = learned(p).value_or(even);
      total += v;
      if (p == pos) mine = v;
    }
    return total > 0 ? mine / total : even;
  }

  // Writes cell c with weight raised to w (a blank of the difference that takes no room first).
  void put(const Cell& c, int w, std::vector<Element>& out) {
    const int pad = std::max(0, w - c.weight);
    if (!c.group && pad == 0) {
      out.push_back(c.element);
      return;
    }
    out.push_back(kOpen);
    if (pad > 0) {
      out.push_back(kBlank);
      for (char d : std::to_string(pad)) out.push_back(digitElement(d - '0'));
      out.push_back(kEnclose);
    }
    out.insert(out.end(), c.body.begin(), c.body.end());
    out.push_back(kClose);
  }

  // A part placed across its row where its ink lies in real glyphs: blanks before and after it
  // (shape cells, which may overlap), in a group. rowDown: the row runs down (⿱), so the part is
  // placed across the width; else across the height.
  Cell framed(const Cell& c, bool rowDown, double s, double e) {
    if (!(s > 0.05 || e < 0.95) || e - s < 0.2) return c;
    // The first blank's relation starts the part at 80 % (20, side by side) or 75 % (125,
    // stacked, the blank's own) of the blank's length.
    const double overlap = rowDown ? 0.8 : 0.75;
    const double t = std::min(0.9, s / overlap);
    // The blanks' weights are whole numbers: a light part is first given weight enough for
    // them to place it to within a few per cent.
    Cell part = c;
    if (c.weight < kFineWeight) {
      std::vector<Element> padded;
      put(c, kFineWeight, padded);
      part = Cell{};
      part.group = true;
      part.body.assign(padded.begin() + 1, padded.end() - 1);  // without its brackets
      part.weight = kFineWeight;
    }
    const double wp = part.weight;
    const double after = wp * (1 - e) / (e - s);
    const double before = t * (wp + after) / (1 - t);
    const int b = static_cast<int>(std::lround(before)), a = static_cast<int>(std::lround(after));
    Cell out;
    out.group = true;
    auto blank = [&](int k) {
      out.body.push_back(kBlank);
      for (char d : std::to_string(k)) out.body.push_back(digitElement(d - '0'));
    };
    blank(b);
    if (rowDown) out.body.push_back(kBeside);
    if (part.group) {
      out.body.push_back(kOpen);
      out.body.insert(out.body.end(), part.body.begin(), part.body.end());
      out.body.push_back(kClose);
    } else {
      out.body.push_back(part.element);
    }
    const int want = rowDown ? 0 : 1;
    if (part.group || part.element < 0 || jg(part) / 100 != want || (rowDown && jg(part) != 0))
      out.body.push_back(rowDown ? kBeside : kAbove);
    if (a > 0) blank(a);
    out.weight = part.weight + b + a;
    return out;
  }

  // The learned shape of a part that is one character, if any.
  std::optional<PartShape> shapeOf(bool vertical, int count, const IdsNode& part, int pos) {
    if (!shares_ || !part.leaf()) return std::nullopt;
    return shares_->shape(vertical, count, pos, part.ch);
  }

  bool bareComponent(const Cell& c, int w) const { return !c.group && c.element >= 0 && w <= c.weight; }
  int jg(const Cell& c) const { return t_.zgdata[static_cast<size_t>(c.element)].jg; }

  int across_(const IdsNode& n, std::vector<Element>& out) {
    const int count = static_cast<int>(n.parts.size());
    std::vector<Cell> cells;
    for (int i = 0; i < count; ++i) {
      Cell c = cell(n.parts[static_cast<size_t>(i)]);
      if (auto sh = shapeOf(false, count, n.parts[static_cast<size_t>(i)], i)) c = framed(c, false, sh->start, sh->end);
      cells.push_back(std::move(c));
    }
    std::vector<int> w(cells.size());
    if (!shares_) {
      for (size_t i = 0; i < cells.size(); ++i) w[i] = cells[i].weight;
    } else {
      // Scale the shares so that no part falls below its own weight.
      double scale = 60;
      std::vector<double> s(cells.size());
      for (int i = 0; i < count; ++i) {
        s[static_cast<size_t>(i)] = std::max(0.05, shareOf(false, count, n.parts, i));
        scale = std::max(scale, cells[static_cast<size_t>(i)].weight / s[static_cast<size_t>(i)]);
      }
      for (size_t i = 0; i < cells.size(); ++i)
        w[i] = std::max(cells[i].weight, static_cast<int>(std::lround(s[i] * scale)));
    }
    int total = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      put(cells[i], w[i], out);
      if (i + 1 < cells.size() && bareComponent(cells[i], w[i]) && jg(cells[i]) != 0) out.push_back(kBeside);
      total += std::max(w[i], cells[i].weight);
    }
    return total;
  }

  // top above bottom; a is the top's share of the height. first3 >= 0 marks a run of three
  // folded into top and a nested pair whose top takes first3 of the rest.
  int down_(const IdsNode& topNode, const IdsNode& bottomNode, double a, double first3, std::vector<Element>& out) {
    const int count = first3 >= 0 ? 3 : 2;
    Cell top = cell(topNode);
    if (auto sh = shapeOf(true, count, topNode, 0)) top = framed(top, true, sh->start, sh->end);
    Cell bottom;
    if (first3 >= 0) {
      // The pair below as a group of its own, with its own share.
      bottom.group = true;
      bottom.weight = down_(bottomNode.parts[0], bottomNode.parts[1], first3, -1, bottom.body);
    } else {
      bottom = cell(bottomNode);
      if (auto sh = shapeOf(true, count, bottomNode, 1)) bottom = framed(bottom, true, sh->start, sh->end);
    }
    if (!shares_) {
      put(top, top.weight, out);
      if (!(bareComponent(top, top.weight) && jg(top) == 100)) out.push_back(kAbove);
      put(bottom, bottom.weight, out);
      return top.weight + bottom.weight;
    }
    a = std::clamp(a, 0.1, 0.9);
    // A component whose own relation stacks it needs no help when the bottom can be padded.
    if (bareComponent(top, top.weight) && jg(top) == 100) {
      const int wb = static_cast<int>(std::lround(top.weight * (1 - a) / a));
      if (wb >= bottom.weight) {
        put(top, top.weight, out);
        put(bottom, wb, out);
        return top.weight + wb;
      }
    }
    // Relation 120 lets the bottom start at 80 % of the top's height. Parts of real glyphs reach
    // into each other's rows: measured against the font, this overlap scores better than rows
    // that merely meet (a blank of relation 125 between them could close the gap).
    const double wb = std::max({static_cast<double>(bottom.weight), top.weight * (1 - a) / a, 40.0});
    const int wt = std::max(top.weight, static_cast<int>(std::lround(a * wb / (1 - a))));
    const int wbi = static_cast<int>(std::lround(wb));
    put(top, wt, out);
    out.push_back(kAbove);
    put(bottom, wbi, out);
    return wt + wbi;
  }

  int enclose_(const IdsNode& n, std::vector<Element>& out) {
    Cell outer = cell(n.parts[0]);
    Cell inner = cell(n.parts[1]);
    put(outer, outer.weight, out);
    const int weight = outer.weight + inner.weight;
    const int want = enclosureClass(n.op);
    if (n.op == U'⿻') {
      out.push_back(kEnclose);  // 900: both take the whole box
    } else if (n.op == U'⿹' && !n.parts[0].leaf()) {
      // A top-right frame built of parts (the strokes of 岛 and 乌, 一 and 弋 of 武) overlays its
      // enclosed part, which stands in the bottom left: where the hollows learned for the top-right
      // frames 气, 勹, 𢦏, ㇆ and 戊 lie (medians x 0 .. 0.7, y 0.4 .. 1).
      out.push_back(kEnclose);
      inner = framed(framed(inner, true, 0.0, 0.7), false, 0.4, 1.0);
    } else if (!(bareComponent(outer, outer.weight) && jg(outer) / 100 == want)) {
      out.push_back(kEnclose);  // 922: a fifth of the width and of the height on every side
      out.push_back(digitElement(2));
      out.push_back(digitElement(2));
    }
    put(inner, inner.weight, out);
    return weight;
  }

  const Tables& t_;
  const DecompTable& table_;
  const Shares* shares_;
};

// Does the list fit the composition's room: 101 elements, 20 groups, 20 cells in a row?
bool fits(const std::vector<Element>& e) {
  if (e.size() > static_cast<size_t>(kElementSlots)) return false;
  int groups = 0;
  std::vector<int> items{0};
  for (size_t i = 0; i < e.size(); ++i) {
    const Element x = e[i];
    if (x == kOpen) {
      ++groups;
      ++items.back();
      items.push_back(0);
    } else if (x == kClose) {
      items.pop_back();
    } else if (x >= 0 || x < -256 || x == kBlank) {
      ++items.back();
    }
    if (items.back() > kHzCols - 1) return false;
  }
  return groups <= kHzRows - 1;
}

Composition placeholder(char32_t c, std::vector<char32_t> missing, const DecompTable& table, const Tables& t) {
  Composition out;
  out.placeholder = true;
  out.missing = std::move(missing);
  out.ids = std::u32string(1, c);
  // A box with the code point inside, in two stacked rows of numerals.
  const std::string digits = std::to_string(static_cast<unsigned long>(c));
  auto numeral = [&](char d) { return static_cast<Element>(gbkCode(kNumerals[d - '0']) - 65536); };
  std::vector<Element>& e = out.elements;
  if (auto box = heldElement(U'囗', table); box && *box >= 0) {
    e.push_back(*box);
    if (t.zgdata[static_cast<size_t>(*box)].jg / 100 != 9) e.insert(e.end(), {kEnclose, digitElement(2), digitElement(2)});
  } else {
    e.insert(e.end(), {static_cast<Element>(gbkCode(U'口') - 65536), kEnclose, digitElement(2), digitElement(2)});
  }
  const size_t half = (digits.size() + 1) / 2;
  e.push_back(kOpen);
  e.push_back(kOpen);
  for (size_t i = 0; i < half; ++i) e.push_back(numeral(digits[i]));
  e.insert(e.end(), {kClose, kAbove, kOpen});
  for (size_t i = half; i < digits.size(); ++i) e.push_back(numeral(digits[i]));
  e.insert(e.end(), {kClose, kClose});
  out.expression = expressionText(e);
  return out;
}

// The elements of a resolved description: learned if asked for, else (or when that does not fit
// the composition's room) plain. Empty when neither fits.
std::optional<Composition> finish(const IdsNode& root, const UnicodeData& data, const Tables& t, Shaping shaping) {
  Composition out;
  out.ids = writeIds(root);
  for (Shaping s : {shaping, Shaping::Plain}) {
    Emitter em(t, data.table, s == Shaping::Learned && !data.shares.empty() ? &data.shares : nullptr);
    std::vector<Element> e;
    if (root.leaf()) e = em.cell(root).body;
    else em.row(root, e);
    if (fits(e)) {
      out.elements = std::move(e);
      out.expression = expressionText(out.elements);
      return out;
    }
  }
  return std::nullopt;
}

const char* const kTooBig = "结构太复杂，超出组字式的容量（101 个元素、20 个组）";

}  // namespace

Code gbkCode(char32_t c) {
  if (c == 0 || c >= 0x10000) return 0;  // GBK holds nothing outside the basic plane
  return codeOf(c);
}

GText expressionText(const std::vector<Element>& elements) {
  GText body;
  for (Element v : elements) {
    if (v <= -257) body.push_back(static_cast<Code>(v + 65536));
    else if (v < 0 && v > -256) body.push_back(static_cast<Code>(-v));
    else if (v >= 0 && v < kFirstStrokeCell) body.push_back(componentChar(v));
  }
  GText expr(1, kMarker);
  if (!body.empty() && isMarkLetter(body[0])) expr += u' ';
  return expr + body + GText(1, kMarker);
}

std::optional<Composition> composeCharacter(char32_t c, const UnicodeData& data, const Tables& tables, Shaping shaping) {
  if (!isIdeograph(c)) return std::nullopt;
  std::vector<char32_t> missing;
  const IdsNode root = expand(IdsNode{0, c, {}}, data.table, missing, 0);
  if (!missing.empty()) return placeholder(c, std::move(missing), data.table, tables);
  if (auto done = finish(root, data, tables, shaping)) return done;
  return placeholder(c, {}, data.table, tables);  // too big to compose: shown, not dropped
}

Composition placeholderFor(char32_t c, const UnicodeData& data, const Tables& tables) {
  return placeholder(c, {}, data.table, tables);
}

char32_t placeholderCharacter(const GText& expression, const UnicodeData& data, const Tables& tables) {
  // The numerals inside the box, read in order, are the code point in decimal.
  unsigned long value = 0;
  int digits = 0;
  for (Code g : expression) {
    for (int d = 0; d < 10; ++d) {
      if (g != gbkCode(kNumerals[d])) continue;
      value = value * 10 + static_cast<unsigned long>(d);
      if (++digits > 7) return 0;
    }
  }
  if (digits == 0 || value == 0 || value > 0x10FFFF) return 0;
  const auto c = static_cast<char32_t>(value);
  return placeholder(c, {}, data.table, tables).expression == expression ? c : 0;
}

ComposeAnswer composeIds(std::u32string_view ids, const UnicodeData& data, const Tables& tables, Shaping shaping) {
  IdsParse p = parseIds(ids);
  if (!p.node) return {std::nullopt, p.error};
  if (p.node->leaf()) {
    if (auto c = composeCharacter(p.node->ch, data, tables, shaping)) return {std::move(c), {}};
    return {std::nullopt, utf8(std::u32string(1, p.node->ch)) + "（" + codePointName(p.node->ch) + "）不是汉字，无法组字"};
  }
  std::vector<char32_t> missing;
  const IdsNode root = expand(*p.node, data.table, missing, 0);
  if (!missing.empty()) {
    std::string names;
    for (char32_t m : missing) names += (names.empty() ? "" : "、") + utf8(std::u32string(1, m)) + "（" + codePointName(m) + "）";
    return {std::nullopt, "部件 " + names + " 无法组成"};
  }
  if (auto done = finish(root, data, tables, shaping)) return {std::move(done), {}};
  return {std::nullopt, kTooBig};
}

ComposeAnswer composeInput(std::u32string_view text, const UnicodeData& data, const Tables& tables, Shaping shaping) {
  std::u32string t(text);
  while (!t.empty() && (t.back() == U' ' || t.back() == 0x3000)) t.pop_back();
  while (!t.empty() && (t.front() == U' ' || t.front() == 0x3000)) t.erase(t.begin());
  // A code point: U+2A6D6, u+2a6d6 or 2A6D6 (four to six hexadecimal digits).
  std::u32string hex = t;
  if (hex.size() > 2 && (hex[0] == U'U' || hex[0] == U'u') && hex[1] == U'+') hex = hex.substr(2);
  const bool isHex = hex.size() >= 4 && hex.size() <= 6 && std::all_of(hex.begin(), hex.end(), [](char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F');
  });
  if (isHex) {
    const char32_t c = static_cast<char32_t>(std::stoul(utf8(hex), nullptr, 16));
    return composeIds(std::u32string(1, c), data, tables, shaping);
  }
  return composeIds(t, data, tables, shaping);
}

std::string charactersList(const std::vector<char32_t>& chars) {
  std::string list;
  for (char32_t c : chars) list += " " + utf8(std::u32string(1, c)) + "（" + codePointName(c) + "）";
  return list;
}

std::string composedReport(const ComposedText& t, const std::string& dataError) {
  std::string msg = "已自动组字 " + std::to_string(t.composed) + " 个";
  if (!dataError.empty()) msg += "（" + dataError + "）";
  if (!t.placeholders.empty()) msg += "；以下字无法分解，以方框显示：" + charactersList(t.placeholders);
  return msg;
}

std::vector<char32_t> charactersWithParts(std::u32string_view parts, const DecompTable& table, size_t limit) {
  std::vector<char32_t> want;
  for (char32_t p : parts)
    if (p != U' ' && p != 0x3000 && !isIdsCharacter(p) && std::find(want.begin(), want.end(), p) == want.end())
      want.push_back(p);
  std::vector<char32_t> out;
  if (want.empty()) return out;
  // contains[p][c]: does c's description hold p, directly or through a listed part?
  std::vector<std::unordered_map<char32_t, bool>> memo(want.size());
  std::function<bool(size_t, char32_t, int)> holds = [&](size_t k, char32_t c, int depth) -> bool {
    auto it = memo[k].find(c);
    if (it != memo[k].end()) return it->second;
    bool found = false;
    if (depth < kMaxDepth)
      for (char32_t x : table.ids(c))
        if (x == want[k] || (!isIdsCharacter(x) && x != c && holds(k, x, depth + 1))) {
          found = true;
          break;
        }
    memo[k][c] = found;
    return found;
  };
  for (char32_t c : table.characters()) {
    bool all = true;
    for (size_t k = 0; k < want.size() && all; ++k) all = holds(k, c, 0);
    if (all) {
      out.push_back(c);
      if (out.size() >= limit) break;
    }
  }
  return out;
}

}  // namespace mh
