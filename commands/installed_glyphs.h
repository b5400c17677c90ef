// Composed characters drawn with an installed font's glyph where a font holds the character they
// stand for: the character they were read, pasted or typed as, the one whose placeholder they
// are, or the one whose composition or description they match. Only where no installed font
// holds it is a character composed from its parts. Nothing of the layout changes either way: the
// glyph is drawn in the composed character's own cell.
#pragma once
#include "document/layout.h"
#include "unicode/filetext.h"

#include <map>

namespace mh {

class InstalledGlyphs {
 public:
  explicit InstalledGlyphs(Composer& composer) : composer_(composer) {}

  // The character the composed character of elements stands for, or 0 (none, or only a
  // description). Kept per expression.
  char32_t character(const int* elements, int n, const Origins* origins);

  // Draws the composed character the layout hands over (hzlist at curx, cury) with the glyph of
  // an installed font in file's font style, leaving the pen where it was. False when its
  // character is unknown or no installed font holds it: the caller composes it.
  bool draw(const LayoutState& l, Surface& file, const Origins* origins);

 private:
  Composer& composer_;
  std::map<GText, char32_t> characters_;
};

}  // namespace mh
