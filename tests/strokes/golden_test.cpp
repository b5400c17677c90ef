// The golden outline table: descriptor -> slots, for a wide set of descriptors of every kind.
// Its diff shows exactly which slots a change moved. Regenerate it only on purpose, and read the
// diff:  MOHENG_REGENERATE_GOLDEN=1 strokes_test --gtest_filter='GoldenOutlines.*'
#include "strokes/outline.h"

#include "../support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mh {
namespace {

const std::string kGoldenPath = std::string(MOHENG_TEST_DIR) + "/outlines.golden";

// One line per descriptor: the descriptor, a tab, the last slot written, a tab, the slots 0 to
// last as "x,y" separated by blanks. Lines starting with '#' followed by a blank are comments.
std::string describe(const Outline& o) {
  std::ostringstream s;
  s << o.last << '\t';
  for (int i = 0; i <= o.last; ++i) s << (i ? " " : "") << o.vertex[i].x << ',' << o.vertex[i].y;
  return s.str();
}

TEST(GoldenOutlines, EveryDescriptorBuildsItsRecordedSlots) {
  const int checked = testing::checkGoldenTable(kGoldenPath, [](const std::string& descriptor) {
    return describe(buildOutline(descriptor));
  });
  EXPECT_GT(checked, 100);
}

// Every slot after the last one written stays (0, 0).
TEST(GoldenOutlines, SlotsAfterTheLastStayAtTheOrigin) {
  std::ifstream in(kGoldenPath);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.rfind("# ", 0) == 0) continue;
    const Outline o = buildOutline(line.substr(0, line.find('\t')));
    for (int i = o.last + 1; i < kSlotCount; ++i) {
      ASSERT_EQ(o.vertex[i].x, 0) << line.substr(0, line.find('\t')) << " slot " << i;
      ASSERT_EQ(o.vertex[i].y, 0) << line.substr(0, line.find('\t')) << " slot " << i;
    }
  }
}

}  // namespace
}  // namespace mh
