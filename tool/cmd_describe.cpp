// moheng-tool describe --elements LIST: a composed character as an ideographic description, and
// the Unicode character the decomposition table composes to exactly these elements, if any.
#include "subcommand.h"
#include "unicode/convert.h"
#include "unicode/describe.h"

namespace mh::tool {
namespace {

int runDescribe(const QCommandLineParser& p, const QString& dataDir) {
  if (!p.isSet("elements")) {
    err("moheng-tool describe: --elements LIST is required\n");
    return 2;
  }
  std::vector<Element> elements;
  for (const QString& part : p.value("elements").split(',', Qt::SkipEmptyParts)) {
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    if (!ok || v < -32768 || v > 32767) {
      err("moheng-tool describe: --elements takes numbers from -32768 to 32767, separated by commas\n");
      return 2;
    }
    elements.push_back(static_cast<Element>(v));
  }
  Tables tables;
  if (auto e = loadTables(dataDir.toStdString(), tables)) {
    err("moheng-tool describe: " + QString::fromStdString(e->message()) + "\n");
    return 1;
  }
  const UnicodeData& data = unicodeData(dataDir.toStdString());
  out(QString::fromStdString(utf8(describeElements(elements, data.table, tables))) + "\n");
  ReverseIndex index;
  if (const char32_t c = index.find(expressionText(elements), data, tables))
    out("character: " + QString::fromStdString(utf8(std::u32string(1, c)) + " " + codePointName(c)) + "\n");
  return 0;
}

}  // namespace

MOHENG_SUBCOMMAND(Subcommand{
    "describe", "Describe a composed character as an ideographic description (IDS).",
    [](QCommandLineParser& p) {
      p.addOption({"elements", "The elements, e.g. 165,473 (components 0..1000, characters negative).", "LIST"});
    },
    runDescribe});

}  // namespace mh::tool
