// moheng-tool's subcommands. Each cmd_*.cpp file registers its own with MOHENG_SUBCOMMAND.
#pragma once
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <functional>

namespace mh::tool {

struct Subcommand {
  QString name;
  QString summary;
  // Adds the subcommand's own options and positional arguments to the parser.
  std::function<void(QCommandLineParser&)> options;
  // Runs with the parsed command line and the data folder; returns the exit status.
  std::function<int(const QCommandLineParser&, const QString& dataDir)> run;
};

bool registerSubcommand(Subcommand s);

// Writes text to standard output / standard error (UTF-8).
void out(const QString& text);
void err(const QString& text);

}  // namespace mh::tool

#define MOHENG_SUBCOMMAND_CAT2(a, b) a##b
#define MOHENG_SUBCOMMAND_CAT(a, b) MOHENG_SUBCOMMAND_CAT2(a, b)
#define MOHENG_SUBCOMMAND(...) \
  static const bool MOHENG_SUBCOMMAND_CAT(registered_, __LINE__) = ::mh::tool::registerSubcommand(__VA_ARGS__)
