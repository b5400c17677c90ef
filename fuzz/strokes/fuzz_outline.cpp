// Fuzz target: outline construction over arbitrary descriptor text. Every input is read twice,
// as single-byte characters and as 16-bit codes. Construction must stay inside the vertex list
// (no refused write, last slot at most 278), close on slot 0, and leave the slots after the last
// one at the origin. Sanitizers catch everything else.
#include "strokes/outline.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(const mh::Outline& o) {
  if (o.refused != 0 || o.last > 278 || o.last < -1) std::abort();
  if (o.last >= 0 && (o.vertex[o.last].x != o.vertex[0].x || o.vertex[o.last].y != o.vertex[0].y))
    std::abort();
  for (int i = o.last + 1; i < mh::kSlotCount; ++i)
    if (o.vertex[i].x != 0 || o.vertex[i].y != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  check(mh::buildOutline(std::string_view(reinterpret_cast<const char*>(data), size)));
  mh::GText codes;
  codes.reserve(size / 2);
  for (std::size_t i = 0; i + 1 < size; i += 2)
    codes.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  check(mh::buildOutline(codes));
  return 0;
}
