// moheng-tool count FILE [--from A --to B]: the word count report of a document, one line of
// the report per output line. A and B are the selection's start and end positions; without them
// the whole document is counted.
#include "document_file.h"
#include "subcommand.h"

#include "commands/wordcount.h"
#include "document/readfile.h"

#include <memory>

namespace {

void options(QCommandLineParser& p) {
  p.addPositionalArgument("FILE", "The document (GBK, GB18030, UTF-8 or UTF-16 with a byte-order mark).");
  p.addOption({"from", "Selection start position.", "A"});
  p.addOption({"to", "Selection end position (exclusive).", "B"});
}

int run(const QCommandLineParser& p, const QString& dataDir) {
  if (p.positionalArguments().size() != 1) {
    mh::tool::err("moheng-tool count: give one FILE\n");
    return 2;
  }
  auto doc = std::make_unique<mh::DocumentState>();
  mh::ReadText read;
  QString why;
  if (!mh::tool::readDocumentFile(p.positionalArguments()[0], dataDir, *doc, read, why)) {
    mh::tool::err("moheng-tool count: " + why + "\n");
    return 1;
  }
  int from = 1, to = 1;
  if (p.isSet("from") || p.isSet("to")) {
    bool ok1 = false, ok2 = false;
    from = p.value("from").toInt(&ok1);
    to = p.value("to").toInt(&ok2);
    if (!ok1 || !ok2 || from < 1 || to < from) {
      mh::tool::err("moheng-tool count: --from and --to need whole numbers with 1 <= A <= B\n");
      return 2;
    }
  }
  const mh::GText report = mh::wordCountReport(mh::countWords(doc->doctext, from, to), from != to);
  QString text = QString::fromStdString(mh::toUtf8(report));
  text.replace("\r\n", "\n");
  mh::tool::out(text + "\n");
  return 0;
}

MOHENG_SUBCOMMAND(mh::tool::Subcommand{"count", "Print the word count report of a document.", options, run});

}  // namespace
