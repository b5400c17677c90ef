// 页面设置, 打印预览, 打印 and 导出 PDF…: the document laid out again for the paper chosen in
// 页面设置 (A4 upright with 25 mm margins until another is chosen), sheet after sheet, on a printer
// or in a PDF file. The paper, orientation, margins, header and footer are remembered.
#include "app/form1.h"

#include "commands/pages.h"
#include "platform/output_qt.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSettings>

#include <algorithm>

namespace mh {

namespace {

// The page setup is kept in the user's configuration folder (XDG_CONFIG_HOME/moheng/moheng.conf).
// Until one is chosen: A4 upright with 25 mm margins.
void restorePageSetup(QPrinter& printer, Form1::Printing& printing) {
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(25, 25, 25, 25),
                                    QPageLayout::Millimeter));
  QSettings s(QStringLiteral("moheng"), QStringLiteral("moheng"));
  s.beginGroup(QStringLiteral("print"));
  printing.header = s.value(QStringLiteral("header"), false).toBool();
  printing.pageNumbers = s.value(QStringLiteral("pageNumbers"), false).toBool();
  if (s.contains(QStringLiteral("paper"))) {
    const int id = s.value(QStringLiteral("paper")).toInt();
    const QSizeF mm = s.value(QStringLiteral("paperSize")).toSizeF();
    QPageSize size;
    if (id >= 0 && id < QPageSize::Custom) size = QPageSize(static_cast<QPageSize::PageSizeId>(id));
    else if (mm.isValid() && !mm.isEmpty()) size = QPageSize(mm, QPageSize::Millimeter);
    if (size.isValid()) printer.setPageSize(size);
  }
  if (s.contains(QStringLiteral("landscape")))
    printer.setPageOrientation(s.value(QStringLiteral("landscape")).toBool() ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
  if (s.contains(QStringLiteral("margins"))) {
    const QList<QVariant> m = s.value(QStringLiteral("margins")).toList();
    if (m.size() == 4)
      printer.setPageMargins(QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble()),
                             QPageLayout::Millimeter);
  }
}

void writePageSetup(const QPrinter& printer, const Form1::Printing& printing) {
  QSettings s(QStringLiteral("moheng"), QStringLiteral("moheng"));
  s.beginGroup(QStringLiteral("print"));
  s.setValue(QStringLiteral("header"), printing.header);
  s.setValue(QStringLiteral("pageNumbers"), printing.pageNumbers);
  const QPageLayout layout = printer.pageLayout();
  s.setValue(QStringLiteral("paper"), static_cast<int>(layout.pageSize().id()));
  s.setValue(QStringLiteral("paperSize"), layout.pageSize().size(QPageSize::Millimeter));
  s.setValue(QStringLiteral("landscape"), layout.orientation() == QPageLayout::Landscape);
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  s.setValue(QStringLiteral("margins"), QList<QVariant>{m.left(), m.top(), m.right(), m.bottom()});
}

// The sheet a page layout describes, as it lies, in millimetres.
Paper paperOf(const QPageLayout& layout) {
  const QRectF full = layout.fullRect(QPageLayout::Millimeter);
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  Paper p;
  p.width = full.width();
  p.height = full.height();
  p.left = m.left();
  p.top = m.top();
  p.right = m.right();
  p.bottom = m.bottom();
  return p;
}

// The page loop's view of the window: its composition, the sheet of out, the header and footer.
PageRun sheetRun(Form1& f, PageOutput& out) {
  PageRun run{f.hz.bghz, &f.hz};
  run.sheet = sheetOf(out);
  if (f.printing.header)
    run.notes.header =
        f.files.docpath.empty() ? "未命名" : QFileInfo(QString::fromStdString(f.files.docpath)).fileName().toStdString();
  run.notes.pageNumbers = f.printing.pageNumbers;
  run.composedText = [&f](const GText& e) { return f.composer().unicodeForm(e, &f.files.origins).text; };
  return run;
}

}  // namespace

void Form1::savePageSetup() { writePageSetup(printer(), printing); }

QPrinter& Form1::printer() {
  if (!printing.printer) {
    printing.printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    restorePageSetup(*printing.printer, printing);
  }
  return *printing.printer;
}

int Form1::printPages(QPrinter& device) {
  // The composition's own state is scratch to the page loop; the screen keeps what it had.
  const ComposeState kept = hz.state;
  auto out = sheetOutput(device);
  PageRun run = sheetRun(*this, *out);
  // Composed characters at the printer's own resolution (at least 600 dpi).
  run.composedScale = std::clamp(out->dotsPerPixel(), 6.25, 12.5);
  const int pages = writePages(doc, run, *out);
  const bool ok = out->finish() && pages > 0;
  hz.state = kept;
  return ok ? pages : -1;
}

bool Form1::exportPdf(const std::string& path) {
  const ComposeState kept = hz.state;
  const std::string title =
      files.docpath.empty() ? "未命名" : QFileInfo(QString::fromStdString(files.docpath)).fileName().toStdString();
  auto out = openSheetPdf(path, paperOf(printer().pageLayout()), title);
  const int pages = writePages(doc, sheetRun(*this, *out), *out);
  const bool ok = out->finish() && pages > 0;
  hz.state = kept;
  if (!ok) dialogs().warningBoxUnicode("不能导出 PDF 文件：" + path + "（" + out->error() + "）");
  return ok;
}

void Form1::nFU_Click() {
  QPageSetupDialog dialog(&printer(), this);
  // The toolkit's dialog, with the header and footer below its paper fields.
  auto* notes = new QGroupBox(QString::fromUtf8("页眉和页脚"), &dialog);
  auto* header = new QCheckBox(QString::fromUtf8("页眉：文件名"), notes);
  auto* numbers = new QCheckBox(QString::fromUtf8("页脚：第 N 页，共 M 页"), notes);
  header->setObjectName(QStringLiteral("headerCheck"));
  numbers->setObjectName(QStringLiteral("pageNumbersCheck"));
  header->setChecked(printing.header);
  numbers->setChecked(printing.pageNumbers);
  auto* rows = new QVBoxLayout(notes);
  rows->addWidget(header);
  rows->addWidget(numbers);
  if (auto* box = qobject_cast<QBoxLayout*>(dialog.layout())) box->insertWidget(std::max(0, box->count() - 1), notes);
  else notes->hide();
  if (dialog.exec() == QDialog::Accepted) {
    printing.header = header->isChecked();
    printing.pageNumbers = numbers->isChecked();
    savePageSetup();
  }
  focusPage();
}

void Form1::nFV_Click() {
  QPrintPreviewDialog dialog(&printer(), this);
  connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { printPages(*p); });
  dialog.exec();
  focusPage();
}

void Form1::nFP_Click() {
  QPrintDialog dialog(&printer(), this);
  if (dialog.exec() == QDialog::Accepted) {
    savePageSetup();
    if (printPages(printer()) < 0) dialogs().warningBox(gbk("打印没有完成。"));
  }
  focusPage();
}

void Form1::nFE_Click() {
  QString suggested = QStringLiteral("未命名.pdf");
  if (!files.docpath.empty()) {
    const QFileInfo info(QString::fromStdString(files.docpath));
    suggested = info.dir().filePath(info.completeBaseName() + QStringLiteral(".pdf"));
  }
  std::string path;
  if (printing.askPdfPath) {
    path = printing.askPdfPath(suggested.toStdString());
  } else {
    path = QFileDialog::getSaveFileName(this, QString::fromUtf8("导出 PDF"), suggested,
                                        QString::fromUtf8("PDF 文件 (*.pdf)"))
               .toStdString();
  }
  if (!path.empty()) {
    if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".pdf";
    exportPdf(path);
  }
  focusPage();
}

}  // namespace mh
