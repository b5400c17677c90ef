// moheng-tool convert IN -o OUT [--to ENCODING] [--eol crlf|lf|keep] [--private-use MAP]: a
// document from any encoding the editor reads into any it writes, through the same reading and
// writing as the editor's 打开 and 保存为. Prints what was read and what was written.
#include "document_file.h"
#include "subcommand.h"

#include "unicode/ids.h"

namespace mh::tool {
namespace {

// Code point names joined by single spaces, for the placeholder and unmapped lists in the read
// line.
QString characters(const std::vector<char32_t>& list) {
  QStringList names;
  for (char32_t c : list) names << QString::fromStdString(codePointName(c));
  return names.join(' ');
}

int runConvert(const QCommandLineParser& p, const QString& dataDir) {
  const QStringList args = p.positionalArguments();
  // Both the input path and -o are required; otherwise exit with 2 before anything is read.
  if (args.size() != 1 || !p.isSet("output")) {
    err("moheng-tool convert: expected IN and -o OUT\n");
    return 2;
  }
  // With --to absent the default gbk set at registration is used; an unknown key gives nullopt.
  const std::optional<Encoding> to = encodingFromKey(p.value("to").toStdString());
  if (!to) {
    err("moheng-tool convert: --to takes gbk, gb18030, utf8, utf8-bom, utf16le or utf16be\n");
    return 2;
  }
  const QString eol = p.value("eol");
  if (eol != "crlf" && eol != "lf" && eol != "keep") {
    err("moheng-tool convert: --eol takes crlf, lf or keep\n");
    return 2;
  }
  // Without --private-use the map stays empty, and both reading and writing get a null pointer.
  std::optional<PrivateUseMap> map;
  if (p.isSet("private-use")) {
    std::string reason;
    std::vector<std::string> problems;
    // Entries the loader could not use come back in problems and are each reported as left out
    // while the conversion goes on; only a map that cannot be read at all stops it with 1.
    map = loadPrivateUseMap(p.value("private-use").toStdString(), &reason, &problems);
    if (!map) {
      err("moheng-tool convert: cannot read the private use map " + p.value("private-use") + ": " +
          QString::fromStdString(reason) + "\n");
      return 1;
    }
    for (const std::string& problem : problems)
      err("moheng-tool convert: " + p.value("private-use") + ": " + QString::fromStdString(problem) + " (left out)\n");
  }
  const PrivateUseMap* privateUse = map ? &*map : nullptr;
  DocumentState doc;
  ReadText read;
  QString why;
  if (!readDocumentFile(args[0], dataDir, doc, read, why, privateUse)) {
    err("moheng-tool convert: " + why + "\n");
    return 1;
  }
  // Paragraphs are counted as the LF codes in the document text, so text with no LF counts as 0.
  QString line = QString("read: %1, %2, %3 paragraphs, %4 composed")
                     .arg(encodingName(read.format.encoding), lineEndName(read.format.lineEnd))
                     .arg(static_cast<qlonglong>(doc.doctext.empty() ? 0 : std::count(doc.doctext.begin(), doc.doctext.end(), LF)))
                     .arg(read.composed);
  if (read.descriptions > 0) line += QString(", %1 descriptions composed").arg(read.descriptions);
  if (read.privateUse > 0) line += QString(", %1 private use code points composed from the map").arg(read.privateUse);
  if (!read.placeholders.empty()) line += " (shown as the placeholder: " + characters(read.placeholders) + ")";
  if (!read.unmappedPrivateUse.empty())
    line += ", private use code points the map lacks, kept as they are: " + characters(read.unmappedPrivateUse);
  if (read.invalid > 0) line += QString(", %1 invalid byte sequences").arg(read.invalid);
  if (read.mixedLineEnds) line += ", mixed line ends";
  out(line + "\n");

  // The written format starts as the read one, so with --eol keep the file's own line ends and
  // final line end carry over; only the encoding always changes.
  FileFormat format = read.format;
  format.encoding = *to;
  if (eol == "crlf") format.lineEnd = LineEnd::CrLf;
  if (eol == "lf") format.lineEnd = LineEnd::Lf;
  // GBK documents end with a paragraph break; the other encodings keep the file's own last line.
  if (format.encoding == Encoding::Gbk) format.finalLineEnd = true;
  // With a map, composed characters it lists are written as their code points.
  format.privateUse = privateUse != nullptr;
  const Tables* tables = toolTables(dataDir, why);
  Composer composer(*tables, dataDir.toStdString());
  WriteReport report;
  // The read's origins and the same map go to the writer, as in the editor's save.
  const std::string bytes = writeText(doc.doctext, format, composer, &read.origins, &report, privateUse);
  std::string reason;
  if (!writeFileBytes(p.value("output").toStdString(), bytes, &reason)) {
    err("moheng-tool convert: cannot write " + p.value("output") + ": " + QString::fromStdString(reason) + "\n");
    return 1;
  }
  line = QString("wrote: %1, %2, %3 bytes").arg(encodingName(format.encoding), lineEndName(format.lineEnd)).arg(bytes.size());
  // The character and description counts are printed only for GB18030 or an encoding holdsCodes
  // turns down.
  if (!holdsCodes(format.encoding) || format.encoding == Encoding::Gb18030)
    line += QString(", %1 composed as characters, %2 described").arg(report.asCharacters).arg(report.described.size());
  if (report.asPrivateUse > 0) line += QString(", %1 as private use code points").arg(report.asPrivateUse);
  // Each composed character the save alters is listed by the text it will read back as.
  if (!report.altered.empty()) {
    QStringList forms;
    for (const WriteReport::Altered& a : report.altered) forms << QString::fromStdString(utf8(a.form.text));
    line += QString(", %1 composed characters will not read back as held (%2)").arg(report.altered.size()).arg(forms.join(' '));
  }
  if (report.marks > 0) line += QString(", %1 size and font marks left out").arg(report.marks);
  if (report.literalDescriptions > 0)
    line += QString(", %1 pieces of text read back as descriptions").arg(report.literalDescriptions);
  if (report.lost > 0) line += QString(", %1 stray bytes as U+FFFD").arg(report.lost);
  out(line + "\n");
  return 0;
}

}  // namespace

// The defaults "gbk" and "keep" given here are what runConvert reads when --to or --eol is absent.
MOHENG_SUBCOMMAND(Subcommand{
    "convert",
    "Convert a document between encodings and line ends as the editor's 打开 and 保存为 do: characters GBK lacks "
    "become composed characters, and composed characters become characters or descriptions.",
    [](QCommandLineParser& p) {
      p.addPositionalArgument("IN", "The document (GBK, GB18030, UTF-8, or UTF-16 with a byte-order mark).");
      p.addOption({{"o", "output"}, "The file to write.", "OUT"});
      p.addOption({"to", "Encoding to write: gbk, gb18030, utf8, utf8-bom, utf16le, utf16be (default gbk).", "ENCODING", "gbk"});
      p.addOption({"eol", "Line ends to write: crlf, lf, or keep the file's own (default keep).", "EOL", "keep"});
      p.addOption({"private-use", "A private use map (moheng-tool font --private-use): the code points it lists are "
                                  "read as their composed characters, and those composed characters written as them.",
                   "MAP"});
    },
    runConvert});

}  // namespace mh::tool
