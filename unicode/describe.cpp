#include "describe.h"

#include "unicode/convert.h"
#include "unicode/ids.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace mh {
namespace {

constexpr char32_t kUnknown = U'〓';

struct Part {
  IdsNode node;
  const HzCell* cell;
};

bool blank(const HzCell& c) { return c.kind == CellKind::Stroke && !c.text.empty() && c.text[0] == u'Z'; }

class Describer {
 public:
  Describer(const ComposeState& s, const DecompTable& table) : s_(s), table_(table) {}

  std::optional<IdsNode> row(int r) {
    std::vector<Part> parts;
    const int count = std::clamp<int>(s_.hzgrid[r][0].rel, 0, kHzCols - 1);
    for (int k = 1; k <= count; ++k) {
      const HzCell& c = s_.hzgrid[r][k];
      if (blank(c) || c.kind == CellKind::Empty) continue;
      if (auto n = leafOrGroup(c)) parts.push_back({std::move(*n), &c});
    }
    return arrange(parts, 0);
  }

 private:
  std::optional<IdsNode> leafOrGroup(const HzCell& c) {
    IdsNode n;
    switch (c.kind) {
      case CellKind::Group:
        return -c.code >= 1 && -c.code <= s_.lastrow ? row(-c.code) : std::nullopt;
      case CellKind::Component: {
        const char32_t ch = table_.componentChar(c.code);
        n.ch = ch ? ch : kUnknown;
        return n;
      }
      case CellKind::Character:
        n.ch = toUnicode(static_cast<Code>(c.code + 65536));
        return n;
      default:
        n.ch = kUnknown;
        return n;
    }
  }

  static IdsNode make(char32_t op, std::vector<IdsNode> kids) { return IdsNode{op, 0, std::move(kids)}; }

  // The parts from index i on, as one node.
  std::optional<IdsNode> arrange(const std::vector<Part>& p, size_t i) {
    if (i >= p.size()) return std::nullopt;
    if (i + 1 == p.size()) return p[i].node;
    // An enclosing part: its relation gives the structure, the rest is inside.
    const int rel = p[i].cell->rel;
    const int cls = rel / 100;
    static const std::map<int, char32_t> kEnclosures{{2, U'⿸'}, {3, U'⿹'}, {4, U'⿵'}, {5, U'⿷'},
                                                     {6, U'⿶'}, {7, U'⿺'}, {9, U'⿴'}};
    if (kEnclosures.count(cls)) {
      auto inner = arrange(p, i + 1);
      return make(rel == 900 ? U'⿻' : kEnclosures.at(cls), {p[i].node, *inner});
    }
    // A run across or down: the next part starts after this one ends, in x or in y.
    const HzCell& a = *p[i].cell;
    const HzCell& b = *p[i + 1].cell;
    const bool across = b.left >= a.right - (a.right - a.left) / 5;
    const bool down = b.top >= a.bottom - (a.bottom - a.top) / 4;
    if (!across && !down) return make(U'⿻', {p[i].node, *arrange(p, i + 1)});
    // Gather the run of parts continuing the same way.
    std::vector<IdsNode> run{p[i].node};
    size_t j = i + 1;
    for (; j < p.size(); ++j) {
      const HzCell& x = *p[j - 1].cell;
      const HzCell& y = *p[j].cell;
      const bool ok = across ? y.left >= x.right - (x.right - x.left) / 5 : y.top >= x.bottom - (x.bottom - x.top) / 4;
      // An enclosing relation encloses what follows; the last part of a row encloses nothing.
      if (!ok || (kEnclosures.count(y.rel / 100) && j + 1 < p.size())) break;
      run.push_back(p[j].node);
    }
    if (j < p.size()) {
      // What follows the run sits over it: read it as one part laid over the run.
      IdsNode rest = *arrange(p, j);
      return make(U'⿻', {fold(across, std::move(run)), std::move(rest)});
    }
    return fold(across, std::move(run));
  }

  static IdsNode fold(bool across, std::vector<IdsNode> run) {
    if (run.size() == 1) return std::move(run[0]);
    if (run.size() == 3) return make(across ? U'⿲' : U'⿳', std::move(run));
    if (run.size() == 2) return make(across ? U'⿰' : U'⿱', std::move(run));
    IdsNode first = std::move(run[0]);
    run.erase(run.begin());
    return make(across ? U'⿰' : U'⿱', {std::move(first), fold(across, std::move(run))});
  }

  const ComposeState& s_;
  const DecompTable& table_;
};

}  // namespace

std::u32string describeElements(const std::vector<Element>& elements, const DecompTable& table, const Tables& tables) {
  ComposeState s;
  s.zgnum = static_cast<int>(std::min<size_t>(elements.size(), kElementSlots));
  std::copy(elements.begin(), elements.begin() + s.zgnum, s.zglist.begin());
  composeGrid(s, tables);
  Describer d(s, table);
  auto n = d.row(0);
  return n ? writeIds(*n) : std::u32string();
}

char32_t ReverseIndex::find(const GText& expression, const UnicodeData& data, const Tables& tables) {
  if (!built_) build(data, tables);
  GText key = expression;
  if (!key.empty() && key.front() == kMarker) key.erase(key.begin());
  if (!key.empty() && key.back() == kMarker) key.pop_back();
  auto it = index_.find(key);
  return it == index_.end() ? 0 : it->second;
}

char32_t ReverseIndex::findDescription(std::u32string_view ids, const UnicodeData& data, const Tables& tables) {
  if (!built_) build(data, tables);
  auto it = byDescription_.find(normalizedIds(ids));
  return it == byDescription_.end() ? 0 : it->second;
}

void ReverseIndex::build(const UnicodeData& data, const Tables& tables) {
  built_ = true;
  for (char32_t c : data.table.characters()) {
    auto comp = composeCharacter(c, data, tables);
    if (!comp || comp->placeholder) continue;
    GText key = comp->expression.substr(1, comp->expression.size() - 2);
    index_.emplace(std::move(key), c);  // the first (lowest) character keeps a shared expression
    if (comp->ids.size() > 1) byDescription_.emplace(normalizedIds(comp->ids), c);
  }
}

namespace {

bool acrossOp(char32_t op) { return op == U'⿰' || op == U'⿲'; }
bool downOp(char32_t op) { return op == U'⿱' || op == U'⿳'; }

// The parts of a run in direction across (or down), nested runs of the same direction opened.
void runParts(const IdsNode& n, bool across, std::vector<IdsNode>& out) {
  if (!n.leaf() && (across ? acrossOp(n.op) : downOp(n.op))) {
    for (const IdsNode& p : n.parts) runParts(p, across, out);
    return;
  }
  out.push_back(n);
}

IdsNode normalized(const IdsNode& n) {
  if (n.leaf()) return n;
  if (acrossOp(n.op) || downOp(n.op)) {
    const bool across = acrossOp(n.op);
    std::vector<IdsNode> parts;
    runParts(n, across, parts);
    for (IdsNode& p : parts) p = normalized(p);
    // Folded from the end: the last two as ⿰, three as ⿲, a longer run as its first part beside
    // the rest.
    std::function<IdsNode(size_t)> fold = [&](size_t i) -> IdsNode {
      const size_t left = parts.size() - i;
      if (left == 1) return parts[i];
      if (left == 3) return IdsNode{across ? U'⿲' : U'⿳', 0, {parts[i], parts[i + 1], parts[i + 2]}};
      if (left == 2) return IdsNode{across ? U'⿰' : U'⿱', 0, {parts[i], parts[i + 1]}};
      return IdsNode{across ? U'⿰' : U'⿱', 0, {parts[i], fold(i + 1)}};
    };
    return fold(0);
  }
  IdsNode out{n.op, 0, {}};
  for (const IdsNode& p : n.parts) out.parts.push_back(normalized(p));
  return out;
}

}  // namespace

std::u32string normalizedIds(std::u32string_view ids) {
  IdsParse p = parseIds(ids);
  if (!p.node) return std::u32string(ids);
  return writeIds(normalized(*p.node));
}

}  // namespace mh
