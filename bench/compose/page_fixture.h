// A synthetic atlas and tables for the composition benchmarks: every component cell holds a
// printed ideograph, every stroke cell a bar, so that scaling does real work.
#pragma once
#include "compose/form.h"
#include "platform/surface.h"
#include "tables/tables.h"

#include <array>
#include <memory>

namespace mh::bench {

struct Atlas {
  std::array<std::unique_ptr<Surface>, 10> zg;
  Tables tables;

  Atlas() {
    const GText glyphs = gbk("口木日月山水火土金石田目心手女子人大小中");
    for (int a = 0; a < 10; ++a) {
      zg[a] = std::make_unique<Surface>(640, 640);
      Surface& p = *zg[a];
      p.clear();
      p.setFontSize(36);
      for (int c = 0; c < 100; ++c) {
        const RectI w = atlasWindow(c);
        if (a == 9 && c >= 50) {
          const int s = c - 50;
          if (s % 2 == 0) p.fillRect(RectI{w.x + 2, w.y + 24, 51, 8}, kBlack);
          else p.fillRect(RectI{w.x + 24, w.y + 2, 8, 52}, kBlack);
        } else {
          p.penX = w.x + 3;
          p.penY = w.y + 3;
          p.print(GText(1, glyphs[static_cast<size_t>((a * 100 + c) % glyphs.size())]));
        }
      }
    }
    for (int i = 0; i < 1001; ++i) {
      auto& z = tables.zgdata[static_cast<size_t>(i)];
      z.zgw = static_cast<std::int16_t>(2 + i % 3);
      z.zgh = static_cast<std::int16_t>(2 + i % 4);
      z.bhs = static_cast<std::int16_t>(2 + i % 9);
      z.jg = static_cast<std::int16_t>(i % 4 == 0 ? 100 : 0);
    }
    for (int s = 0; s < 52; ++s)
      tables.bhdata[static_cast<size_t>(s)] = {static_cast<std::int16_t>(s % 2 ? 1 : 4), static_cast<std::int16_t>(s % 2 ? 4 : 1)};
  }

  std::array<const Surface*, 10> pictures() const {
    std::array<const Surface*, 10> p{};
    for (size_t i = 0; i < 10; ++i) p[i] = zg[i].get();
    return p;
  }
};

}  // namespace mh::bench
