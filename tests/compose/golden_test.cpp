// The golden layout table: stroke formula -> every laid-out entry, for a wide set of formulas.
// Its diff shows exactly which boxes a change moved. Regenerate it only on purpose, and read the
// diff:  MOHENG_REGENERATE_GOLDEN=1 compose_test --gtest_filter='GoldenLayouts.*'
#include "compose/analysis.h"

#include "../support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mh {
namespace {

const std::string kGoldenPath = std::string(MOHENG_TEST_DIR) + "/layouts.golden";

// Strokes of several sizes: stroke s is 1 + s mod 4 wide and 1 + (s div 2) mod 3 high;
// component n is 1 + n mod 5 wide and 1 + n mod 3 high.
const Tables& goldenTables() {
  static const Tables t = [] {
    Tables t;
    for (int s = 0; s < 52; ++s)
      t.bhdata[static_cast<size_t>(s)] = {static_cast<std::int16_t>(1 + s % 4), static_cast<std::int16_t>(1 + (s / 2) % 3)};
    for (int n = 0; n < 1001; ++n) {
      t.zgdata[static_cast<size_t>(n)].zgw = static_cast<std::int16_t>(1 + n % 5);
      t.zgdata[static_cast<size_t>(n)].zgh = static_cast<std::int16_t>(1 + n % 3);
    }
    return t;
  }();
  return t;
}

// The extent, then every level that holds items (level 30 included) as
// "L:kind,flag,x0,x1,y0,y1 ..." with the header first.
std::string describe(const Bhtab& t) {
  std::ostringstream s;
  s << t[30][0].x1 << 'x' << t[30][0].y1;
  for (int level = 0; level <= 30; ++level) {
    if (t[level][0].kind == 0) continue;
    s << '\t' << level << ':';
    for (int p = 0; p <= t[level][0].kind; ++p) {
      const BhEntry& e = t[level][p];
      s << (p ? " " : "") << e.kind << ',' << e.flag << ',' << e.x0 << ',' << e.x1 << ',' << e.y0 << ',' << e.y1;
    }
  }
  return s.str();
}

TEST(GoldenLayouts, EveryFormulaLaysOutItsRecordedBoxes) {
  const int checked = testing::checkGoldenTable(kGoldenPath, [](const std::string& formula) {
    return describe(zganalys(GText(formula.begin(), formula.end()), goldenTables()));
  });
  EXPECT_GT(checked, 50);
}

}  // namespace
}  // namespace mh
