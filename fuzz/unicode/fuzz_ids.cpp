// Fuzz target: text as it arrives from the Unicode edges (typed, pasted, typed into the insert-
// character dialog) through the conversion to composition expressions over the shipped table:
// read as a character, code point or description, and as text to insert. Whatever composes must
// fit the composition's room, read back as its own elements, place, and describe itself.
#include "compose/grid.h"
#include "document/document.h"
#include "unicode/convert.h"
#include "unicode/describe.h"
#include "unicode/filetext.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const mh::Tables& tables() {
  static const mh::Tables t = [] {
    mh::Tables x;
    if (mh::loadTables(MOHENG_DATA_DIR, x)) std::abort();
    return x;
  }();
  return t;
}

void check(bool ok) {
  if (!ok) std::abort();
}

void checkComposition(const mh::Composition& c) {
  const auto& data = mh::unicodeData(MOHENG_DATA_DIR);
  check(!c.elements.empty() && c.elements.size() <= static_cast<size_t>(mh::kElementSlots));
  const mh::GText& ex = c.expression;
  check(ex.size() >= 2 && ex.front() == mh::kMarker && ex.back() == mh::kMarker);
  std::vector<mh::Element> back;
  for (size_t i = 1; i + 1 < ex.size(); ++i) back.push_back(static_cast<mh::Element>(mh::elementOf(ex[i])));
  check(back == c.elements);
  mh::ComposeState s;
  s.zgnum = static_cast<int>(c.elements.size());
  std::copy(c.elements.begin(), c.elements.end(), s.zglist.begin());
  mh::composeGrid(s, tables());
  check(!mh::describeElements(c.elements, data.table, tables()).empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::u32string text = mh::utf32(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto& ud = mh::unicodeData(MOHENG_DATA_DIR);
  const mh::ComposeAnswer a = mh::composeInput(text, ud, tables());
  check(a.composition.has_value() != !a.error.empty());
  if (a.composition) checkComposition(*a.composition);
  if (text.size() <= 64) {
    mh::Composer composer(tables(), MOHENG_DATA_DIR);
    const mh::ComposedText t = composer.composeText(text, mh::Composer::Unknown::Refuse);
    check(static_cast<size_t>(t.composed) + t.refused.size() <= text.size());
    for (char32_t c : text)
      if (auto comp = mh::composeCharacter(c, ud, tables())) checkComposition(*comp);
  }
  return 0;
}
