#include "ruler.h"

namespace mh {

namespace {
constexpr int kTwipsPerPixel = 15;
constexpr int kStep = 480;
}  // namespace

void drawRulers(Surface& ruler, Surface& ruler1) {
  ruler.clear();
  for (int t = kStep; t <= 14880; t += kStep) {
    const int x = t / kTwipsPerPixel;
    const int len = (t == 4800 || t == 9600 || t == 14400) ? 240 : 120;
    ruler.line(x, 0, x, len / kTwipsPerPixel - 1);
  }
  ruler1.clear();
  for (int t = kStep; t <= 10080; t += kStep) {
    const int y = t / kTwipsPerPixel;
    const int len = (t % 2400 == 0) ? 240 : 120;
    ruler1.line(0, y, len / kTwipsPerPixel - 1, y);
  }
}

}  // namespace mh
