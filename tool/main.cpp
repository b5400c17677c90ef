// moheng-tool: the editor's code without a window. It renders pages and composed characters to
// PNG and prints the editor's inner tables as JSON.
#include "subcommand.h"
#include "platform/textfile.h"
#include "tables/shipped.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <map>

namespace mh::tool {

namespace {
std::map<QString, Subcommand>& registry() {
  static std::map<QString, Subcommand> r;
  return r;
}
}  // namespace

bool registerSubcommand(Subcommand s) {
  registry()[s.name] = std::move(s);
  return true;
}

void out(const QString& text) {
  QByteArray b = text.toUtf8();
  fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stdout);
}
void err(const QString& text) {
  QByteArray b = text.toUtf8();
  fwrite(b.constData(), 1, static_cast<size_t>(b.size()), stderr);
}

// The data folder: --data, else the folder the editor itself would read.
QString defaultDataDir() {
#ifdef MOHENG_DATA_DIR
  return QString::fromStdString(findDataFolder(MOHENG_DATA_DIR));
#else
  return QString::fromStdString(findDataFolder({}));
#endif
}

}  // namespace mh::tool

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QGuiApplication::setApplicationName("moheng-tool");
  QGuiApplication::setApplicationVersion(MOHENG_VERSION);
  using namespace mh::tool;

  QStringList args = QGuiApplication::arguments();
  auto usage = [] {
    QString u = "usage: moheng-tool SUBCOMMAND [options] [--data DIR] [--] [ARGUMENTS]\n"
                "       moheng-tool --version\n\n"
                "An argument that begins with \"-\" goes after \"--\"; SUBCOMMAND --help tells more.\n\n"
                "subcommands:\n";
    for (const auto& [name, s] : registry()) u += "  " + name.leftJustified(10) + " " + s.summary + "\n";
    return u;
  };
  if (args.size() < 2 || args[1] == "-h" || args[1] == "--help") {
    out(usage());
    return args.size() < 2 ? 2 : 0;
  }
  if (args[1] == "--version") {
    out("moheng-tool " MOHENG_VERSION "\n");
    return 0;
  }
  auto it = registry().find(args[1]);
  if (it == registry().end()) {
    err("moheng-tool: unknown subcommand '" + args[1] + "'\n\n" + usage());
    return 2;
  }
  const Subcommand& sub = it->second;
  QCommandLineParser parser;
  parser.setApplicationDescription(
      sub.summary + "\n\nAn argument that begins with \"-\" (a stroke formula such as -2[g, a file named -x) "
                    "goes after \"--\": moheng-tool " + sub.name + " [options] -- ARGUMENT. An option's value "
                    "may begin with \"-\" too, given as the next argument or after \"=\".");
  parser.addHelpOption();
  parser.addOption({"data", "Folder of the data files (tables, atlas, hint pages).", "DIR"});
  if (sub.options) sub.options(parser);
  QStringList rest = args;
  rest.removeAt(1);
  if (!parser.parse(rest)) {
    err("moheng-tool " + sub.name + ": " + parser.errorText() + "\n");
    return 2;
  }
  if (parser.isSet("help")) {
    out(parser.helpText());
    return 0;
  }
  const QString dataDir = parser.isSet("data") ? parser.value("data") : defaultDataDir();
  return sub.run(parser, dataDir);
}
