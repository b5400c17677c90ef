// Characters outside GBK arriving as themselves (typed, committed by the input method, pasted
// into Text1) become composed characters in the document.
#include "app/form1.h"

#include "document/entry.h"
#include "unicode/convert.h"

#include <QStatusBar>

namespace mh {

bool Form1::insertComposed(const std::string& utf8text) {
  const UnicodeData& data = unicodeData(basedir);
  const ComposedText t = composeText(utf32(utf8text), data, tables);
  if (!t.refused.empty() || t.text.empty()) return false;
  Editor ed = editor();
  if (!documentReady(ed)) return true;  // no document to take it: nothing to refuse either
  entertext(ed, trimSpaces(t.text));
  files.origins.insert(t.origins.begin(), t.origins.end());
  std::string msg = "已自动组字 " + std::to_string(t.composed) + " 个";
  if (!data.error.empty()) msg += "（" + data.error + "）";
  if (!t.placeholders.empty()) {
    msg += "；以下字无法分解，以方框显示：";
    for (char32_t c : t.placeholders) msg += " " + mh::utf8(std::u32string(1, c)) + "（" + codePointName(c) + "）";
  }
  statusBar()->showMessage(QString::fromStdString(msg));
  return true;
}

std::optional<GText> Form1::composedFromPlain(const std::string& utf8text) {
  const UnicodeData& data = unicodeData(basedir);
  const std::u32string all = utf32(utf8text);
  // Line by line: every line break of the text becomes a paragraph break.
  GText out;
  int composed = 0;
  std::vector<char32_t> placeholders;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find_first_of(U"\r\n", start);
    if (end == std::u32string::npos) end = all.size();
    const ComposedText t = composeText(std::u32string_view(all).substr(start, end - start), data, tables);
    if (!t.refused.empty()) return std::nullopt;
    if (t.text.find(Code{0}) != GText::npos) return std::nullopt;
    out += t.text;
    files.origins.insert(t.origins.begin(), t.origins.end());
    composed += t.composed;
    placeholders.insert(placeholders.end(), t.placeholders.begin(), t.placeholders.end());
    if (end == all.size()) break;
    out += GText{CR, LF};
    start = end + (all[end] == U'\r' && end + 1 < all.size() && all[end + 1] == U'\n' ? 2 : 1);
  }
  if (composed > 0) {
    std::string msg = "已自动组字 " + std::to_string(composed) + " 个";
    if (!placeholders.empty()) {
      msg += "；以下字无法分解，以方框显示：";
      for (char32_t c : placeholders) msg += " " + mh::utf8(std::u32string(1, c)) + "（" + codePointName(c) + "）";
    }
    statusBar()->showMessage(QString::fromStdString(msg));
  }
  return out;
}

}  // namespace mh
