// 页面设置, 打印预览, 打印 and 导出 PDF…: the document laid out for the paper on a QPrinter's PDF
// file, in the preview and in an exported PDF, the same sheets each time; the document and the
// screen's page untouched; the paper, orientation, margins, header and footer remembered.
#include "app/form1.h"
#include "commands/pages.h"
#include "platform/controls_qt.h"
#include "platform/surface_qt.h"
#include "../support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

using namespace mh;

namespace {

// The configuration folder of the whole test run: the settings library reads it once.
QString configHome() {
  static QTemporaryDir home;
  static const bool set = qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  (void)set;
  return home.path();
}

struct Fixture {
  QTemporaryDir dir;
  mh::testing::ScriptedDialogs* dialogs = new mh::testing::ScriptedDialogs;
  std::unique_ptr<Form1> form;
  Fixture() {
    configHome();
    form = std::make_unique<Form1>(MOHENG_DATA_DIR, std::unique_ptr<Dialogs>(dialogs));
    EXPECT_TRUE(form->Form_Load());
    // The paper a fresh configuration starts with, whatever an earlier test chose.
    form->printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                              QMarginsF(25, 25, 25, 25), QPageLayout::Millimeter));
    form->printing.header = form->printing.pageNumbers = false;
  }
  // Seventy paragraphs of 15-point text: on A4 with 25 mm margins 41 lines a sheet, two sheets;
  // a composed character in the first line.
  void loadThreePages() {
    GText text;
    for (int i = 1; i <= 70; ++i) {
      text += gbk("第" + std::to_string(i) + "段文字");
      if (i == 1) text += GText{kMarker, Code('a'), Code('b'), kMarker};
      text += gbk("，墨衡排版。\r\n");
    }
    FileContext ctx = form->fileContext();
    loadDocumentBytes(ctx, textToBytes(text), "");
  }
  std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
};

// The text of a PDF file (or of its pages first to last) as pdftotext gives it, its spaces and
// page breaks left out.
std::string pdfText(const std::string& path, int first = 0, int last = 0) {
  QProcess p;
  QStringList args{QString::fromStdString(path), "-"};
  if (first > 0) args = QStringList{"-f", QString::number(first), "-l", QString::number(last)} + args;
  p.start("pdftotext", args);
  p.waitForFinished();
  return p.readAllStandardOutput().replace(' ', "").replace('\f', "").toStdString();
}

int pdfPages(const std::string& path) {
  QProcess p;
  p.start("pdfinfo", {QString::fromStdString(path)});
  p.waitForFinished();
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
  return -1;
}

}  // namespace

TEST(Printing, PrintToAPdfFileGivesEveryPageWithItsTextAndLeavesTheScreenAlone) {
  Fixture f;
  f.loadThreePages();
  const DocumentState before = f.form->doc;
  const QImage screen = screenImage(f.form->file.surface()).copy();

  QPrinter& printer = f.form->printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(f.path("printed.pdf")));
  EXPECT_EQ(f.form->printPages(printer), 2);
  EXPECT_EQ(pdfPages(f.path("printed.pdf")), 2);
  EXPECT_EQ(pdfText(f.path("printed.pdf"), 1, 1).find("第42段"), std::string::npos) << "sheet 1 holds 41 lines";
  EXPECT_EQ(pdfText(f.path("printed.pdf"), 2, 2).find("第42段文字"), 0u) << "sheet 2 begins with paragraph 42";
  const std::string text = pdfText(f.path("printed.pdf"));
  for (const char* para : {"第1段文字", "第41段文字", "第42段文字", "第70段文字"})
    EXPECT_NE(text.find(para), std::string::npos) << para;
  EXPECT_LT(text.find("第41段"), text.find("第42段"));

  EXPECT_EQ(f.form->doc.doctext, before.doctext);
  EXPECT_EQ(f.form->doc.pagestart, before.pagestart);
  for (size_t i = 0; i < before.paratab.size(); ++i) {
    EXPECT_EQ(f.form->doc.paratab[i].extent, before.paratab[i].extent) << i;
    EXPECT_EQ(f.form->doc.paratab[i].start, before.paratab[i].start) << i;
  }
  EXPECT_EQ(screenImage(f.form->file.surface()), screen) << "printing drew on the screen's page";
}

TEST(Printing, PreviewShowsTheSamePagesAsPrintAndExport) {
  Fixture f;
  f.loadThreePages();
  QPrinter& printer = f.form->printer();
  QPrintPreviewDialog dialog(&printer);
  int requested = 0;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) {
    ++requested;
    EXPECT_EQ(f.form->printPages(*p), 2);
  });
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  ASSERT_NE(preview, nullptr);
  preview->updatePreview();
  EXPECT_GE(requested, 1);
  EXPECT_EQ(preview->pageCount(), 2);

  ASSERT_TRUE(f.form->exportPdf(f.path("exported.pdf")));
  EXPECT_EQ(pdfPages(f.path("exported.pdf")), 2);
  // The window's own pages are another layout: three of them.
  EXPECT_EQ(static_cast<int>(pageStarts(f.form->doc, PageRun{f.form->hz.bghz, nullptr}).size()), 3);
}

std::string pdfPageSize(const std::string& path) {
  QProcess p;
  p.start("pdfinfo", {QString::fromStdString(path)});
  p.waitForFinished();
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (line.startsWith("Page size:")) {
      const QList<QByteArray> w = line.simplified().split(' ');
      return w.size() >= 5 ? std::to_string(qRound(w[2].toDouble())) + " x " + std::to_string(qRound(w[4].toDouble())) : "";
    }
  return "";
}

// 导出 PDF: the sheets of the paper chosen, without paragraph marks, the header and footer when
// 页面设置 asks for them (remembered for the next window).
TEST(Printing, ExportIsLaidOutForThePaperWithTheHeaderAndFooterChosen) {
  Fixture f;
  f.loadThreePages();
  ASSERT_TRUE(f.form->exportPdf(f.path("a4.pdf")));
  EXPECT_EQ(pdfPageSize(f.path("a4.pdf")), "595 x 842");
  EXPECT_EQ(pdfPages(f.path("a4.pdf")), 2);
  const std::string plain = pdfText(f.path("a4.pdf"));
  EXPECT_EQ(plain.find("↙"), std::string::npos) << "a paragraph mark was exported";
  EXPECT_EQ(plain.find("页，共"), std::string::npos) << "a footer nobody asked for";
  EXPECT_EQ(plain.find("第1段文字"), 0u);

  // A5 on its side with 15 mm margins: 148 - 30 mm high, 446 pixels, 19 lines a sheet: 4 sheets.
  f.form->printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                              QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
  f.form->printing.header = f.form->printing.pageNumbers = true;
  f.form->savePageSetup();
  ASSERT_TRUE(f.form->exportPdf(f.path("a5.pdf")));
  EXPECT_EQ(pdfPageSize(f.path("a5.pdf")), "595 x 420");
  EXPECT_EQ(pdfPages(f.path("a5.pdf")), 4);
  const std::string noted = pdfText(f.path("a5.pdf"));
  for (const char* note : {"未命名", "第1页，共4页", "第4页，共4页"}) EXPECT_NE(noted.find(note), std::string::npos) << note;

  Form1 again(MOHENG_DATA_DIR, std::make_unique<mh::testing::ScriptedDialogs>());
  again.printer();
  EXPECT_TRUE(again.printing.header);
  EXPECT_TRUE(again.printing.pageNumbers);
  EXPECT_EQ(again.printer().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST(Printing, ExportMenuItemAsksForTheFileAndReportsAFailure) {
  Fixture f;
  f.loadThreePages();
  QAction* item = f.form->menuItem("nFE");
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->isEnabled());
  for (const char* name : {"nFU", "nFV", "nFP"}) EXPECT_TRUE(f.form->menuItem(name)->isEnabled()) << name;

  std::string asked;
  f.form->printing.askPdfPath = [&](const std::string& suggested) {
    asked = suggested;
    return f.path("chosen");  // no extension: .pdf is added
  };
  item->trigger();
  EXPECT_EQ(asked, "未命名.pdf");
  EXPECT_EQ(pdfPages(f.path("chosen.pdf")), 2);
  EXPECT_TRUE(f.dialogs->warnings.empty());

  f.form->printing.askPdfPath = [&](const std::string&) { return f.path("no-such-folder/x.pdf"); };
  item->trigger();
  ASSERT_EQ(f.dialogs->warnings.size(), 1u);
  EXPECT_NE(f.dialogs->warnings[0].find("no-such-folder/x.pdf"), std::string::npos);

  f.form->printing.askPdfPath = [&](const std::string&) { return std::string(); };  // cancelled
  item->trigger();
  EXPECT_EQ(f.dialogs->warnings.size(), 1u);
}

TEST(Printing, PaperAndOrientationAreRemembered) {
  const QString config = configHome();
  {
    Form1 form(MOHENG_DATA_DIR, std::make_unique<mh::testing::ScriptedDialogs>());
    QPrinter& p = form.printer();
    p.setPageSize(QPageSize(QPageSize::A5));
    p.setPageOrientation(QPageLayout::Landscape);
    p.setPageMargins(QMarginsF(12, 15, 12, 15), QPageLayout::Millimeter);
    form.savePageSetup();
  }
  EXPECT_TRUE(QFile::exists(config + "/moheng/moheng.conf"));
  Form1 form(MOHENG_DATA_DIR, std::make_unique<mh::testing::ScriptedDialogs>());
  const QPageLayout layout = form.printer().pageLayout();
  EXPECT_EQ(layout.pageSize().id(), QPageSize::A5);
  EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
  EXPECT_NEAR(layout.margins(QPageLayout::Millimeter).top(), 15, 0.5);
}

// ---- the modal dialogs, driven by a timer ----

namespace {

// Runs act on the first modal dialog of type D that opens, then closes it (accepted when act
// returns true); a dialog of any other type is rejected, so that no run can hang on one.
template <typename D>
void whenModal(std::function<bool(D&)> act, bool* seen) {
  auto* poll = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, tries, act, seen] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      if (++*tries > 200) poll->deleteLater();  // ten seconds: no dialog came
      return;
    }
    poll->stop();
    poll->deleteLater();
    auto* dialog = qobject_cast<QDialog*>(w);
    if (D* d = qobject_cast<D*>(w)) {
      *seen = true;
      if (act(*d)) d->accept();
      else d->reject();
    } else if (dialog) {
      dialog->reject();
    }
  });
  poll->start(50);
}

QVariant setting(const char* key) {
  QSettings s(QStringLiteral("moheng"), QStringLiteral("moheng"));
  return s.value(QStringLiteral("print/") + key);
}

}  // namespace

TEST(PrintDialogs, PageSetupAcceptedIsRememberedAndCancelledIsNot) {
  configHome();
  Form1 form(MOHENG_DATA_DIR, std::make_unique<mh::testing::ScriptedDialogs>());
  ASSERT_TRUE(form.Form_Load());
  form.printer().setPageSize(QPageSize(QPageSize::A4));
  form.printer().setPageOrientation(QPageLayout::Portrait);
  form.savePageSetup();

  // Cancelled after choosing landscape: nothing is remembered.
  bool seen = false;
  whenModal<QPageSetupDialog>([](QPageSetupDialog& d) {
    auto* landscape = d.findChild<QRadioButton*>(QStringLiteral("landscape"));
    if (landscape) landscape->click();
    return false;
  }, &seen);
  form.menuItem("nFU")->trigger();
  ASSERT_TRUE(seen) << "页面设置 opened no page setup dialog";
  EXPECT_FALSE(setting("landscape").toBool());

  // Accepted with landscape and A5: remembered, and a new window's printer has them.
  seen = false;
  bool found = false;
  whenModal<QPageSetupDialog>([&found](QPageSetupDialog& d) {
    auto* landscape = d.findChild<QRadioButton*>(QStringLiteral("landscape"));
    auto* paper = d.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
    found = landscape && paper;
    if (!found) return false;
    landscape->click();
    for (int i = 0; i < paper->count(); ++i)
      if (paper->itemData(i).value<QPageSize>().id() == QPageSize::A5) paper->setCurrentIndex(i);
    return true;
  }, &seen);
  form.menuItem("nFU")->trigger();
  ASSERT_TRUE(seen);
  ASSERT_TRUE(found) << "the page setup dialog has no orientation or paper field of the expected name";
  EXPECT_TRUE(setting("landscape").toBool());
  EXPECT_EQ(setting("paper").toInt(), static_cast<int>(QPageSize::A5));
  Form1 again(MOHENG_DATA_DIR, std::make_unique<mh::testing::ScriptedDialogs>());
  EXPECT_EQ(again.printer().pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(again.printer().pageLayout().pageSize().id(), QPageSize::A5);
}

TEST(PrintDialogs, PageSetupHoldsTheHeaderAndFooterAndRemembersThem) {
  Fixture f;
  bool seen = false, found = false;
  whenModal<QPageSetupDialog>([&found](QPageSetupDialog& d) {
    auto* header = d.findChild<QCheckBox*>(QStringLiteral("headerCheck"));
    auto* numbers = d.findChild<QCheckBox*>(QStringLiteral("pageNumbersCheck"));
    found = header && numbers && header->isVisible() && !header->isChecked();
    if (!found) return false;
    header->click();
    numbers->click();
    return true;
  }, &seen);
  f.form->menuItem("nFU")->trigger();
  ASSERT_TRUE(seen);
  ASSERT_TRUE(found) << "页面设置 shows no header and footer choice";
  EXPECT_TRUE(setting("header").toBool());
  EXPECT_TRUE(setting("pageNumbers").toBool());
  EXPECT_TRUE(f.form->printing.header);
}

TEST(PrintDialogs, PrintAcceptedPrintsEveryPageAndPreviewShowsThem) {
  Fixture f;
  f.loadThreePages();
  const GText before = f.form->doc.doctext;
  QPrinter& printer = f.form->printer();
  printer.setOutputFormat(QPrinter::PdfFormat);

  // 打印 cancelled: nothing printed.
  printer.setOutputFileName(QString::fromStdString(f.path("cancelled.pdf")));
  bool seen = false;
  whenModal<QPrintDialog>([](QPrintDialog&) { return false; }, &seen);
  f.form->menuItem("nFP")->trigger();
  ASSERT_TRUE(seen) << "打印 opened no print dialog";
  EXPECT_FALSE(QFile::exists(QString::fromStdString(f.path("cancelled.pdf"))));

  // 打印 accepted, printing to a PDF file: every page.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(f.path("dialog.pdf")));
  seen = false;
  whenModal<QPrintDialog>([](QPrintDialog&) { return true; }, &seen);
  f.form->menuItem("nFP")->trigger();
  ASSERT_TRUE(seen);
  EXPECT_EQ(pdfPages(f.path("dialog.pdf")), 2);
  EXPECT_TRUE(f.dialogs->warnings.empty());

  // 打印预览: the preview holds the three pages.
  int previewPages = -1;
  seen = false;
  whenModal<QPrintPreviewDialog>([&previewPages](QPrintPreviewDialog& d) {
    if (auto* w = d.findChild<QPrintPreviewWidget*>()) previewPages = w->pageCount();
    return false;
  }, &seen);
  f.form->menuItem("nFV")->trigger();
  ASSERT_TRUE(seen) << "打印预览 opened no preview";
  EXPECT_EQ(previewPages, 2);
  EXPECT_EQ(f.form->doc.doctext, before);
}
