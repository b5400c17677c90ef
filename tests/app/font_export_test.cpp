// 工具 → 导出字体…: the document's composed characters built into a font, installed into the
// user's font folder (here a test-local one, $XDG_DATA_HOME), and removed again by 卸载; without
// the packages the dialog says what to install.
#include "app/font_export.h"
#include "app/form1.h"
#include "platform/gbk.h"
#include "platform/textfile.h"
#include "tables/tables.h"
#include "unicode/convert.h"
#include "unicode/private_use.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace mh;

namespace {

class SilentDialogs : public Dialogs {
 public:
  GText inputBox(const GText&, const GText& def) override { return def; }
  bool messageBox(const GText&, bool) override { return true; }
};

GText composed(char32_t c) {
  Tables t;
  EXPECT_FALSE(loadTables(MOHENG_DATA_DIR, t));
  return composeCharacter(c, unicodeData(std::string(MOHENG_DATA_DIR) + "/"), t)->expression;
}

// A window over a document, with the user's data folder and PATH of the test's own.
struct Window {
  QTemporaryDir home;
  QByteArray oldPath = qgetenv("PATH"), oldData = qgetenv("XDG_DATA_HOME"), oldCache = qgetenv("XDG_CACHE_HOME");
  std::unique_ptr<Form1> f;

  // path: the folders searched for programs, before the caller's own unless alone.
  Window(const GText& text, const QString& path, bool alone = false) {
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath("cache").toUtf8());  // fc-cache's own
    qputenv("PATH", (path + (alone ? QString() : ":" + QString::fromUtf8(oldPath))).toUtf8());
    f = std::make_unique<Form1>(std::string(MOHENG_DATA_DIR) + "/", std::make_unique<SilentDialogs>());
    EXPECT_TRUE(f->Form_Load());
    f->doc.doctext = text + gbk("\r\n");
  }
  ~Window() {
    qputenv("PATH", oldPath);
    for (const auto& [name, old] : {std::pair{"XDG_DATA_HOME", oldData}, std::pair{"XDG_CACHE_HOME", oldCache}}) {
      if (old.isEmpty()) qunsetenv(name);
      else qputenv(name, old);
    }
  }
};

const QString kToolDir = QFileInfo(MOHENG_TOOL_PATH).path();

// The code points of a font's cmap, read by fontTools.
std::vector<uint> cmapOf(const QString& font) {
  QProcess p;
  p.start("/usr/bin/python3", {"-c",
                               "import sys\nfrom fontTools.ttLib import TTFont\n"
                               "print(' '.join('%X' % c for c in sorted(TTFont(sys.argv[1]).getBestCmap())))",
                               font});
  EXPECT_TRUE(p.waitForFinished(60000));
  std::vector<uint> out;
  for (const QString& s : QString::fromUtf8(p.readAllStandardOutput()).split(' ', Qt::SkipEmptyParts))
    out.push_back(s.trimmed().toUInt(nullptr, 16));
  return out;
}

}  // namespace

TEST(FontExport, InstallsTheDocumentsCharactersForTheUserAndUninstallRemovesThem) {
  // Two composed characters, one of them twice, among GBK text.
  Window w(gbk("甲") + composed(0x29F7E) + gbk("乙") + composed(0x20021) + composed(0x29F7E), kToolDir);
  ASSERT_NE(w.f->menuItem("nTF"), nullptr);
  EXPECT_TRUE(w.f->menuItem("nTF")->isEnabled());
  FontExportDialog d(*w.f);
  if (!missingFontPackages().isEmpty()) GTEST_SKIP() << "missing " << missingFontPackages().join(' ').toStdString();
  EXPECT_EQ(d.composedCount(), 2);
  EXPECT_TRUE(d.installButton->isEnabled());
  EXPECT_FALSE(d.uninstallButton->isEnabled());  // nothing installed yet
  const QString folder = userFontFolder();
  EXPECT_TRUE(folder.startsWith(w.home.path())) << folder.toStdString();

  QSignalSpy done(&d, &FontExportDialog::buildDone);
  d.install();
  EXPECT_TRUE(d.busy());
  EXPECT_FALSE(d.installButton->isEnabled());  // one build at a time
  ASSERT_TRUE(done.wait(180000));
  ASSERT_TRUE(done.at(0).at(0).toBool()) << d.status->text().toStdString();
  EXPECT_EQ(d.progress->value(), 100);
  const QString font = QDir(folder).filePath("moheng-composed.otf");
  ASSERT_TRUE(QFileInfo::exists(font)) << d.status->text().toStdString();
  EXPECT_EQ(cmapOf(font), (std::vector<uint>{0x20021, 0x29F7E}));
  EXPECT_TRUE(d.status->text().contains(QDir::toNativeSeparators(folder)));
  EXPECT_TRUE(d.uninstallButton->isEnabled());

  // Installing again replaces the font instead of adding one beside it.
  d.install();
  ASSERT_TRUE(done.wait(180000));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"moheng-composed.otf"});

  EXPECT_TRUE(d.uninstall());
  EXPECT_FALSE(QFileInfo::exists(font));
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_FALSE(d.uninstallButton->isEnabled());
  EXPECT_FALSE(d.uninstall());
}

TEST(FontExport, PrivateUseMapsTheCharactersWithoutACodePointAndKeepsTheirCodePoints) {
  // ⿰氵龘 and ⿱龘龘 composed from descriptions stand for no character.
  Tables t;
  ASSERT_FALSE(loadTables(MOHENG_DATA_DIR, t));
  const UnicodeData& data = unicodeData(std::string(MOHENG_DATA_DIR) + "/");
  const auto none = composeIds(utf32("⿰氵龘"), data, t), other = composeIds(utf32("⿱龘龘"), data, t);
  ASSERT_TRUE(none.composition && other.composition);
  Window w(composed(0x29F7E) + none.composition->expression, kToolDir);
  FontExportDialog d(*w.f);
  if (!missingFontPackages().isEmpty()) GTEST_SKIP();
  d.privateUse->setChecked(true);
  QSignalSpy done(&d, &FontExportDialog::buildDone);
  d.install();
  ASSERT_TRUE(done.wait(180000));
  ASSERT_TRUE(done.at(0).at(0).toBool()) << d.status->text().toStdString();
  const QDir folder(userFontFolder());
  EXPECT_EQ(cmapOf(folder.filePath("moheng-composed.otf")), (std::vector<uint>{0x29F7E, 0xF0000}));
  EXPECT_EQ(userPrivateUseMap(), folder.filePath("moheng-composed.private-use.txt"));
  EXPECT_TRUE(QFileInfo::exists(userPrivateUseMap()));
  EXPECT_TRUE(d.status->text().contains(QStringLiteral("1 个组合字映射到私用区编码"))) << d.status->text().toStdString();

  // Another document: its new character is appended to the map; the first keeps U+F0000 and
  // stays in the font, which shows every code point the user's files may hold.
  w.f->doc.doctext = other.composition->expression + none.composition->expression + gbk("\r\n");
  {
    FontExportDialog d2(*w.f);
    d2.privateUse->setChecked(true);
    QSignalSpy done2(&d2, &FontExportDialog::buildDone);
    d2.install();
    ASSERT_TRUE(done2.wait(180000));
    ASSERT_TRUE(done2.at(0).at(0).toBool()) << d2.status->text().toStdString();
    EXPECT_EQ(cmapOf(folder.filePath("moheng-composed.otf")), (std::vector<uint>{0xF0000, 0xF0001}));
    EXPECT_TRUE(d2.status->text().contains(QStringLiteral("映射表共有 2 个组合字，其中 1 个是新加的")))
        << d2.status->text().toStdString();
    std::string text;
    ASSERT_TRUE(readFileBytes(userPrivateUseMap().toStdString(), text));
    const PrivateUseMap map = PrivateUseMap::parse(text);
    EXPECT_EQ(map.code(none.composition->expression), 0xF0000u);
    EXPECT_EQ(map.code(other.composition->expression), 0xF0001u);
  }

  // Without the option the character is left out, and the dialog says so; the map stays, since
  // files saved with its code points need it to be read back, and 卸载 leaves it too.
  w.f->doc.doctext = composed(0x29F7E) + none.composition->expression + gbk("\r\n");
  d.privateUse->setChecked(false);
  d.install();
  ASSERT_TRUE(done.wait(180000));
  EXPECT_EQ(cmapOf(folder.filePath("moheng-composed.otf")), (std::vector<uint>{0x29F7E}));
  EXPECT_TRUE(QFileInfo::exists(userPrivateUseMap()));
  EXPECT_TRUE(d.status->text().contains(QStringLiteral("1 个组合字没有 Unicode 字符"))) << d.status->text().toStdString();
  EXPECT_TRUE(d.uninstall());
  EXPECT_EQ(folder.entryList(QDir::Files), QStringList{"moheng-composed.private-use.txt"});
  EXPECT_TRUE(d.status->text().contains(QStringLiteral("私用区映射表留在"))) << d.status->text().toStdString();
  EXPECT_FALSE(d.uninstallButton->isEnabled());
}

TEST(FontExport, WithoutPotraceTheDialogSaysWhatToInstall) {
  QTemporaryDir bare;  // a PATH with no programs at all
  Window w(composed(0x29F7E), bare.path(), true);
  FontExportDialog d(*w.f);
  const QString text = d.summary->text();
  EXPECT_TRUE(text.contains("potrace")) << text.toStdString();
  EXPECT_TRUE(text.contains("apt install")) << text.toStdString();
  EXPECT_FALSE(d.installButton->isEnabled());
  EXPECT_FALSE(d.saveButton->isEnabled());
}

TEST(FontExport, ADocumentWithoutComposedCharactersHasNothingToExport) {
  Window w(gbk("甲乙丙"), kToolDir);
  FontExportDialog d(*w.f);
  EXPECT_EQ(d.composedCount(), 0);
  EXPECT_FALSE(d.installButton->isEnabled());
}
