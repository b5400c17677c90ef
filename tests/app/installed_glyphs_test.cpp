// A composed character drawn with an installed font's glyph where a font holds its character, and
// from its parts under 视图 → 总是组字 or where none does. The fonts are the test's own: a font
// configuration of the system's CJK fonts, with (MOHENG_GLYPH_FONTS=with) or without the
// Hanazono faces, the only ones that hold U+2A6D6.
#include "platform/fonts.h"
#include "platform/surface_qt.h"
#include "unicode/convert.h"

#include "../support/form_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace mh;

namespace {

bool withHanazono() { return qgetenv("MOHENG_GLYPH_FONTS") == "with"; }

constexpr char32_t kRare = 0x2A6D6;  // in Extension B, held by HanaMinB alone

// The window over a GBK file holding "字", the composed character of kRare and "字".
struct Window : mh::testing::FormWindow {
  Window() : FormWindow(MOHENG_DATA_DIR) {
    Tables t;
    EXPECT_FALSE(loadTables(MOHENG_DATA_DIR, t));
    const auto c = composeCharacter(kRare, unicodeData(std::string(MOHENG_DATA_DIR) + "/"), t);
    EXPECT_TRUE(c.has_value());
    open(gbk("字") + (c ? c->expression : GText()) + gbk("字\r\n"));
    // The page shows at once with the character composed; once the index of characters is
    // built, the page is drawn again.
    f.installedGlyphs().waitUntilReady();
    QCoreApplication::processEvents();
  }
  // The composed character's cell on the page: from its stop to the next, the height of line 0.
  QImage cell() const {
    const int x0 = static_cast<int>(std::floor(f.lay.stop(2, 0).x)), x1 = static_cast<int>(std::ceil(f.lay.stop(3, 0).x));
    const int y0 = static_cast<int>(f.lay.top(0)), y1 = static_cast<int>(f.lay.top(1));
    return retainedImage(f.file.surface()).copy(x0, y0, x1 - x0, y1 - y0);
  }
  std::vector<double> stops() const {
    std::vector<double> v;
    for (int c = 1; c < 6; ++c) v.push_back(f.lay.stop(c, 0).x);
    return v;
  }
};

// Ink (darker than mid grey) of a picture.
std::vector<bool> ink(const QImage& img) {
  std::vector<bool> v;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) v.push_back(qGray(img.pixel(x, y)) < 128);
  return v;
}
// Overlap of two pictures' ink: shared over either (1 when neither has any).
double iou(const QImage& a, const QImage& b) {
  const auto ia = ink(a), ib = ink(b);
  if (ia.size() != ib.size()) return 0;
  int both = 0, either = 0;
  for (size_t i = 0; i < ia.size(); ++i) {
    both += ia[i] && ib[i];
    either += ia[i] || ib[i];
  }
  return either ? double(both) / either : 1;
}

// The glyph of c in family, as a program drawing it by itself at the page's size would, placed
// in a picture of the cell's size where the page places text (the em box's top at the line's
// top, the cell's left edge).
QImage fontGlyph(char32_t c, const QString& family, double points, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.setDotsPerMeterX(3780);
  img.setDotsPerMeterY(3780);
  img.fill(Qt::white);
  QFont font(family);
  font.setPointSizeF(points);
  QPainter p(&img);
  p.setFont(font);
  p.setPen(Qt::black);
  const QFontMetricsF fm(font, &img);
  p.drawText(QPointF(0, std::min(fm.ascent(), 0.88 * points * 96 / 72)), QString::fromUcs4(&c, 1));
  return img;
}

TEST(InstalledGlyphs, TheStyleFamilyComesFirstThenAnyFontThatHoldsTheCharacter) {
  EXPECT_EQ(installedFamilyFor(U'汉', gbk("宋体")), "AR PL UMing CN");
  EXPECT_EQ(installedFamilyFor(U'汉', gbk("黑体")), "Noto Sans CJK SC");
  EXPECT_EQ(installedFamilyFor(kRare, gbk("宋体")), withHanazono() ? "HanaMinB" : "");
  EXPECT_EQ(installedFamilyFor(0xF0000, gbk("宋体")), "");  // private use: no font here holds it
}

TEST(InstalledGlyphs, WithTheFontThePageDrawsItsGlyphAndAlwaysComposeTheParts) {
  if (!withHanazono()) GTEST_SKIP() << "runs with the Hanazono faces installed for the test";
  Window w;
  ASSERT_FALSE(w.f.view.alwaysCompose);
  const QImage glyph = w.cell();
  const std::vector<double> stops = w.stops();
  const QImage expected = fontGlyph(kRare, "HanaMinB", w.f.file.surface().fontSize(), glyph.size());
  EXPECT_GT(iou(glyph, expected), 0.9);
  glyph.save(QDir(MOHENG_ARTIFACTS).filePath("installed-glyph.png"));

  w.f.menuItem("nVC")->trigger();
  EXPECT_TRUE(w.f.menuItem("nVC")->isChecked());
  const QImage composed = w.cell();
  composed.save(QDir(MOHENG_ARTIFACTS).filePath("installed-glyph-composed.png"));
  EXPECT_LT(iou(composed, expected), 0.7) << "总是组字 draws the composition, not the font's glyph";
  const auto composedInk = ink(composed);
  EXPECT_GT(std::count(composedInk.begin(), composedInk.end(), true), 20) << "the composition has ink";
  EXPECT_EQ(w.stops(), stops) << "the layout is the same either way";

  // The choice is remembered for the next window; turning it off draws the glyph again.
  {
    Window next;
    EXPECT_TRUE(next.f.view.alwaysCompose);
    EXPECT_TRUE(next.f.menuItem("nVC")->isChecked());
  }
  w.f.menuItem("nVC")->trigger();
  EXPECT_EQ(w.cell(), glyph);
}

TEST(InstalledGlyphs, WithoutAFontThatHoldsItTheCharacterIsComposed) {
  if (withHanazono()) GTEST_SKIP() << "runs without the Hanazono faces";
  Window w;
  ASSERT_FALSE(w.f.view.alwaysCompose);
  const QImage drawn = w.cell();
  w.f.menuItem("nVC")->trigger();
  EXPECT_EQ(w.cell(), drawn);
  w.f.menuItem("nVC")->trigger();
}

}  // namespace

// The test's own fonts and settings, set before the application reads either.
int main(int argc, char** argv) {
  static QTemporaryDir home;
  const QString conf = home.filePath("fonts.conf");
  QFile out(conf);
  if (!out.open(QIODevice::WriteOnly)) return 1;
  QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
  for (const char* d : {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/truetype/arphic",
                        "/usr/share/fonts/truetype/dejavu"})
    xml += QByteArray("  <dir>") + d + "</dir>\n";
  if (withHanazono()) xml += "  <dir>/usr/share/fonts/truetype/hanazono</dir>\n";
  xml += "  <cachedir>" + home.filePath("cache").toUtf8() + "</cachedir>\n</fontconfig>\n";
  out.write(xml);
  out.close();
  qputenv("FONTCONFIG_FILE", conf.toUtf8());
  qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QDir().mkpath(MOHENG_ARTIFACTS);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
