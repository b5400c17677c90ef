// Fuzz target: element lists through the grid step, weights and placement, and every formula
// cell (and the input read as one formula) through component analysis, over tables that hold
// negative, zero and out-of-range weights, relations and sizes; the input's own layout is then
// painted by zgd.
//
// Input bytes: 0x01..0x7F is that single-byte character element; 0x00 and two more bytes a
// component element 0..1099; 0x80..0xFF and one more byte a 16-bit element as it stands.
#include "../support/fuzz_app.h"
#include "compose/analysis.h"
#include "compose/form.h"
#include "compose/grid.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

const mh::Tables& nastyTables() {
  static const std::unique_ptr<mh::Tables> t = [] {
    auto t = std::make_unique<mh::Tables>();
    for (int i = 0; i < 1001; ++i) {
      auto& z = t->zgdata[static_cast<size_t>(i)];
      z.bhs = static_cast<std::int16_t>(i * 37 % 23 - 3);
      z.jg = static_cast<std::int16_t>(i * 131 % 1300 - 150);
      z.zgw = static_cast<std::int16_t>(i % 7 - 1);
      z.zgh = static_cast<std::int16_t>(i % 5 - 1);
    }
    t->zgdata[999].zgw = 32767;
    t->zgdata[998].zgh = -32768;
    t->zgdata[997].bhs = 32767;
    for (int i = 0; i < 53; ++i)
      t->bhdata[static_cast<size_t>(i)] = {static_cast<std::int16_t>(i % 10), static_cast<std::int16_t>(i * 3 % 10)};
    return t;
  }();
  return *t;
}

void check(bool ok) {
  if (!ok) std::abort();
}

void checkLayout(const mh::Bhtab& t) {
  for (int level = 0; level < mh::kLevels; ++level) check(t[level][0].kind >= 0 && t[level][0].kind <= 30);
  check(t[0][0].flag >= 0 && t[0][0].flag <= 29);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  mh::fuzz::ensureApplication("fuzz_compose");
  static mh::Surface bghz(600, 600);
  static mh::Surface zg9(640, 640);
  static const bool painted = (zg9.fillRect(mh::RectI{0, 320, 640, 320}, mh::kBlack), true);  // solid strokes
  (void)painted;
  const mh::Tables& tables = nastyTables();
  mh::ComposeState s;
  int n = 0;
  mh::GText formula;
  for (size_t i = 0; i < size && n < 130; ++i) {
    const std::uint8_t b = data[i];
    formula.push_back(b);
    mh::Element e;
    if (b >= 0x01 && b <= 0x7F) {
      e = static_cast<mh::Element>(-b);
    } else if (b == 0 && i + 2 < size) {
      e = static_cast<mh::Element>((data[i + 1] << 8 | data[i + 2]) % 1100);
      i += 2;
    } else if (b >= 0x80 && i + 1 < size) {
      e = static_cast<mh::Element>(static_cast<std::uint16_t>(b << 8 | data[i + 1]));
      ++i;
    } else {
      continue;
    }
    if (n < mh::kElementSlots) s.zglist[static_cast<size_t>(n)] = e;
    ++n;
  }
  s.zgnum = n;  // may exceed the list: the grid step reads at most 101
  mh::composeGrid(s, tables);

  check(s.lastrow >= 0 && s.lastrow <= 20);
  for (int r = 0; r <= s.lastrow; ++r) {
    const auto& row = s.hzgrid[r];
    check(row[0].rel >= 0 && row[0].rel <= 20);
    for (int k = 1; k <= row[0].rel; ++k) {
      const mh::HzCell& c = row[k];
      check(c.kind != mh::CellKind::Empty);
      // every box stays inside the character box
      check(c.left >= 0 && c.left <= c.right && c.right <= mh::kBoxSize);
      check(c.top >= 0 && c.top <= c.bottom && c.bottom <= mh::kBoxSize);
      if (c.kind == mh::CellKind::Formula) checkLayout(mh::zganalys(c.text, tables));
    }
  }
  const mh::Bhtab own = mh::zganalys(formula, tables);
  checkLayout(own);
  mh::zgd(own, zg9, bghz);
  return 0;
}
