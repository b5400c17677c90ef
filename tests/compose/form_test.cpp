// Drawing: zgd paints formulas from the stroke cells of the atlas, Form copies every cell into its
// box on the canvas, and the cell cache changes no pixel.
#include "compose_fixture.h"

#include "compose/form.h"

#include <gtest/gtest.h>

namespace mh {
namespace {

using testing::atlasPicture;
using testing::elements;
using testing::exampleTables;
using testing::text;

bool dark(Rgb c) { return (c & 0xFF) < 128; }

TEST(Zgd, OneStrokeFillsTheWhole80By80Square) {
  auto t = exampleTables();
  auto zg9 = atlasPicture({51});  // stroke A
  Surface bghz(600, 600);
  zgd(zganalys(text("A"), *t), *zg9, bghz);
  EXPECT_TRUE(dark(bghz.pixel(0, 0)));
  EXPECT_TRUE(dark(bghz.pixel(79, 79)));
  EXPECT_FALSE(dark(bghz.pixel(80, 40)));
  EXPECT_FALSE(dark(bghz.pixel(40, 80)));
}

TEST(Zgd, StrokesSideBySideShareTheSquare) {
  auto t = exampleTables();
  auto zg9 = atlasPicture({51});  // A black, B (cell 53) white
  Surface bghz(600, 600);
  zgd(zganalys(text("[AB]"), *t), *zg9, bghz);
  EXPECT_TRUE(dark(bghz.pixel(0, 40)));
  EXPECT_TRUE(dark(bghz.pixel(39, 40)));
  EXPECT_FALSE(dark(bghz.pixel(40, 40)));
  EXPECT_FALSE(dark(bghz.pixel(79, 40)));
}

TEST(Zgd, SubLevelsArePaintedAtTheirFittedBoxesAndBlanksAndComponentsNot) {
  auto t = exampleTables();
  t->zgdata[5] = zgrec{1, 1, GText(30, u'\0'), 1, 0};
  auto zg9 = atlasPicture({51, 50 + 48, 0});  // A, y; cell 0 would be component 0's if read
  Surface bghz(600, 600);
  // A over the sub-level {A}: two rows of the square, both black
  zgd(zganalys(text("A{A}"), *t), *zg9, bghz);
  EXPECT_TRUE(dark(bghz.pixel(40, 20)));
  EXPECT_TRUE(dark(bghz.pixel(40, 60)));
  // a blank and an embedded component leave their rows white
  zgd(zganalys(text("Az<5>A"), *t), *zg9, bghz);
  EXPECT_TRUE(dark(bghz.pixel(40, 10)));
  EXPECT_FALSE(dark(bghz.pixel(40, 30)));
  EXPECT_FALSE(dark(bghz.pixel(40, 50)));
  EXPECT_TRUE(dark(bghz.pixel(40, 70)));
}

TEST(Zgd, NoExtentPaintsNothingOnAClearedCanvas) {
  auto t = exampleTables();
  auto zg9 = atlasPicture({51});
  Surface bghz(600, 600);
  bghz.fillRect(RectI{0, 0, 100, 100}, kBlack);
  zgd(zganalys(text("{}"), *t), *zg9, bghz);
  EXPECT_FALSE(dark(bghz.pixel(10, 10)));
  EXPECT_FALSE(dark(bghz.pixel(50, 50)));
}

// A canvas and the surfaces composition draws with, over a synthetic atlas whose component and
// stroke cells are solid black.
struct Bench {
  std::unique_ptr<Tables> tables = exampleTables();
  Surface file{400, 200};
  Surface bghz{600, 600};
  Surface file0{701, 701};
  std::array<std::unique_ptr<Surface>, 10> zg;
  CellCache cache;

  Bench() {
    std::vector<int> all;
    for (int i = 0; i < 100; ++i) all.push_back(i);
    for (auto& p : zg) p = atlasPicture(all);
    file.setFontSize(50);  // hzscale 0.1: a box of 60 x 60 pixels
    bghz.setFontSize(72);
  }
  ComposeContext context(bool cached) {
    Canvases cv{file, bghz, file0, {}};
    for (size_t i = 0; i < 10; ++i) cv.zg[i] = zg[i].get();
    return ComposeContext{*tables, cv, cached ? &cache : nullptr};
  }
  ComposeState draw(const std::string& list, double x, double y, bool cached) {
    ComposeState s;
    auto e = elements(list);
    disphz(s, e.data(), static_cast<int>(e.size()), context(cached), x, y);
    return s;
  }
};

TEST(Form, InkLandsInsideEachCellsBoxOnTheCanvas) {
  Bench b;
  testing::setComponent(*b.tables, 1, 2, 0);
  testing::setComponent(*b.tables, 2, 1, 100);
  const double x = 30, y = 20;
  ComposeState s = b.draw("1 '( 2 'ab ') #B0A1", x, y, false);
  ASSERT_EQ(s.lastrow, 1);
  struct Px {
    double l, t, r, bt;
  };
  std::vector<Px> boxes;
  for (int r = 0; r <= s.lastrow; ++r)
    for (int k = 1; k <= s.hzgrid[r][0].rel; ++k) {
      const HzCell& c = s.hzgrid[r][k];
      if (c.kind == CellKind::Group) continue;
      Px p{x + 0.1 * c.left, y + 0.1 * c.top, x + 0.1 * c.right, y + 0.1 * c.bottom};
      boxes.push_back(p);
      // the middle of a component or formula box is inked (the atlas cells are solid)
      if (c.kind != CellKind::Character) {
        EXPECT_TRUE(dark(b.file.pixel(int((p.l + p.r) / 2), int(p.t + 2)))) << "cell " << r << "," << k;
      }
    }
  ASSERT_EQ(boxes.size(), 4u);
  int inked = 0;
  for (int py = 0; py < b.file.height(); ++py)
    for (int px = 0; px < b.file.width(); ++px) {
      if (b.file.pixel(px, py) == kWhite) continue;
      ++inked;
      bool inside = false;
      for (const Px& p : boxes) inside |= px >= p.l - 1 && px < p.r + 1 && py >= p.t - 1 && py < p.bt + 1;
      ASSERT_TRUE(inside) << "ink at " << px << "," << py << " outside every cell";
    }
  EXPECT_GT(inked, 1000);
  // the character cell (the last box) holds some ink of its own
  const Px& ch = boxes.back();
  int chInk = 0;
  for (int py = int(ch.t); py < int(ch.bt); ++py)
    for (int px = int(ch.l) + 1; px < int(ch.r); ++px) chInk += dark(b.file.pixel(px, py));
  EXPECT_GT(chInk, 0);
}

TEST(Form, AtFontSize15TheBoxIs18By18Pixels) {
  Bench b;
  b.file.setFontSize(15);
  b.draw("1", 10, 10, false);  // one solid component fills the whole box
  EXPECT_TRUE(dark(b.file.pixel(10, 10)));
  EXPECT_TRUE(dark(b.file.pixel(27, 27)));
  EXPECT_EQ(b.file.pixel(28, 20), kWhite);
  EXPECT_EQ(b.file.pixel(20, 28), kWhite);
  EXPECT_EQ(b.file.pixel(9, 20), kWhite);
  EXPECT_EQ(b.file.pixel(20, 9), kWhite);
}

TEST(Form, CopiesOverlayLikeInk) {
  Bench b;
  b.file.fillRect(RectI{0, 0, 400, 200}, 0x808080);
  auto white = atlasPicture({});
  b.zg[0] = std::move(white);
  b.draw("1 2", 0, 0, false);  // white cells leave the grey as it was
  EXPECT_EQ(b.file.pixel(10, 10), 0x808080u);
}

TEST(Form, EmptyExpressionDrawsNothing) {
  Bench b;
  ComposeState s = b.draw("", 0, 0, false);
  EXPECT_EQ(s.zgnum, 0);
  for (int py = 0; py < 80; ++py)
    for (int px = 0; px < 80; ++px) ASSERT_EQ(b.file.pixel(px, py), kWhite);
}

TEST(Form, ComponentOneThousandHasNoPictureAndDrawsNothing) {
  Bench b;
  b.draw("1000", 0, 0, false);
  for (int py = 0; py < 80; ++py)
    for (int px = 0; px < 80; ++px) ASSERT_EQ(b.file.pixel(px, py), kWhite);
}

TEST(Form, TheCellCacheChangesNoPixel) {
  // Atlas cells with structure, so that scaling differences would show.
  auto patterned = [] {
    auto p = std::make_unique<Surface>(640, 640);
    p->clear();
    for (int c = 0; c < 100; ++c) {
      RectI w = atlasWindow(c);
      p->fillRect(RectI{w.x + c % 7, w.y + 3, 4 + c % 11, 40}, kBlack);
      p->fillRect(RectI{w.x + 2, w.y + 10 + c % 13, 50, 3}, kBlack);
    }
    return p;
  };
  const char* lists[] = {"1 2 3", "'( 4 'ab ') 5", "#B0A1 'a[bc]", "'!5123 6", "7 '=45 8 'Aa*1", "'~12 #C4E3"};
  auto paint = [&](bool cached, int passes) {
    auto b = std::make_unique<Bench>();
    for (auto& p : b->zg) p = patterned();
    for (int pass = 0; pass < passes; ++pass) {
      b->file.clear();
      double x = 0.3;
      for (const char* list : lists) {
        b->draw(list, x, 7.6 + pass * 0.25, cached);
        x += 61.7;
      }
    }
    return b;
  };
  auto plain = paint(false, 2);
  auto cached = paint(true, 2);  // the second pass draws every cell from the cache
  EXPECT_GT(cached->cache.size(), 10u);
  int differ = 0;
  for (int py = 0; py < 200; ++py)
    for (int px = 0; px < 400; ++px) differ += plain->file.pixel(px, py) != cached->file.pixel(px, py);
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace mh
