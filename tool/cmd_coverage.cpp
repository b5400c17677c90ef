// moheng-tool coverage [--missing]: for every block of ideographs, how many of its characters
// GBK holds, how many outside GBK compose from a description (or are an atlas component drawn
// whole), and how many only get the placeholder. moheng-tool coverage --block NAME: every code
// point of one block, one a line (U+XXXX), for compose --list.
#include "subcommand.h"
#include "tables/tables.h"
#include "unicode/convert.h"

#include <map>
#include <vector>

namespace mh::tool {
namespace {

int runCoverage(const QCommandLineParser& p, const QString& dataDir) {
  if (p.isSet("block")) {
    const std::string want = p.value("block").toStdString();
    bool found = false;
    for (const IdeographBlock& b : ideographBlocks()) {
      if (want != b.name) continue;
      found = true;
      QString lines;
      for (char32_t c = b.first; c <= b.last; ++c) lines += QString::fromStdString(codePointName(c)) + "\n";
      out(lines);
    }
    if (!found) {
      QString names;
      for (const IdeographBlock& b : ideographBlocks())
        if (!names.contains(QString::fromUtf8(b.name))) names += (names.isEmpty() ? "" : ", ") + QString::fromUtf8(b.name);
      err("moheng-tool coverage: no block " + p.value("block") + "; the blocks are " + names + "\n");
      return 2;
    }
    return 0;
  }
  Tables tables;
  if (auto e = loadTables(dataDir.toStdString(), tables)) {
    err("moheng-tool coverage: " + QString::fromStdString(e->message()) + "\n");
    return 1;
  }
  const UnicodeData& data = unicodeData(dataDir.toStdString());
  if (!data.error.empty()) {
    err("moheng-tool coverage: " + QString::fromStdString(data.error) + "\n");
    return 1;
  }
  struct Count {
    long total = 0, gbk = 0, composed = 0, placeholder = 0;
    std::u32string missing;
  };
  std::vector<std::string> order;
  std::map<std::string, Count> counts;
  for (const IdeographBlock& b : ideographBlocks()) {
    if (!counts.count(b.name)) order.push_back(b.name);
    Count& n = counts[b.name];
    for (char32_t c = b.first; c <= b.last; ++c) {
      ++n.total;
      if (gbkCode(c) != 0) {
        ++n.gbk;
        continue;
      }
      const auto comp = composeCharacter(c, data, tables);
      if (comp && !comp->placeholder) {
        ++n.composed;
      } else {
        ++n.placeholder;
        n.missing.push_back(c);
      }
    }
  }
  QString text = QString("%1 %2 %3 %4 %5 %6\n")
                     .arg("block", -26).arg("characters", 10).arg("in GBK", 8).arg("composed", 9)
                     .arg("placeholder", 11).arg("composed of those outside GBK", 0);
  for (const std::string& name : order) {
    const Count& n = counts[name];
    const long outside = n.total - n.gbk;
    const double share = outside ? 100.0 * static_cast<double>(n.composed) / static_cast<double>(outside) : 100.0;
    text += QString("%1 %2 %3 %4 %5 %6 %\n")
                .arg(QString::fromStdString(name), -26).arg(n.total, 10).arg(n.gbk, 8).arg(n.composed, 9)
                .arg(n.placeholder, 11).arg(share, 0, 'f', 2);
    if (p.isSet("missing") && !n.missing.empty())
      text += "  " + QString::fromStdString(utf8(n.missing)) + "\n";
  }
  out(text);
  return 0;
}

}  // namespace

MOHENG_SUBCOMMAND(Subcommand{
    "coverage", "Count, per block of ideographs, the characters composed from a description and the placeholders.",
    [](QCommandLineParser& p) {
      p.addOption({"missing", "Also list the characters that get only the placeholder."});
      p.addOption({"block", "Print every code point of one block (URO, A … J, Compatibility, …), one a line.", "NAME"});
    },
    runCoverage});

}  // namespace mh::tool
