// The page as text, as the user reads it: one row per line the layout drew, "|" where the caret
// stands with nothing selected, "[" and "]" around the selection. A composed character is written
// as ◆…◆ with its element characters (a component as 【#n】), size and font marks as ◆3, ◆B, and
// a paragraph break as nothing (its line simply ends). Editing tests compare it with what the
// user should see:
//   EXPECT_EQ(pageText(doc, lay), "ab|c\ndef");
#pragma once
#include "compose/expression.h"
#include "document/layout.h"

#include <string>

namespace mh::test {

inline std::string pageText(const DocumentState& doc, const LayoutState& lay) {
  const GText& t = doc.doctext;
  const bool selection = doc.selstart != doc.selend;
  const int selFirst = std::min(doc.selstart, doc.selend), selLast = std::max(doc.selstart, doc.selend);
  std::string out;
  auto marksAt = [&](int p) {
    if (!selection && p == doc.selstart) out += "|";
    if (selection && p == selLast) out += "]";
    if (selection && p == selFirst) out += "[";
  };
  bool firstLine = true;
  for (const DrawnLine& line : lay.drawn.lines) {
    if (!firstLine) out += "\n";
    firstLine = false;
    int p = line.first;
    while (p < line.end) {
      marksAt(p);
      const Code c = t[static_cast<size_t>(p - 1)];
      if (c == CR || c == LF) {
        ++p;
        continue;
      }
      if (c != kMarker) {
        out += toUtf8(GText(1, c));
        ++p;
        continue;
      }
      if (p < static_cast<int>(t.size()) && isMarkLetter(t[static_cast<size_t>(p)])) {
        out += "◆" + toUtf8(GText(1, t[static_cast<size_t>(p)]));
        p += 2;
        continue;
      }
      out += "◆";
      int q = p + 1;
      for (; q <= static_cast<int>(t.size()) && t[static_cast<size_t>(q - 1)] != kMarker; ++q) {
        const Code e = t[static_cast<size_t>(q - 1)];
        const int n = elementOf(e);
        out += isDoubleByte(e) && n >= 0 ? "【#" + std::to_string(n) + "】" : toUtf8(GText(1, e));
      }
      out += "◆";
      p = q + 1;
    }
    // The caret (or a selection's end) after the line's last character, on the same row.
    if (&line == &lay.drawn.lines.back()) marksAt(line.end);
  }
  return out;
}

}  // namespace mh::test
