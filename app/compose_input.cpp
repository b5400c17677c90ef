// Characters outside GBK arriving as themselves (typed, committed by the input method, pasted
// into Text1) become composed characters in the document.
#include "app/form1.h"

#include "document/entry.h"
#include "unicode/convert.h"

#include <QStatusBar>

namespace mh {

bool Form1::insertComposed(const std::string& utf8text) {
  const ComposedText t = composer().composeText(utf32(utf8text), Composer::Unknown::Refuse);
  if (!t.refused.empty() || t.text.empty()) return false;
  Editor ed = editor();
  if (!documentReady(ed)) return true;  // no document to take it: nothing to refuse either
  entertext(ed, trimSpaces(t.text));
  files.origins.insert(t.origins.begin(), t.origins.end());
  statusBar()->showMessage(QString::fromStdString(composedReport(t, composer().dataError())));
  return true;
}

std::optional<GText> Form1::composedFromPlain(const std::string& utf8text) {
  // Every line break of the text becomes a paragraph break.
  const ComposedText t = composer().composeText(utf32(utf8text), Composer::Unknown::Refuse);
  if (!t.refused.empty() || t.text.find(Code{0}) != GText::npos) return std::nullopt;
  files.origins.insert(t.origins.begin(), t.origins.end());
  if (t.composed > 0) statusBar()->showMessage(QString::fromStdString(composedReport(t, composer().dataError())));
  return t.text;
}

}  // namespace mh
