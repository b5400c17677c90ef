#include "document/find.h"

#include "compose/expression.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace mh {

namespace {


// kCharacter: the code belongs to a composed character matched by the character it stands for
// (the marker, then the character's high and low sixteen bits), never to its expression.
enum : std::uint8_t { kUnitStart = 1, kUnitEnd = 2, kCharacter = 4 };

// The text as the search sees it: the codes of its units, markers left out, with the position of
// every code in the text and where units begin and end.
struct Keys {
  GText codes;
  std::vector<int> pos;  // 1-based position in the text of each code
  std::vector<std::uint8_t> flags;

  void add(Code c, int p, std::uint8_t f) {
    codes.push_back(c);
    pos.push_back(p);
    flags.push_back(f);
  }
};

// Calls unit(first, last) for every unit of s (0-based, inclusive) and marker(first) for every
// size or font marker (two characters).
template <class Unit, class Marker>
void scanUnits(const GText& s, Unit unit, Marker marker) {
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const Code c = s[i];
    if (c == kMarker) {
      if (i + 1 >= n) {  // a marker at the very end opens nothing
        ++i;
        continue;
      }
      if (isMarkLetter(s[i + 1])) {
        marker(i);
        i += 2;
        continue;
      }
      // A composed character: to its closing marker; without one, to the end.
      std::size_t j = i + 1;
      while (j < n && s[j] != kMarker) ++j;
      if (j >= n) j = n - 1;
      unit(i, j);
      i = j + 1;
      continue;
    }
    if (c == CR && i + 1 < n && s[i + 1] == LF) {
      unit(i, i + 1);
      i += 2;
      continue;
    }
    unit(i, i);
    ++i;
  }
}

Code fold(Code c) { return (c >= u'A' && c <= u'Z') ? static_cast<Code>(c + 32) : c; }

// characters: ask opt.characterOf of composed characters (else every one matches by expression).
Keys keysOf(const GText& s, const FindOptions& opt, bool characters) {
  Keys k;
  k.codes.reserve(s.size());
  k.pos.reserve(s.size());
  k.flags.reserve(s.size());
  std::map<GText, char32_t> known;  // expression -> the character it stands for, asked once each
  scanUnits(
      s,
      [&](std::size_t a, std::size_t b) {
        if (a == b) {
          k.add(opt.matchCase ? s[a] : fold(s[a]), static_cast<int>(a) + 1, kUnitStart | kUnitEnd);
          return;
        }
        if (characters && s[a] == kMarker) {
          const GText e = s.substr(a, b - a + 1);
          auto it = known.find(e);
          if (it == known.end()) it = known.emplace(e, opt.characterOf(e)).first;
          if (const char32_t c = it->second) {
            const int first = static_cast<int>(a) + 1, last = static_cast<int>(b) + 1;
            k.add(kMarker, first, kUnitStart | kCharacter);
            k.add(static_cast<Code>(c >> 16), first, kCharacter);
            k.add(static_cast<Code>(c & 0xFFFF), last, kUnitEnd | kCharacter);
            return;
          }
        }
        // Composed characters and paragraph breaks match exactly, code for code.
        for (std::size_t x = a; x <= b; ++x)
          k.add(s[x], static_cast<int>(x) + 1,
                static_cast<std::uint8_t>((x == a ? kUnitStart : 0) | (x == b ? kUnitEnd : 0)));
      },
      [](std::size_t) {});
  return k;
}

bool anyCharacter(const Keys& k) {
  return std::any_of(k.flags.begin(), k.flags.end(), [](std::uint8_t f) { return f & kCharacter; });
}

std::vector<Hit> hitsOf(const Keys& t, const Keys& n) {
  std::vector<Hit> hits;
  const GText& needle = n.codes;
  const std::size_t m = needle.size();
  if (m == 0) return hits;
  // A character's key and an expression's codes may happen to be the same codes: they match
  // only when each code is of the same kind.
  auto sameKinds = [&](std::size_t k) {
    for (std::size_t i = 0; i < m; ++i)
      if ((t.flags[k + i] & kCharacter) != (n.flags[i] & kCharacter)) return false;
    return true;
  };
  std::size_t from = 0;
  for (;;) {
    const std::size_t k = t.codes.find(needle, from);
    if (k == GText::npos) break;
    if ((t.flags[k] & kUnitStart) && (t.flags[k + m - 1] & kUnitEnd) && sameKinds(k)) {
      hits.push_back(Hit{t.pos[k], t.pos[k + m - 1] + 1});
      from = k + m;
    } else {
      from = k + 1;
    }
  }
  return hits;
}

}  // namespace

std::vector<Hit> findAll(const GText& text, const GText& needle, FindOptions opt) {
  const Keys n = keysOf(needle, opt, static_cast<bool>(opt.characterOf));
  if (n.codes.empty()) return {};
  // The text's composed characters are asked what they stand for only when the needle holds one
  // that stands for a character: a plain search never pays for it.
  return hitsOf(keysOf(text, opt, anyCharacter(n)), n);
}

std::optional<Found> findFrom(const GText& text, const GText& needle, int from, bool forward, bool wrap,
                              FindOptions opt) {
  const std::vector<Hit> hits = findAll(text, needle, opt);
  if (hits.empty()) return std::nullopt;
  if (forward) {
    auto it = std::lower_bound(hits.begin(), hits.end(), from, [](const Hit& h, int p) { return h.start < p; });
    if (it != hits.end()) return Found{*it, false};
    if (wrap) return Found{hits.front(), true};
    return std::nullopt;
  }
  auto it = std::lower_bound(hits.begin(), hits.end(), from, [](const Hit& h, int p) { return h.start < p; });
  if (it != hits.begin()) return Found{*(it - 1), false};
  if (wrap) return Found{hits.back(), true};
  return std::nullopt;
}

GText markersIn(const GText& s) {
  GText out;
  scanUnits(s, [](std::size_t, std::size_t) {}, [&](std::size_t i) { out += s.substr(i, 2); });
  return out;
}

Edit replacementEdit(const GText& text, const Hit& hit, const GText& replacement) {
  Edit e;
  e.pos = hit.start;
  e.removed = text.substr(static_cast<std::size_t>(hit.start - 1), static_cast<std::size_t>(hit.end - hit.start));
  e.inserted = replacement + markersIn(e.removed);
  return e;
}

std::vector<Edit> replaceAll(GText& text, const GText& needle, const GText& replacement, FindOptions opt) {
  const std::vector<Hit> hits = findAll(text, needle, opt);
  std::vector<Edit> edits;
  edits.reserve(hits.size());
  // Built in one pass: the text before each hit, then its replacement.
  GText out;
  out.reserve(text.size());
  int shift = 0;
  std::size_t copied = 0;
  for (const Hit& h : hits) {
    Edit e = replacementEdit(text, h, replacement);
    out.append(text, copied, static_cast<std::size_t>(h.start - 1) - copied);
    out += e.inserted;
    copied = static_cast<std::size_t>(h.end - 1);
    e.pos = h.start + shift;
    shift += static_cast<int>(e.inserted.size()) - static_cast<int>(e.removed.size());
    edits.push_back(std::move(e));
  }
  if (edits.empty()) return edits;
  out.append(text, copied, GText::npos);
  text = std::move(out);
  return edits;
}

}  // namespace mh
