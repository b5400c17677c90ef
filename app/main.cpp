#include "form1.h"

#include "platform/textfile.h"
#include "tables/shipped.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kUsage =
    "用法：moheng [选项] [文件]\n"
    "usage: moheng [options] [FILE]\n"
    "\n"
    "墨衡汉字编辑系统：编辑 GBK 中文文本，显示字体中没有的汉字。\n"
    "Moheng, an editor for Chinese text in GBK that composes characters no font holds.\n"
    "\n"
    "  FILE            open FILE at start\n"
    "  -h, --help      print this help and exit\n"
    "  -v, --version   print the version and exit\n"
    "\n"
    "Recovery copies of unsaved documents are kept under $XDG_DATA_HOME/moheng/recovery.\n";

// A signal to end (the desktop session ending, kill) arrives here and is handed to the event
// loop through a socket, where the unsaved document is copied before the program ends.
int signalPipe[2] = {-1, -1};
void onEndSignal(int signal) {
  const char c = static_cast<char>(signal);
  [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version need no display; the first other argument names the file to open.
  std::string fileArg;
  bool optionsEnd = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (!optionsEnd && (a == "-h" || a == "--help")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (!optionsEnd && (a == "-v" || a == "--version")) {
      std::printf("moheng %s\n", MOHENG_VERSION);
      return 0;
    }
    if (!optionsEnd && a == "--") {
      optionsEnd = true;
      continue;
    }
    if (!optionsEnd && a.size() > 1 && a[0] == '-') continue;  // the toolkit's own options
    if (fileArg.empty()) fileArg = a;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("moheng");
  QApplication::setApplicationVersion(MOHENG_VERSION);
  // The editor speaks Chinese: the toolkit's own buttons and texts too, whatever the locale.
  QTranslator qtText;
  if (qtText.load(QLocale(QLocale::Chinese, QLocale::China), "qtbase", "_",
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(&qtText);

  mh::Form1 form(mh::findDataFolder(MOHENG_DATA_DIR));
  if (!form.Form_Load()) return 1;

  const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  form.enableRecovery((dataHome + "/recovery").toStdString(),
                      qEnvironmentVariableIntValue("MOHENG_RECOVERY_SECONDS") > 0
                          ? qEnvironmentVariableIntValue("MOHENG_RECOVERY_SECONDS")
                          : 30);

  // Set when SIGTERM or SIGHUP came. One that comes while a message of the start is open (the
  // report on a file opened at start, the offer of a recovery copy) closes the message; the start
  // must then not go on into the main loop.
  bool ending = false;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) == 0) {
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&form, &ending] {
      char c = 0;
      [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &c, 1);
      ending = true;
      // The copy stays: the next start offers it.
      form.saveRecoveryNow();
      QApplication::exit(0);
      // Before the main loop runs, exit() does nothing: a dialog open then is closed here, as
      // exit() closes one that is open in the main loop.
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
    });
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
  }
  // The desktop session ends: the unsaved text is copied first, then the user is asked.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager& manager) {
    form.saveRecoveryNow();
    if (!mh::isModified(form.doc) || !manager.allowsInteraction()) return;
    auto c = form.fileContext();
    if (!mh::guardChanges(c, [] {})) manager.cancel();
    manager.release();
  });

  form.show();
  form.openAtStart(fileArg);
  if (!ending) form.offerRecovery();
  return ending ? 0 : app.exec();
}
