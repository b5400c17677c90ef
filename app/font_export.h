// 工具 → 导出字体…: a font of the document's composed characters, built by `moheng-tool font`
// (which draws them, has potrace trace them and fontTools assemble them) and installed for the
// user, so that every other program shows them; 卸载 removes what was installed.
#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLabel;
class QProcess;
class QProgressBar;
class QPushButton;
class QTemporaryDir;

namespace mh {

class Form1;

// The folder the font is installed into: the user's font folder's moheng/
// (~/.local/share/fonts/moheng/, under $XDG_DATA_HOME when that is set).
QString userFontFolder();
// The user's private use map (unicode/private_use.h), beside the installed font: what 导出字体
// gave composed characters without a Unicode character, which 打开 and 保存 read. It outlives
// 卸载, since files saved with those code points need it to be read back.
QString userPrivateUseMap();
// The packages the font builder needs that this machine lacks (potrace, python3-fonttools).
QStringList missingFontPackages();
// moheng-tool beside the editor (installed, or in the build tree), else on PATH; empty if none.
QString findMohengTool();

class FontExportDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FontExportDialog(Form1& form);
  ~FontExportDialog() override;

  QLabel* summary = nullptr;     // how many composed characters, or what to install first
  QCheckBox* privateUse = nullptr;
  QProgressBar* progress = nullptr;
  QLabel* status = nullptr;
  QPushButton* installButton = nullptr;
  QPushButton* saveButton = nullptr;
  QPushButton* uninstallButton = nullptr;

  // Builds the font and installs it into userFontFolder(), replacing what was there.
  void install();
  // Builds the font into path (and its numbered siblings when it is split).
  void saveTo(const QString& path);
  // Removes the installed font. False when there was none.
  bool uninstall();
  bool busy() const;
  // The distinct composed characters of the document.
  int composedCount() const { return composed_; }

 signals:
  // A build (and its installation) is over; ok tells whether it worked.
  void buildDone(bool ok);

 private:
  void startBuild(const QString& output, bool installAfter);
  void readProgress();
  void buildFinished(bool ok);
  void updateButtons();
  void setStatus(const QString& text);

  Form1& form_;
  int composed_ = 0;
  bool ready_ = false;  // the packages and moheng-tool are there
  bool installAfter_ = false;
  bool privateUseBuild_ = false;  // the build maps to private use code points
  QString output_;
  QString log_;
  QProcess* proc_ = nullptr;
  std::unique_ptr<QTemporaryDir> work_;
};

}  // namespace mh
