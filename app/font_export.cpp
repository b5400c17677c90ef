// 工具 → 导出字体…: the document's composed characters as a font for every program.
#include "app/font_export.h"

#include "app/form1.h"
#include "platform/gbk.h"
#include "platform/textfile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <set>

namespace mh {

namespace {

const QString kFontName = QStringLiteral("moheng-composed.otf");
// buildFinished derives the map beside a built font as its complete base name plus
// ".private-use.txt"; for kFontName that is "moheng-composed" + ".private-use.txt", which is
// exactly this name.
const QString kMapName = QStringLiteral("moheng-composed.private-use.txt");

// The distinct composed characters of a document (size and font marks are no characters).
int countComposed(const GText& t) {
  // Each whole marked sequence, both markers included, is a key, so a character used many times
  // counts once.
  std::set<GText> seen;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != kMarker) continue;
    // A marker followed by a digit or A to D is a two-character size or font mark; i skips its
    // second character. For example "<marker>3" is passed over, not counted.
    if (i + 1 < t.size() && ((t[i + 1] >= u'0' && t[i + 1] <= u'9') || (t[i + 1] >= u'A' && t[i + 1] <= u'D'))) {
      ++i;
      continue;
    }
    const size_t close = t.find(kMarker, i + 1);
    // A marker with no closing partner ends the count; nothing after it is counted.
    if (close == GText::npos) break;
    // Two adjacent markers enclose nothing and are not counted.
    if (close > i + 1) seen.insert(t.substr(i, close - i + 1));
    // The loop's ++i then moves past the closing marker, so it is never taken as an opening one.
    i = close;
  }
  return static_cast<int>(seen.size());
}

// The font files a build leaves: the font, or its numbered parts. (The private use map beside
// them is not one: it is replaced only by a map that continues it, and 卸载 leaves it.)
QStringList fontFiles(const QDir& dir) { return dir.entryList({"moheng-composed*.otf"}, QDir::Files, QDir::Name); }

// Replaces target with source (a map that continues it).
bool replaceFile(const QString& source, const QString& target) {
  std::string bytes;
  // Fails if either the read or the write fails; the target is overwritten whole.
  return readFileBytes(source.toStdString(), bytes) && writeFileBytes(target.toStdString(), bytes);
}

// moheng-tool's notes on what it left out or mapped, in the dialog's language; anything else
// (an error) as it is.
QString noteInChinese(const QString& line) {
  // The patterns are anchored at the line's start and built once. A line that matches none of
  // them, such as an error, is returned unchanged.
  static const QRegularExpression noCharacter("^left out (\\d+) composed characters with no Unicode character");
  static const QRegularExpression placeholder("^left out (\\d+) characters drawn only as the placeholder box");
  static const QRegularExpression mapped("^mapped (\\d+) composed characters to private use code points: (.*)$");
  static const QRegularExpression listed("^the private use map lists (\\d+) composed characters, (\\d+) of them new$");
  if (const auto m = noCharacter.match(line); m.hasMatch())
    return QStringLiteral("%1 个组合字没有 Unicode 字符，没有放进字体（可以勾选映射到私用区）。").arg(m.captured(1));
  if (const auto m = placeholder.match(line); m.hasMatch())
    return QStringLiteral("%1 个字只能画成占位框，没有放进字体。").arg(m.captured(1));
  if (const auto m = mapped.match(line); m.hasMatch())
    return QStringLiteral("%1 个组合字映射到私用区编码（U+F0000 起），映射表 %2 在字体旁边。")
        .arg(m.captured(1), QFileInfo(m.captured(2)).fileName());
  if (const auto m = listed.match(line); m.hasMatch())
    return QStringLiteral("映射表共有 %1 个组合字，其中 %2 个是新加的（已有的编码不变）；字体包含映射表里的所有字。")
        .arg(m.captured(1), m.captured(2));
  return line;
}

QString python() {
  // The system interpreter is preferred over PATH; the result is empty when neither exists.
  if (QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable()) return QStringLiteral("/usr/bin/python3");
  return QStandardPaths::findExecutable("python3");
}

}  // namespace

QString userFontFolder() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath("fonts/moheng");
}

QString userPrivateUseMap() { return QDir(userFontFolder()).filePath(kMapName); }

QStringList missingFontPackages() {
  QStringList missing;
  if (QStandardPaths::findExecutable("potrace").isEmpty()) missing << "potrace";
  const QString py = python();
  bool fonttools = false;
  if (!py.isEmpty()) {
    QProcess p;
    // fontTools counts as installed only if the import exits normally with code 0 within 10
    // seconds. With no python at all, it is listed as missing too.
    p.start(py, {"-c", "import fontTools.fontBuilder"});
    fonttools = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  if (!fonttools) missing << "python3-fonttools";
  return missing;
}

QString findMohengTool() {
  const QString here = QCoreApplication::applicationDirPath();
  // The canonical path resolves the "../" of the build-tree location.
  for (const QString& p : {here + "/moheng-tool", here + "/../tool/moheng-tool"})
    if (QFileInfo(p).isExecutable()) return QFileInfo(p).canonicalFilePath();
  return QStandardPaths::findExecutable("moheng-tool");
}

FontExportDialog::FontExportDialog(Form1& form) : QDialog(&form), form_(form) {
  setWindowTitle(QStringLiteral("导出字体"));
  // The count is taken once, when the dialog opens; it is not updated afterwards.
  composed_ = countComposed(form_.doc.doctext);
  auto* layout = new QVBoxLayout(this);
  summary = new QLabel(this);
  summary->setWordWrap(true);
  summary->setMinimumWidth(560);
  layout->addWidget(summary);
  privateUse = new QCheckBox(QStringLiteral("没有 Unicode 字符的组合字（用部件输入法组成的）映射到私用区编码"), this);
  privateUse->setToolTip(
      QStringLiteral("映射表写在字体旁边，同一个组合字总是同一个编码；保存 UTF-8 时可以选择写成这些编码。"
                     "私用区编码只在装有同一字体的电脑上显示为这些字：别人需要同一字体（和映射表）才能看到和读回。"));
  layout->addWidget(privateUse);
  progress = new QProgressBar(this);
  progress->setRange(0, 100);
  progress->setValue(0);
  layout->addWidget(progress);
  status = new QLabel(this);
  status->setWordWrap(true);
  status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(status);
  auto* buttons = new QHBoxLayout;
  installButton = new QPushButton(QStringLiteral("生成并安装(&I)"), this);
  saveButton = new QPushButton(QStringLiteral("另存为(&S)..."), this);
  uninstallButton = new QPushButton(QStringLiteral("卸载(&U)"), this);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  for (QPushButton* b : {installButton, saveButton, uninstallButton, close}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(installButton, &QPushButton::clicked, this, &FontExportDialog::install);
  connect(saveButton, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("字体另存为"), QDir::home().filePath(kFontName),
                                                      QStringLiteral("OpenType 字体 (*.otf)"));
    // A cancelled dialog returns an empty path and nothing is built. ".otf" is appended when the
    // name lacks it, in any letter case.
    if (!path.isEmpty()) saveTo(path.endsWith(".otf", Qt::CaseInsensitive) ? path : path + ".otf");
  });
  connect(uninstallButton, &QPushButton::clicked, this, [this] { uninstall(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);

  const QStringList missing = missingFontPackages();
  const QString tool = findMohengTool();
  ready_ = missing.isEmpty() && !tool.isEmpty();
  // Missing packages are reported before a missing tool, and both before an empty document, so the
  // user sees what to install first.
  if (!missing.isEmpty()) {
    summary->setText(QStringLiteral("导出字体要用软件包 %1，本机没有安装。请先安装：\n\nsudo apt install %2")
                         .arg(missing.join(QStringLiteral("、")), missing.join(' ')));
  } else if (tool.isEmpty()) {
    summary->setText(QStringLiteral("找不到 moheng-tool（它和编辑器一起安装），无法导出字体。"));
  } else if (composed_ == 0) {
    summary->setText(QStringLiteral("文档里没有组合字，没有要导出的字。"));
  } else {
    summary->setText(QStringLiteral("把文档里的 %1 个组合字做成 OpenType 字体，按它们的 Unicode 编码存放；"
                                    "安装后办公软件、浏览器和输入法的候选字都能显示这些字。\n安装到 %2")
                         .arg(composed_)
                         .arg(QDir::toNativeSeparators(userFontFolder())));
  }
  updateButtons();
  adjustSize();
}

// The dialog grows with its texts: the status names folders and what the build left out.
void FontExportDialog::setStatus(const QString& text) {
  status->setText(text);
  adjustSize();
}

FontExportDialog::~FontExportDialog() {
  // The running tool is killed so that it does not outlive the dialog. proc_, a child of the
  // dialog, is then deleted with it.
  if (proc_ && proc_->state() != QProcess::NotRunning) {
    proc_->kill();
    proc_->waitForFinished(3000);
  }
}

bool FontExportDialog::busy() const { return proc_ && proc_->state() != QProcess::NotRunning; }

void FontExportDialog::updateButtons() {
  const bool idle = !busy();
  installButton->setEnabled(ready_ && idle && composed_ > 0);
  saveButton->setEnabled(ready_ && idle && composed_ > 0);
  privateUse->setEnabled(ready_ && idle);
  // Uninstall does not depend on ready_; it needs only installed font files and no build running.
  uninstallButton->setEnabled(idle && !fontFiles(QDir(userFontFolder())).isEmpty());
}

void FontExportDialog::install() { startBuild({}, true); }

void FontExportDialog::saveTo(const QString& path) { startBuild(path, false); }

void FontExportDialog::startBuild(const QString& output, bool installAfter) {
  // A second click while a build runs, or an unusable setup, does nothing.
  if (busy() || !ready_ || composed_ == 0) return;
  // Each build gets a fresh temporary folder; the previous one was removed when buildFinished
  // reset work_.
  work_ = std::make_unique<QTemporaryDir>();
  if (!work_->isValid()) {
    setStatus(QStringLiteral("无法建立临时文件夹：") + work_->errorString());
    emit buildDone(false);
    return;
  }
  // The document as its GBK file holds it, byte for byte, for the tool to read.
  const QString doc = work_->filePath("document.txt");
  {
    QFile f(doc);
    const std::string bytes = textToBytes(form_.doc.doctext);
    // A short write counts as a failure, just like a failed open.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
      setStatus(QStringLiteral("无法写临时文件 ") + doc);
      emit buildDone(false);
      return;
    }
  }
  installAfter_ = installAfter;
  // An install writes into the temporary folder and copies from there later; a save writes
  // straight to the chosen path.
  output_ = installAfter ? work_->filePath(kFontName) : output;
  log_.clear();
  QStringList args{"font", "--data", QString::fromStdString(form_.basedir), "--from-document", doc, "-o", output_};
  // The user's one map is continued, whichever font this build writes.
  if (privateUse->isChecked()) args << "--private-use" << "--private-use-map" << userPrivateUseMap();
  // The checkbox state is remembered for buildFinished. updateButtons disables the box while the
  // build runs.
  privateUseBuild_ = privateUse->isChecked();
  proc_ = new QProcess(this);
  // Progress lines and error text arrive on one stream and are read line by line.
  proc_->setProcessChannelMode(QProcess::MergedChannels);
  connect(proc_, &QProcess::readyRead, this, &FontExportDialog::readProgress);
  connect(proc_, &QProcess::finished, this, [this](int code, QProcess::ExitStatus st) {
    // Lines still buffered when the tool exits are read before the result is judged.
    readProgress();
    buildFinished(st == QProcess::NormalExit && code == 0);
  });
  connect(proc_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
    // Only a failure to start is handled here, because in that case finished never arrives; other
    // errors end in finished.
    if (e == QProcess::FailedToStart) {
      log_ += QStringLiteral("moheng-tool 无法启动\n");
      buildFinished(false);
    }
  });
  progress->setValue(0);
  setStatus(QStringLiteral("正在生成字体……"));
  proc_->start(findMohengTool(), args);
  // Buttons are refreshed after start, so busy() is already true and they are disabled.
  updateButtons();
}

// "drawn N of M" fills the first half of the bar, "traced N of M" the second.
void FontExportDialog::readProgress() {
  static const QRegularExpression step("^(drawn|traced) (\\d+) of (\\d+)$");
  while (proc_ && proc_->canReadLine()) {
    const QString line = QString::fromUtf8(proc_->readLine()).trimmed();
    const auto m = step.match(line);
    if (!m.hasMatch()) {
      // Output other than progress lines goes to the log in the dialog's language. Lines starting
      // with "wrote " are dropped, and so are empty ones.
      if (!line.isEmpty() && !line.startsWith("wrote ")) log_ += noteInChinese(line) + "\n";
      continue;
    }
    // For example, "traced 30 of 120" gives done = 0.25 and the bar 50 + 12.5, truncated to 62. A
    // total of 0 is read as 1, so the division is never by zero.
    const double done = m.captured(2).toDouble() / std::max(1.0, m.captured(3).toDouble());
    const bool drawing = m.captured(1) == "drawn";
    progress->setValue(static_cast<int>((drawing ? 0.0 : 50.0) + 50.0 * done));
    setStatus(drawing ? QStringLiteral("正在画字：%1 / %2").arg(m.captured(2), m.captured(3))
                            : QStringLiteral("正在描成轮廓：%1 / %2").arg(m.captured(2), m.captured(3)));
  }
}

void FontExportDialog::buildFinished(bool ok) {
  if (proc_) {
    // deleteLater, because this may run inside one of proc_'s own signals.
    proc_->deleteLater();
    proc_ = nullptr;
  }
  if (ok && installAfter_) {
    // The new font replaces whatever an earlier 导出字体 installed.
    const QDir built(work_->path());
    QDir target(userFontFolder());
    if (!target.mkpath(".")) {
      ok = false;
      log_ += QStringLiteral("无法建立文件夹 ") + target.path() + "\n";
    } else {
      // Old files are removed first: QFile::copy does not overwrite, and a build with fewer parts
      // must leave no stale part behind.
      for (const QString& f : fontFiles(target)) target.remove(f);
      for (const QString& f : fontFiles(built)) {
        if (!QFile::copy(built.filePath(f), target.filePath(f))) {
          ok = false;
          log_ += QStringLiteral("无法复制到 ") + target.filePath(f) + "\n";
        }
      }
      // The map moves into the font's folder below.
      if (ok && !QStandardPaths::findExecutable("fc-cache").isEmpty()) {
        QProcess cache;
        cache.start("fc-cache", {target.path()});
        cache.waitForFinished(60000);
      }
    }
  }
  // The map the build wrote continues the user's: it takes its place (for a font saved elsewhere
  // too, so that the next build gives the same composed characters the same code points).
  const QFileInfo o(output_);
  // For a save to "/x/a.otf" this is "/x/a.private-use.txt".
  const QString builtMap = QDir(o.path()).filePath(o.completeBaseName() + ".private-use.txt");
  // Only a successful build replaces the user's map, so a failed one leaves the existing code
  // points as they were.
  if (ok && privateUseBuild_ && QFileInfo::exists(builtMap)) {
    if (!QDir().mkpath(userFontFolder()) || !replaceFile(builtMap, userPrivateUseMap())) {
      ok = false;
      log_ += QStringLiteral("无法写私用区映射表 ") + userPrivateUseMap() + "\n";
    }
  }
  progress->setValue(ok ? 100 : 0);
  if (ok) {
    QString where = installAfter_ ? QStringLiteral("字体已安装到 %1，其他程序重新启动后即可显示这些字。")
                                        .arg(QDir::toNativeSeparators(userFontFolder()))
                                  : QStringLiteral("字体已保存：%1").arg(QDir::toNativeSeparators(output_));
    setStatus(where + (log_.isEmpty() ? QString() : "\n" + log_.trimmed()));
  } else {
    setStatus(QStringLiteral("字体没有生成。\n") + log_.trimmed());
  }
  // Resetting work_ deletes the temporary folder and everything the tool wrote into it.
  work_.reset();
  updateButtons();
  // buildDone is emitted last, once the status and buttons already show the outcome.
  emit buildDone(ok);
}

bool FontExportDialog::uninstall() {
  QDir dir(userFontFolder());
  const QStringList files = fontFiles(dir);
  if (files.isEmpty()) {
    setStatus(QStringLiteral("没有安装过导出的字体。"));
    updateButtons();
    return false;
  }
  // The results of the removals are not checked; the note counts the files that were found.
  for (const QString& f : files) dir.remove(f);
  QDir parent = dir;
  parent.cdUp();
  parent.rmdir("moheng");  // only when nothing else is left in it
  if (!QStandardPaths::findExecutable("fc-cache").isEmpty()) {
    QProcess cache;
    // The cache is refreshed on the parent folder, since moheng itself may have just been removed.
    cache.start("fc-cache", {parent.path()});
    cache.waitForFinished(60000);
  }
  QString note = QStringLiteral("已卸载导出的字体（%1 个文件）。").arg(files.size());
  if (QFileInfo::exists(userPrivateUseMap()))
    note += QStringLiteral("私用区映射表留在 %1：用私用区编码保存的文件要靠它读回组字。")
                .arg(QDir::toNativeSeparators(userPrivateUseMap()));
  setStatus(note);
  updateButtons();
  return true;
}

void Form1::nTF_Click() {
  // The dialog lives on the stack and runs modally; closing it ends any build through its
  // destructor.
  FontExportDialog d(*this);
  d.exec();
}

}  // namespace mh
