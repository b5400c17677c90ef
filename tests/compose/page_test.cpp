// A page of composed characters laid out by dispfile: the cell cache changes no pixel of it.
#include "compose_fixture.h"

#include "compose/form.h"
#include "document/document.h"
#include "document/layout.h"
#include "strokes/txdrw.h"

#include <gtest/gtest.h>

namespace mh {
namespace {

// Components, shapes, formulas, characters and groups, at two size steps (so at fractional
// positions and two scales), each composed character two to four cells.
GText pageText() {
  const char* shapes[] = {"@5", "!3462", "$52", "#521", "&3"};
  const char* formulas[] = {"a[bc]", "ab{c}", "[az2b]c", "aA*1", "ab+1c"};
  auto ascii = [](GText& t, const char* s) {
    for (; *s; ++s) t.push_back(static_cast<Code>(*s));
  };
  GText t;
  ascii(t, "\xff" "1");
  t[0] = kMarker;
  for (int i = 0; i < 160; ++i) {
    if (i == 100) {
      t.push_back(kMarker);
      t.push_back(u'3');
    }
    t.push_back(kMarker);
    const int cells = 2 + i % 3;
    for (int j = 0; j < cells; ++j) {
      if (j == 0 && i % 3 == 0) ascii(t, shapes[i % 5]);
      else if (j == 0 && i % 3 == 1) ascii(t, formulas[i % 5]);
      else if (j == 1 && i % 7 == 0) t.push_back(0xC4BE);  // a character cell
      else if (j == 1 && i % 5 == 0) {
        ascii(t, "(");
        t.push_back(componentChar(i % 90));
        t.push_back(componentChar(i % 90 + 1));
        ascii(t, ")");
      } else t.push_back(componentChar((i * 7 + j * 13) % 300));
    }
    t.push_back(kMarker);
  }
  t.push_back(CR);
  t.push_back(LF);
  return t;
}

struct Page {
  std::unique_ptr<Tables> tables = testing::exampleTables();
  std::array<std::unique_ptr<Surface>, 10> zg;
  DocumentState doc;
  LayoutState lay;
  CaretState caret;
  Surface file{1133, 709};
  Surface bghz{600, 600};
  StrokeState strokes;
  ComposeState compose;
  CellCache cache;

  Page() {
    for (int a = 0; a < 10; ++a) {
      zg[a] = std::make_unique<Surface>(640, 640);
      zg[a]->clear();
      for (int c = 0; c < 100; ++c) {
        const RectI w = atlasWindow(c);
        zg[a]->fillRect(RectI{w.x + (a + c) % 9, w.y + 4, 3 + c % 5, 44}, kBlack);
        zg[a]->fillRect(RectI{w.x + 3, w.y + 8 + c % 17, 47, 2 + a % 3}, kBlack);
      }
    }
    for (int n = 0; n < 1001; ++n) testing::setComponent(*tables, n, 1 + n % 6, n % 5 == 0 ? 100 : 0);
    doc.doctext = pageText();
    bghz.setFontSize(72);
    caret.curcol = 1;
  }

  void draw(bool cached) {
    PageCanvas canvas{file, bghz, [&](const LayoutState& l, Surface& f) {
                        Canvases cv{f, bghz, strokes.file0, {}};
                        for (size_t i = 0; i < 10; ++i) cv.zg[i] = zg[i].get();
                        disphz(compose, l.hzlist.data(), l.zgnum, ComposeContext{*tables, cv, cached ? &cache : nullptr},
                               l.curx, l.cury);
                      }};
    file.setFontSize(15);
    dispfile(doc, lay, caret, canvas, 1);
  }
};

TEST(PageOfComposedCharacters, TheCellCacheChangesNoPixel) {
  // The toolkit's text rendering settles after the first page of a process: a character printed
  // in the very first layout can differ by one grey level from the same character printed later,
  // cache or no cache. One page drawn first takes that out of the comparison.
  Page().draw(false);
  Page plain, cached;
  plain.draw(false);
  cached.draw(true);
  const size_t entries = cached.cache.size();
  EXPECT_GT(entries, 100u);
  cached.draw(true);  // a redraw from the cache alone
  EXPECT_EQ(cached.cache.size(), entries);
  int differ = 0, inked = 0;
  for (int y = 0; y < 709; ++y)
    for (int x = 0; x < 1133; ++x) {
      differ += plain.file.pixel(x, y) != cached.file.pixel(x, y);
      inked += plain.file.pixel(x, y) != kWhite;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(inked, 20000);
}

}  // namespace
}  // namespace mh
