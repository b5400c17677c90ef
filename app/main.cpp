#include "form1.h"

#include "platform/textfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

// The data folder: the program's own folder when it holds the tables, else the installed
// share/moheng beside bin/, else the source tree's data folder of a development build.
std::string findBasedir() {
  const QString own = QString::fromStdString(mh::programFolder());
  if (QFile::exists(own + "/zgin.txt")) return own.toStdString();
  const QString shared = QDir(own + "/../share/moheng").absolutePath();
  if (QFile::exists(shared + "/zgin.txt")) return shared.toStdString();
  return MOHENG_DATA_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mh::Form1 form(findBasedir());
  if (!form.Form_Load()) return 1;
  form.show();
  return app.exec();
}
