#include "commands/installed_glyphs.h"

#include "platform/fonts.h"
#include "unicode/convert.h"

#include <vector>

namespace mh {

char32_t InstalledGlyphs::character(const int* elements, int n, const Origins* origins) {
  const GText expression = expressionText(std::vector<Element>(elements, elements + n));
  // What it was read, pasted or typed as first; the document's origins grow, so they are asked
  // each time. Every other answer holds for good and is kept.
  if (origins) {
    if (auto it = origins->find(expression); it != origins->end()) return it->second.size() == 1 ? it->second[0] : 0;
  }
  if (auto it = characters_.find(expression); it != characters_.end()) return it->second;
  const UnicodeForm form = composer_.unicodeForm(expression, nullptr);
  const char32_t c = form.character && form.text.size() == 1 ? form.text[0] : 0;
  characters_.emplace(expression, c);
  return c;
}

bool InstalledGlyphs::draw(const LayoutState& l, Surface& file, const Origins* origins) {
  if (l.zgnum <= 0) return false;
  const char32_t c = character(l.hzlist.data(), l.zgnum, origins);
  if (!c) return false;
  const std::string family = installedFamilyFor(c, file.fontName());
  if (family.empty()) return false;
  const double x = file.penX, y = file.penY;
  file.penX = l.curx;
  file.penY = l.cury;
  file.printCharacter(c, family);
  file.penX = x;
  file.penY = y;
  return true;
}

}  // namespace mh
