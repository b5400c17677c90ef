#include "document/clipboard.h"

#include "compose/expression.h"

namespace mh {

const GText& composedOpen() {
  static const GText s = gbk("〖");
  return s;
}
const GText& composedClose() {
  static const GText s = gbk("〗");
  return s;
}

std::string plainTextOf(const GText& t) {
  GText out;
  out.reserve(t.size() + 8);
  const std::size_t n = t.size();
  for (std::size_t i = 0; i < n;) {
    const Code c = t[i];
    if (c == kMarker) {
      if (i + 1 >= n) break;
      const Code next = t[i + 1];
      if (isMarkLetter(next)) {
        i += 2;
        continue;
      }
      std::size_t j = i + 1;
      while (j < n && t[j] != kMarker) ++j;
      out += composedOpen();
      out.append(t, i + 1, j - i - 1);
      out += composedClose();
      i = j + 1;
      continue;
    }
    if (c == CR) {
      out.push_back(LF);
      i += (i + 1 < n && t[i + 1] == LF) ? 2 : 1;
      continue;
    }
    out.push_back(c);
    ++i;
  }
  return toUtf8(out);
}

GText textFromPlain(const std::string& utf8, bool* ok) {
  bool good = true;
  GText g = fromUtf8(utf8, &good);
  if (good && g.find(kMarker) != GText::npos) good = false;
  if (g.find(Code{0}) != GText::npos) good = false;
  if (ok) *ok = good;
  if (!good) return {};
  GText out;
  out.reserve(g.size() + 8);
  for (std::size_t i = 0; i < g.size(); ++i) {
    if (g[i] == CR) {
      out += GText{CR, LF};
      if (i + 1 < g.size() && g[i + 1] == LF) ++i;
    } else if (g[i] == LF) {
      out += GText{CR, LF};
    } else {
      out.push_back(g[i]);
    }
  }
  return out;
}

}  // namespace mh
