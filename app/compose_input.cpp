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
  std::string msg = "已自动组字 " + std::to_string(t.composed) + " 个";
  if (!data.error.empty()) msg += "（" + data.error + "）";
  if (!t.placeholders.empty()) {
    msg += "；以下字无法分解，以方框显示：";
    for (char32_t c : t.placeholders) msg += " " + mh::utf8(std::u32string(1, c)) + "（" + codePointName(c) + "）";
  }
  statusBar()->showMessage(QString::fromStdString(msg));
  return true;
}

}  // namespace mh
