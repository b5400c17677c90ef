// moheng-tool font (--chars FILE | --from-document DOC | --block NAME) -o OUT.otf [--family NAME]
// [--jobs N] [--private-use [--private-use-map MAP]]: an OpenType font of composed characters at their code points, for
// every other program. Each character is composed as the page composes it, drawn at 600 pixels
// a box from the master atlas, and handed to tools/moheng_font.py, which traces the pictures
// with potrace (a program of its own, run with argument lists) and assembles the font with
// fontTools.
#include "subcommand.h"
#include "document_file.h"
#include "compose/form.h"
#include "document/document.h"
#include "platform/gbk.h"
#include "strokes/txdrw.h"
#include "tables/shipped.h"
#include "unicode/convert.h"
#include "unicode/ids.h"
#include "unicode/private_use.h"
#include "platform/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace mh::tool {
namespace {

constexpr double kGlyphPoints = 500.0;  // the font size at which the character box is 600 pixels
struct Glyph {
  std::vector<Element> elements;
  bool exact = true;  // the character composes to exactly these elements (else a near match)
  QString source;     // what asked for it, for the private-use map
  GText expression;   // the composed character (with its markers), which the private-use map keys
};

// What the font will hold: code point -> glyph, and the composed characters with no character.
struct GlyphSet {
  std::map<char32_t, Glyph> glyphs;
  std::vector<Glyph> withoutCharacter;
  int inGbk = 0, placeholders = 0, failed = 0;

  // An exact composition replaces a near one; otherwise the first stays.
  void add(char32_t code, Glyph g) {
    auto [it, fresh] = glyphs.try_emplace(code, g);
    if (!fresh && g.exact && !it->second.exact) it->second = std::move(g);
  }
};

QString describeElements(const std::vector<Element>& e) {
  QString s;
  for (Element x : e) s += (s.isEmpty() ? "" : ",") + QString::number(x);
  return s;
}

std::vector<Element> elementsOfExpression(const GText& expression) {
  std::vector<Element> out;
  for (size_t i = 1; i + 1 < expression.size(); ++i) out.push_back(static_cast<Element>(elementOf(expression[i])));
  return out;
}

// One line of --chars: a character, a code point (U+2A6D6, 2A6D6) or a description.
void addLine(const QString& line, int lineNo, const UnicodeData& data, const Tables& tables, Composer& composer,
             GlyphSet& set) {
  const std::u32string text = utf32(line.toStdString());
  static const QRegularExpression codePoint("^(?:[Uu]\\+)?([0-9A-Fa-f]{4,6})$");
  char32_t code = 0;
  if (const auto m = codePoint.match(line); m.hasMatch()) code = static_cast<char32_t>(m.captured(1).toUInt(nullptr, 16));
  else if (text.size() == 1) code = text[0];
  if (code != 0 && gbkCode(code) != 0) {
    ++set.inGbk;
    return;
  }
  const ComposeAnswer a = composeInput(text, data, tables);
  if (!a.composition) {
    err(QString("moheng-tool font: line %1: ").arg(lineNo) + QString::fromStdString(a.error) + "\n");
    ++set.failed;
    return;
  }
  if (a.composition->placeholder) {
    ++set.placeholders;
    return;
  }
  Glyph g{a.composition->elements, true, line, a.composition->expression};
  if (code == 0) {  // a description: the character it stands for, if any
    const UnicodeForm f = composer.unicodeForm(a.composition->expression, nullptr);
    if (f.character && f.text.size() == 1) {
      code = f.text[0];
      g.exact = f.exact;
    }
  }
  if (code == 0) set.withoutCharacter.push_back(std::move(g));
  else set.add(code, std::move(g));
}

bool readChars(const QString& path, const UnicodeData& data, const Tables& tables, Composer& composer, GlyphSet& set) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    err("moheng-tool font: cannot read " + path + "\n");
    return false;
  }
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    QString l = lines[i].trimmed();
    if (l.startsWith(QChar(0xFEFF))) l.remove(0, 1);
    if (!l.isEmpty() && !l.startsWith('#')) addLine(l, i + 1, data, tables, composer, set);
  }
  return true;
}

// Every composed character of a document, at the character it stands for.
bool readDocument(const QString& path, const QString& dataDir, const UnicodeData& data, const Tables& tables,
                  GlyphSet& set) {
  DocumentState doc;
  ReadText read;
  QString why;
  if (!readDocumentFile(path, dataDir, doc, read, why)) {
    err("moheng-tool font: " + why + "\n");
    return false;
  }
  Composer composer(tables, dataDir.toStdString());
  std::u16string_view t(doc.doctext.flat());
  std::map<GText, bool> seen;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] != kMarker) continue;
    if (i + 1 < t.size() && ((t[i + 1] >= u'0' && t[i + 1] <= u'9') || (t[i + 1] >= u'A' && t[i + 1] <= u'D'))) {
      ++i;  // a size or font mark
      continue;
    }
    const size_t close = t.find(kMarker, i + 1);
    if (close == std::u16string_view::npos) break;
    const GText e(t.substr(i, close - i + 1));
    const bool empty = close == i + 1;
    i = close;
    if (empty || !seen.emplace(e, true).second) continue;
    if (placeholderCharacter(e, data, tables) != 0) {
      ++set.placeholders;
      continue;
    }
    const UnicodeForm f = composer.unicodeForm(e, &read.origins);
    Glyph g{elementsOfExpression(e), f.exact, QString::fromStdString(utf8(f.text)), e};
    if (f.character && f.text.size() == 1) set.add(f.text[0], std::move(g));
    else set.withoutCharacter.push_back(std::move(g));
  }
  return true;
}

// --block: "B", "ext-b", "Extension B", "URO", "Compatibility", … (case does not matter).
std::vector<const IdeographBlock*> findBlock(QString name) {
  name = name.trimmed();
  static const QRegularExpression prefix("^(ext(ension)?[-_ ]?)", QRegularExpression::CaseInsensitiveOption);
  const QString bare = QString(name).remove(prefix);
  std::vector<const IdeographBlock*> out;
  for (const IdeographBlock& b : ideographBlocks()) {
    const QString n = QString::fromUtf8(b.name);
    if (n.compare(name, Qt::CaseInsensitive) == 0 || (n.size() == 1 && n.compare(bare, Qt::CaseInsensitive) == 0))
      out.push_back(&b);
  }
  return out;
}

void readBlock(const std::vector<const IdeographBlock*>& blocks, const UnicodeData& data, const Tables& tables,
               GlyphSet& set) {
  for (const IdeographBlock* b : blocks)
    for (char32_t c = b->first; c <= b->last; ++c) {
      if (gbkCode(c) != 0) {
        ++set.inGbk;
        continue;
      }
      const auto comp = composeCharacter(c, data, tables);
      if (!comp) continue;
      if (comp->placeholder) {
        ++set.placeholders;
        continue;
      }
      set.add(c, Glyph{comp->elements, true, QString::fromStdString(codePointName(c)), comp->expression});
    }
}

// A progress line, passed on at once (the window reads it through a pipe).
void progress(const QString& line) {
  out(line);
  fflush(stdout);
}

// Draws glyphs as black-and-white PBM pictures of the character box in dir; writes the list
// the font script reads (code point, tab, picture). Progress goes to standard output.

bool drawGlyphs(const std::map<char32_t, Glyph>& glyphs, const QString& dataDir, const Tables& tables,
                const QString& dir, const QString& listPath) {
  Atlas zg;
  if (auto e = loadAtlas(dataDir.toStdString(), zg)) {
    err("moheng-tool font: " + QString::fromStdString(e->message()) + "\n");
    return false;
  }
  MasterAtlas master;
  const Atlas& fine = master.load(dataDir.toStdString());
  const int side = static_cast<int>(std::ceil(kBoxSize * hzscaleFor(kGlyphPoints)));
  Surface box(side, side);
  box.setFontSize(kGlyphPoints);
  Surface bghz(600, 600);
  bghz.setFontName(gbk("宋体"));
  bghz.setFontSize(72);
  StrokeState strokes;
  Canvases cv{box, bghz, strokes.file0, {}};
  for (size_t i = 0; i < 10; ++i) {
    cv.zg[i] = zg[i].get();
    cv.master[i] = fine[i].get();
  }
  cv.fine = true;
  // Parts drawn in the shape they take in their position, as the page draws them.
  PartForms forms;
  forms.load(dataDir.toStdString());
  cv.forms = &forms;
  CellCache cache;
  QFile list(listPath);
  if (!list.open(QIODevice::WriteOnly)) {
    err("moheng-tool font: cannot write " + listPath + "\n");
    return false;
  }
  // PBM, one bit a pixel: potrace reads ink as below half the white, as it would from grey.
  const QByteArray header = QByteArray("P4\n") + QByteArray::number(side) + " " + QByteArray::number(side) + "\n";
  const int rowBytes = (side + 7) / 8;
  QByteArray pixels(rowBytes * side, '\0');
  int n = 0;
  const int total = static_cast<int>(glyphs.size());
  for (const auto& [code, g] : glyphs) {
    box.clear();
    ComposeState st;
    st.zgnum = static_cast<int>(std::min<size_t>(g.elements.size(), kElementSlots));
    std::copy(g.elements.begin(), g.elements.begin() + st.zgnum, st.zglist.begin());
    disphz(st, st.zglist.data(), st.zgnum, ComposeContext{tables, cv, &cache}, 0, 0);
    pixels.fill('\0');
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const Rgb c = box.pixel(x, y);
        const int grey = ((c >> 16 & 0xFF) * 30 + (c >> 8 & 0xFF) * 59 + (c & 0xFF) * 11) / 100;
        if (grey < 128) pixels[y * rowBytes + x / 8] = static_cast<char>(pixels[y * rowBytes + x / 8] | (0x80 >> (x % 8)));
      }
    const QString pgm = QDir(dir).filePath(QString("%1.pbm").arg(static_cast<uint>(code), 6, 16, QChar('0')));
    QFile f(pgm);
    if (!f.open(QIODevice::WriteOnly) || f.write(header) != header.size() || f.write(pixels) != pixels.size()) {
      err("moheng-tool font: cannot write " + pgm + "\n");
      return false;
    }
    list.write(QString("%1\t%2\n").arg(static_cast<uint>(code), 0, 16).arg(pgm).toUtf8());
    if (++n % 100 == 0 || n == total) progress(QString("drawn %1 of %2\n").arg(n).arg(total));
  }
  return list.flush();
}

// Draws the glyphs with up to jobs moheng-tool processes at a time (the composer's caches are
// per process), each given a part as a file of code points and elements (--draw-part); their
// progress is summed into one. The lists they write are joined into listPath.
bool drawInParallel(const std::map<char32_t, Glyph>& glyphs, int jobs, const QString& dataDir, const Tables& tables,
                    const QString& dir, const QString& listPath) {
  const int total = static_cast<int>(glyphs.size());
  const int parts = std::clamp(total / 250, 1, jobs);
  if (parts == 1) return drawGlyphs(glyphs, dataDir, tables, dir, listPath);
  std::vector<QString> partPaths;
  std::vector<QByteArray> texts(static_cast<size_t>(parts));
  int k = 0;
  for (const auto& [code, g] : glyphs)  // contiguous runs: neighbours share parts and cache well
    texts[static_cast<size_t>(k++ * parts / total)] +=
        QString("%1\t%2\n").arg(static_cast<uint>(code), 0, 16).arg(describeElements(g.elements)).toUtf8();
  std::vector<std::unique_ptr<QProcess>> procs;
  std::vector<int> drawn(static_cast<size_t>(parts), 0);
  for (int i = 0; i < parts; ++i) {
    const QString path = QDir(dir).filePath(QString("part-%1.txt").arg(i + 1));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(texts[static_cast<size_t>(i)]) != texts[static_cast<size_t>(i)].size()) {
      err("moheng-tool font: cannot write " + path + "\n");
      return false;
    }
    f.close();
    partPaths.push_back(path);
    auto proc = std::make_unique<QProcess>();
    proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc->start(QCoreApplication::applicationFilePath(), {"font", "--data", dataDir, "--draw-part", path});
    procs.push_back(std::move(proc));
  }
  static const QRegularExpression step("^drawn (\\d+) of");
  int shown = 0;
  for (bool running = true; running;) {
    running = false;
    for (size_t i = 0; i < procs.size(); ++i) {
      QProcess& pr = *procs[i];
      if (pr.state() != QProcess::NotRunning) {
        running = true;
        pr.waitForReadyRead(50);
      }
      while (pr.canReadLine())
        if (const auto m = step.match(QString::fromUtf8(pr.readLine())); m.hasMatch()) drawn[i] = m.captured(1).toInt();
    }
    int sum = 0;
    for (int d : drawn) sum += d;
    if (sum != shown) progress(QString("drawn %1 of %2\n").arg(shown = sum).arg(total));
  }
  QFile list(listPath);
  if (!list.open(QIODevice::WriteOnly)) {
    err("moheng-tool font: cannot write " + listPath + "\n");
    return false;
  }
  for (size_t i = 0; i < procs.size(); ++i) {
    if (procs[i]->exitStatus() != QProcess::NormalExit || procs[i]->exitCode() != 0) {
      err("moheng-tool font: drawing part " + QString::number(i + 1) + " failed\n");
      return false;
    }
    QFile part(partPaths[i] + ".tsv");
    if (!part.open(QIODevice::ReadOnly)) {
      err("moheng-tool font: cannot read " + part.fileName() + "\n");
      return false;
    }
    list.write(part.readAll());
  }
  return list.flush();
}

// moheng-tool font --draw-part PART: draws the glyphs of PART (a part drawInParallel wrote)
// beside it and lists them in PART.tsv.
int runDrawPart(const QString& path, const QString& dataDir) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    err("moheng-tool font: cannot read " + path + "\n");
    return 1;
  }
  std::map<char32_t, Glyph> glyphs;
  for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split('\t');
    bool ok = false;
    const uint code = fields.value(0).toUInt(&ok, 16);
    if (!ok || fields.size() != 2) {
      err("moheng-tool font: " + path + ": not a part of a font's glyphs\n");
      return 1;
    }
    Glyph g;
    for (const QString& e : fields[1].split(',', Qt::SkipEmptyParts)) g.elements.push_back(static_cast<Element>(e.toInt()));
    glyphs.emplace(static_cast<char32_t>(code), std::move(g));
  }
  QString why;
  const Tables* tables = toolTables(dataDir, why);
  if (!tables) {
    err("moheng-tool font: " + why + "\n");
    return 1;
  }
  return drawGlyphs(glyphs, dataDir, *tables, QFileInfo(path).path(), path + ".tsv") ? 0 : 1;
}

// The font script: installed beside the data (share/moheng/tools/), else in the source tree.
QString fontScript(const QString& dataDir) {
  const QString installed = QDir(dataDir).filePath("tools/moheng_font.py");
  if (QFileInfo::exists(installed)) return installed;
#ifdef MOHENG_FONT_SCRIPT
  if (QFileInfo::exists(MOHENG_FONT_SCRIPT)) return MOHENG_FONT_SCRIPT;
#endif
  return {};
}

// The system's Python, which Debian's python3-fonttools serves, before any other on PATH.
QString python() {
  if (QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable()) return QStringLiteral("/usr/bin/python3");
  return QStandardPaths::findExecutable("python3");
}

// The map beside a font: OUT.private-use.txt for OUT.otf.
QString privateUseMapBeside(const QString& output) {
  const QFileInfo o(output);
  return QDir(o.path()).filePath(o.completeBaseName() + ".private-use.txt");
}

// --private-use: the composed characters without a character get their code points from the map
// continued (MAP, else the one beside the font when there is one): a composed character it lists
// keeps its code point, a new one is appended. Every composed character the map lists goes into
// the font, so that the font shows all the code points the user's files may hold. False (and
// why told) when the map cannot be read or the area is full.
bool mapPrivateUse(const QString& base, GlyphSet& set, PrivateUseMap& map, int& added) {
  std::string why;
  std::vector<std::string> problems;
  std::optional<PrivateUseMap> read = loadPrivateUseMap(base.toStdString(), &why, &problems);
  if (!read) {
    err("moheng-tool font: cannot read the private use map " + base + ": " + QString::fromStdString(why) + "\n");
    return false;
  }
  for (const std::string& p : problems)
    err("moheng-tool font: " + base + ": " + QString::fromStdString(p) + " (left out)\n");
  map = std::move(*read);
  added = 0;
  for (const Glyph& g : set.withoutCharacter) {
    const bool known = map.code(g.expression) != 0;
    if (map.assign(g.expression, utf32(g.source.toStdString())) == 0) {
      err("moheng-tool font: the private use area U+F0000..U+FFFFD is full\n");
      return false;
    }
    if (!known) ++added;
  }
  for (const PrivateUseEntry& e : map.entries())
    set.glyphs.emplace(e.code, Glyph{elementsOfExpression(e.expression), true, QString::fromStdString(utf8(e.description)),
                                     e.expression});
  return true;
}

int runFont(const QCommandLineParser& p, const QString& dataDir) {
  if (p.isSet("draw-part")) return runDrawPart(p.value("draw-part"), dataDir);
  const int given = int(p.isSet("chars")) + int(p.isSet("from-document")) + int(p.isSet("block"));
  if (given != 1) {
    err("moheng-tool font: give one of --chars FILE, --from-document DOC, --block NAME\n");
    return 2;
  }
  if (!p.isSet("output")) {
    err("moheng-tool font: give -o OUT.otf\n");
    return 2;
  }
  const QString output = p.value("output");
  if (QFileInfo(output).suffix().toLower() != "otf") {
    err("moheng-tool font: the font is OpenType with PostScript outlines: its name must end in .otf\n");
    return 2;
  }
  const QString family = p.isSet("family") ? p.value("family").trimmed() : QStringLiteral("Moheng Composed");
  static const QRegularExpression familyChars("^[\\p{L}\\p{N} ._-]{1,60}$");
  if (!familyChars.match(family).hasMatch()) {
    err("moheng-tool font: --family takes 1 to 60 letters, digits, spaces, '.', '_' or '-'\n");
    return 2;
  }
  bool jobsOk = true;
  const int jobs = p.isSet("jobs") ? p.value("jobs").toInt(&jobsOk) : QThread::idealThreadCount();
  if (!jobsOk || jobs < 1 || jobs > 256) {
    err("moheng-tool font: --jobs takes a number from 1 to 256\n");
    return 2;
  }
  std::vector<const IdeographBlock*> blocks;
  if (p.isSet("block")) {
    blocks = findBlock(p.value("block"));
    if (blocks.empty()) {
      QString names;
      for (const IdeographBlock& b : ideographBlocks())
        if (!names.contains(QString::fromUtf8(b.name))) names += (names.isEmpty() ? "" : ", ") + QString::fromUtf8(b.name);
      err("moheng-tool font: no block " + p.value("block") + "; the blocks are " + names + "\n");
      return 2;
    }
  }
  const QString script = fontScript(dataDir);
  const QString py = python();
  if (script.isEmpty() || py.isEmpty()) {
    err("moheng-tool font: the font builder needs python3 and moheng_font.py (" +
        (script.isEmpty() ? QString("not found beside the data") : QString("python3 not found")) + ")\n");
    return 1;
  }
  if (QStandardPaths::findExecutable("potrace").isEmpty()) {
    err("moheng-tool font: potrace is not installed; install the packages potrace and python3-fonttools\n");
    return 1;
  }

  QString why;
  const Tables* tables = toolTables(dataDir, why);
  if (!tables) {
    err("moheng-tool font: " + why + "\n");
    return 1;
  }
  const UnicodeData& data = unicodeData(dataDir.toStdString());
  if (!data.error.empty()) {
    err("moheng-tool font: " + QString::fromStdString(data.error) + "\n");
    return 1;
  }
  GlyphSet set;
  Composer composer(*tables, dataDir.toStdString());
  if (p.isSet("chars") && !readChars(p.value("chars"), data, *tables, composer, set)) return 1;
  if (p.isSet("from-document") && !readDocument(p.value("from-document"), dataDir, data, *tables, set)) return 1;
  if (p.isSet("block")) readBlock(blocks, data, *tables, set);

  if (p.isSet("private-use-map") && !p.isSet("private-use")) {
    err("moheng-tool font: --private-use-map goes with --private-use\n");
    return 2;
  }
  PrivateUseMap map;
  int added = 0;
  const bool privateUse = p.isSet("private-use");
  const QString mapPath = privateUseMapBeside(output);
  if (privateUse && !mapPrivateUse(p.isSet("private-use-map") ? p.value("private-use-map") : mapPath, set, map, added))
    return 1;
  if (set.inGbk) out(QString("left out %1 characters GBK holds (every Chinese font has them)\n").arg(set.inGbk));
  if (set.placeholders) out(QString("left out %1 characters drawn only as the placeholder box\n").arg(set.placeholders));
  if (!set.withoutCharacter.empty() && !privateUse)
    out(QString("left out %1 composed characters with no Unicode character (--private-use maps them)\n")
            .arg(set.withoutCharacter.size()));
  if (set.glyphs.empty()) {
    err("moheng-tool font: no composed character to put in a font\n");
    return 1;
  }

  QTemporaryDir work;
  if (!work.isValid()) {
    err("moheng-tool font: cannot make a work folder: " + work.errorString() + "\n");
    return 1;
  }
  const QString list = work.filePath("glyphs.tsv");
  if (!drawInParallel(set.glyphs, jobs, dataDir, *tables, work.path(), list)) return 1;

  QProcess build;
  build.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  build.start(py, {script, "--family", family, "--output", output, "--jobs", QString::number(jobs), "--version",
                   MOHENG_VERSION, list});
  if (!build.waitForStarted()) {
    err("moheng-tool font: cannot run " + py + "\n");
    return 1;
  }
  // Its progress lines pass through as they come.
  while (build.state() != QProcess::NotRunning) {
    build.waitForReadyRead(200);
    while (build.canReadLine()) progress(QString::fromUtf8(build.readLine()));
  }
  out(QString::fromUtf8(build.readAll()));
  if (build.exitStatus() != QProcess::NormalExit || build.exitCode() != 0) {
    err("moheng-tool font: the font could not be built\n");
    return 1;
  }
  if (privateUse && !map.empty()) {
    std::string why;
    if (!writeFileBytes(mapPath.toStdString(), map.text(), &why)) {
      err("moheng-tool font: cannot write " + mapPath + ": " + QString::fromStdString(why) + "\n");
      return 1;
    }
    out(QString("mapped %1 composed characters to private use code points: %2\n")
            .arg(set.withoutCharacter.size())
            .arg(mapPath));
    out(QString("the private use map lists %1 composed characters, %2 of them new\n").arg(map.entries().size()).arg(added));
  }
  return 0;
}

}  // namespace

MOHENG_SUBCOMMAND(Subcommand{
    "font", "Build an OpenType font of composed characters at their code points, for other programs.",
    [](QCommandLineParser& p) {
      p.addOption({"chars", "A file of characters, code points or descriptions, one a line.", "FILE"});
      p.addOption({"from-document", "Every composed character of a document.", "DOC"});
      p.addOption({"block", "Every character of a block of ideographs outside GBK (B or ext-b, C, …, A, URO).", "NAME"});
      p.addOption({{"o", "output"}, "The font to write (.otf); above 65,534 characters OUT-1.otf, OUT-2.otf, ….", "OUT"});
      p.addOption({"family", "The font's family name (default \"Moheng Composed\").", "NAME"});
      p.addOption({"jobs", "Pictures drawn and traced at the same time (default: one per processor).", "N"});
      QCommandLineOption part("draw-part", "Draw one part of a font's glyphs (run by font itself).", "PART");
      part.setFlags(QCommandLineOption::HiddenFromHelp);
      p.addOption(part);
      p.addOption({"private-use", "Map composed characters with no Unicode character to private use code points "
                                  "from U+F0000 and write the map beside the font (OUT.private-use.txt): a map "
                                  "already there is continued (each composed character keeps its code point, new "
                                  "ones are appended), and every character it lists goes into the font."});
      p.addOption({"private-use-map", "With --private-use: the map to continue instead of the one beside the font.",
                   "MAP"});
    },
    runFont});

}  // namespace mh::tool
