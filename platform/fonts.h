// The installed fonts beyond the document format's four names.
#pragma once
#include "gbk.h"

#include <string>

namespace mh {

// The installed family that holds the character c, for text set in the document font `style`:
// one of the families that stand for style when one of them holds it, else the first by name of
// the others that do; empty when no installed font holds c. Asked of the system's font
// configuration once per character and style.
std::string installedFamilyFor(char32_t c, const GText& style);

}  // namespace mh
