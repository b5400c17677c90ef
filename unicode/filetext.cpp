#include "unicode/filetext.h"

#include "document/document.h"
#include "unicode/detect.h"
#include "unicode/ids.h"

#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <set>

namespace mh {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// A size or font mark: the marker followed by a digit or A-D.

// Is bytes valid UTF-8 (shortest forms, no surrogates, nothing past U+10FFFF)? nonAscii tells
// whether any byte is 0x80 or above.
bool validUtf8(std::string_view s, bool& nonAscii) {
  nonAscii = false;
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    nonAscii = true;
    int more = 0;
    char32_t cp = 0, least = 0;
    if (b >= 0xC2 && b <= 0xDF) more = 1, cp = b & 0x1F, least = 0x80;
    else if (b >= 0xE0 && b <= 0xEF) more = 2, cp = b & 0x0F, least = 0x800;
    else if (b >= 0xF0 && b <= 0xF4) more = 3, cp = b & 0x07, least = 0x10000;
    else return false;
    if (i + static_cast<size_t>(more) >= n) return false;
    for (int k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Does the GBK reading of bytes begin with a closed composed character, as a document of the
// editor's own may (its marker byte 0xFF and then an element character whose lead byte is 0xFE
// look like the byte-order mark of UTF-16 LE)?
bool startsWithComposed(std::string_view bytes) {
  const GText head = bytesToText(bytes.substr(0, 2 * (kElementSlots + 2)));
  if (head.empty() || head[0] != kMarker) return false;
  for (size_t i = 1; i < head.size(); ++i) {
    if (head[i] == kMarker) return i > 1;
    if (!isDoubleByte(head[i]) && (head[i] < 0x20 || head[i] >= 0x7F)) return false;
  }
  return false;
}

// GB18030's four-byte form: a lead byte, a digit, a lead byte, a digit.
bool fourByte(std::string_view s, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  return i + 3 < s.size() && isLeadByte(at(0)) && at(1) >= 0x30 && at(1) <= 0x39 && isLeadByte(at(2)) && at(3) >= 0x30 &&
         at(3) <= 0x39;
}

bool hasFourByte(std::string_view s) {
  for (size_t i = 0; i + 3 < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (!isLeadByte(b)) continue;
    if (fourByte(s, i)) return true;
    if (isTrailByte(static_cast<unsigned char>(s[i + 1]))) ++i;  // a double-byte character
  }
  return false;
}

QByteArray gb18030Bytes(char32_t c) {
  QStringEncoder enc("GB18030");
  return enc.encode(QString::fromUcs4(&c, 1));
}

// The character a two-byte code stands for in GB18030. GBK (code page 936) gives some codes to the
// private-use area that GB18030 gives to characters: the description characters ⿰..⿻ among them.
char32_t gb18030Char(Code c) {
  const char32_t u = toUnicode(c);
  if (u < 0xE000 || u > 0xF8FF || !isDoubleByte(c)) return u;
  const char b[2] = {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
  QStringDecoder dec("GB18030");
  const QString text = dec.decode(QByteArrayView(b, 2));
  const QList<uint> s = text.toUcs4();
  return !dec.hasError() && s.size() == 1 ? static_cast<char32_t>(s[0]) : u;
}

// The code GB18030 writes a character as when it takes two bytes or one; 0 for a four-byte one.
Code gb18030Code(char32_t u) {
  if (const Code g = codeOf(u); g != 0 && g != kMarker) return g;
  const QByteArray b = gb18030Bytes(u);
  return b.size() == 2 ? static_cast<Code>(static_cast<unsigned char>(b[0]) * 256 + static_cast<unsigned char>(b[1])) : 0;
}

// How many of each line end a text holds; the most frequent is its style (CR LF first, then LF,
// on a tie). In a text mostly of CR LF a lone LF is no line end: it stays inside its line, as the
// editor has always read GBK files.
struct LineEndCount {
  size_t crlf = 0, lf = 0, cr = 0;

  template <typename At>
  void count(size_t n, At at) {
    for (size_t i = 0; i < n; ++i) {
      const char32_t c = at(i);
      if (c == U'\r') {
        if (i + 1 < n && at(i + 1) == U'\n') ++crlf, ++i;
        else ++cr;
      } else if (c == U'\n') {
        ++lf;
      }
    }
  }
  LineEnd style(bool unicodeFile) const {
    if (crlf + lf + cr == 0) return unicodeFile ? LineEnd::Lf : LineEnd::CrLf;
    if (crlf >= lf && crlf >= cr) return LineEnd::CrLf;
    return lf >= cr ? LineEnd::Lf : LineEnd::Cr;
  }
  bool lfEnds(bool unicodeFile) const { return style(unicodeFile) != LineEnd::CrLf; }
  bool mixed(bool unicodeFile) const {
    return (crlf > 0) + (lf > 0 && lfEnds(unicodeFile)) + (cr > 0) > 1;
  }
};

// Is c a part a description may hold: a hanzi, a radical, a stroke, or a component's character?
bool descriptionPart(char32_t c) {
  return isIdeograph(c) || (c >= 0x2E80 && c <= 0x2FDF) || (c >= 0x31C0 && c <= 0x31E3) || c == 0x3007 ||
         (c >= 0xF900 && c <= 0xFAFF);
}

// Longer than any description the composition has room for: such a run is text.
constexpr size_t kLongestDescription = 64;

// Builds the paragraphs of a file character by character. In a Unicode file, the characters from
// a structure character on are held back until they make a complete description (then composed)
// or cannot (then they are text, and what follows the first of them is looked at again).
class LineBuilder {
 public:
  // joined: the paragraphs go into out.document, each ended by CR LF, instead of out.lines;
  // units is how many the text holds (room is made for them and the line ends at once).
  LineBuilder(ReadText& out, Composer& composer, const LineEndCount& ends, bool unicodeFile, bool descriptions,
              const PrivateUseMap* privateUse, bool joined = false, size_t units = 0)
      : out_(out), composer_(composer), privateUse_(privateUse), lfEnds_(ends.lfEnds(unicodeFile)),
        descriptions_(descriptions), joined_(joined) {
    out_.format.lineEnd = ends.style(unicodeFile);
    out_.mixedLineEnds = ends.mixed(unicodeFile);
    const size_t most = ends.crlf + ends.lf + ends.cr + 1;  // at most one line per line end, and the last
    if (joined_) out_.document.reserve(units + 2 * most);
    else out_.lines.reserve(most);
    if (out_.mixedLineEnds) out_.exact = false;
  }

  // A code as the file holds it (GBK and GB18030 files).
  void code(Code c) {
    if (descriptions_ && c != kMarker) {
      feed({gb18030Char(c), c, true});
      return;
    }
    drain();
    line_.push_back(c);
  }
  // A line end at c (CR LF when c is CR and nextIsLf): ends the paragraph and returns the units it
  // takes; 0 when c ends nothing. A lone LF that stays inside its line is taken as a character.
  size_t lineEnd(char32_t c, bool nextIsLf) {
    if (c != U'\r' && c != U'\n') return 0;
    drain();
    if (c == U'\r') {
      end();
      return nextIsLf ? 2 : 1;
    }
    if (lfEnds_) end();
    else line_.push_back(LF);
    return 1;
  }

  // A Unicode character read from the file.
  void character(char32_t u) {
    // Nearly every character of a file: one GBK holds, outside a description. It goes straight
    // in, as feed and put would put it.
    if (held_.empty() && idsArity(u) == 0 && putHeld(u)) return;
    if (descriptions_) feed({u});
    else put(u);
  }

  void finish() {
    drain();
    out_.format.finalLineEnd = line_.empty();
    if (!line_.empty()) end();
  }

 private:
  struct Item {
    char32_t u;
    Code code = 0;
    bool held = false;  // code is what the file held (GB18030); else u is a character of a Unicode file
  };

  void put(const Item& x) {
    if (x.held) line_.push_back(x.code);
    else put(x.u);
  }
  // A character GBK holds goes into the line as its code; false for any other.
  bool putHeld(char32_t u) {
    const Code g = u < 0x80 ? static_cast<Code>(u) : codeOf(u);
    if (u >= 0x80 && (g == 0 || g == kMarker)) return false;
    line_.push_back(g);
    return true;
  }
  void put(char32_t u) {
    if (putHeld(u)) return;
    if (privateUse_ && isMappablePrivateUse(u)) {
      if (const GText* e = privateUse_->expression(u)) {
        line_ += *e;
        ++out_.privateUse;
        out_.format.privateUse = true;
        return;
      }
      auto& unmapped = out_.unmappedPrivateUse;
      if (std::find(unmapped.begin(), unmapped.end(), u) == unmapped.end()) unmapped.push_back(u);
    }
    composed(u);
  }

  // A character GBK lacks, as its composed character.
  void composed(char32_t u) {
    bool placeholder = false;
    const GText& e = composer_.compose(u, &placeholder);
    line_ += e;
    ++out_.composed;
    if (placeholder && std::find(out_.placeholders.begin(), out_.placeholders.end(), u) == out_.placeholders.end())
      out_.placeholders.push_back(u);
    origin(e, std::u32string(1, u));
  }

  void origin(const GText& e, std::u32string what) {
    auto [it, added] = out_.origins.emplace(e, what);
    if (!added && it->second != what) out_.exact = false;  // two characters or descriptions composed alike
  }

  void feed(const Item& x) {
    if (held_.empty()) {
      if (idsArity(x.u) == 0) {
        put(x);
        return;
      }
      held_.push_back(x);
      need_ = idsArity(x.u);
      return;
    }
    if (idsArity(x.u) == 0 && !descriptionPart(x.u)) {
      giveUp();
      feed(x);
      return;
    }
    held_.push_back(x);
    need_ += idsArity(x.u) - 1;  // takes one part's place and asks for its own
    if (need_ == 0) {
      std::u32string ids;
      for (const Item& h : held_) ids.push_back(h.u);
      if (const GText* e = composer_.composeDescription(ids)) {
        line_ += *e;
        ++out_.descriptions;
        origin(*e, ids);
        // Written back character by character: a code that another code's character stands for
        // too comes back as that other code.
        for (const Item& h : held_)
          if (h.held && gb18030Code(h.u) != h.code) out_.exact = false;
        held_.clear();
      } else {
        giveUp();
      }
    } else if (held_.size() > kLongestDescription) {
      giveUp();
    }
  }

  // The held characters make no description: the first is text, the rest are looked at again.
  void giveUp() {
    std::vector<Item> rest(held_.begin() + 1, held_.end());
    put(held_.front());
    held_.clear();
    need_ = 0;
    for (const Item& x : rest) feed(x);
  }
  void drain() {
    while (!held_.empty()) giveUp();
  }

  void end() {
    if (joined_) {
      out_.document += line_;
      out_.document += CR;
      out_.document += LF;
      ++out_.paragraphs;
      line_.clear();  // keeps its room for the next line
      return;
    }
    const size_t was = line_.size();
    out_.lines.push_back(std::move(line_));
    line_.clear();
    line_.reserve(was);  // the next line is likely as long: one allocation, not several
  }
  ReadText& out_;
  Composer& composer_;
  const PrivateUseMap* privateUse_;
  bool lfEnds_;
  bool descriptions_;
  bool joined_;
  GText line_;
  std::vector<Item> held_;
  int need_ = 0;
};

// The line ends of bytes in which CR and LF are single bytes, never part of a character (GBK,
// GB18030, UTF-8): counted on the bytes as they are.
LineEndCount byteLineEnds(std::string_view bytes) {
  LineEndCount ends;
  ends.count(bytes.size(), [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i])); });
  return ends;
}

void readCodes(std::string_view bytes, bool gb18030, ReadText& out, Composer& composer,
               const PrivateUseMap* privateUse, bool joined) {
  const LineEndCount ends = byteLineEnds(bytes);
  LineBuilder lines(out, composer, ends, false, gb18030, gb18030 ? privateUse : nullptr, joined, bytes.size());
  QStringDecoder dec("GB18030");
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (const size_t k = lines.lineEnd(b, i + 1 < n && bytes[i + 1] == '\n')) {
      i += k;
      continue;
    }
    if (gb18030 && fourByte(bytes, i)) {
      const QString s = dec.decode(QByteArrayView(bytes.data() + i, 4));
      const QList<uint> u = s.toUcs4();
      if (!dec.hasError() && u.size() == 1 && u[0] != kReplacement) {
        const auto c = static_cast<char32_t>(u[0]);
        if (const Code g = codeOf(c); g != 0 && g != kMarker) out.exact = false;  // written back in its two-byte form
        else if (gb18030Bytes(c) != QByteArrayView(bytes.data() + i, 4)) out.exact = false;
        lines.character(c);
        i += 4;
        continue;
      }
      // No character: the bytes stay as they are, one code each. A new decoder: resetState()
      // leaves this one's error set, and every later four-byte character would fail too.
      dec = QStringDecoder("GB18030");
    }
    // A composed character held as its expression is written to GB18030 as its character or
    // description, so a GB18030 file holding one does not come back byte for byte.
    // A GB18030 file is written without marks, so one holding them does not come back byte for byte either.
    if (gb18030 && b == 0xFF) out.exact = false;
    if (isLeadByte(b) && i + 1 < n && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
      lines.code(static_cast<Code>(b * 256 + static_cast<unsigned char>(bytes[i + 1])));
      i += 2;
    } else {
      // In a GBK file a stray byte is kept as it always was. In a GB18030 file it is no
      // character, and written back beside a composed character that becomes a four-byte one it
      // could pair with that character's first byte: the user is told, and asked before saving.
      if (gb18030 && b >= 0x80 && b != kMarker) ++out.invalid;
      lines.code(static_cast<Code>(b));
      ++i;
    }
  }
  lines.finish();
  // A GBK file is written with a paragraph break after its last paragraph, even when it was read
  // without one.
  if (!gb18030 && !out.format.finalLineEnd) {
    out.format.finalLineEnd = true;
    out.exact = false;
  }
}

// Feeds a Unicode text to lines, character by character. decodeError: the decoder met bytes that
// are no character (then a U+FFFD read counts as such); lone surrogates found here count too.
// Returns whether the text held an error.
bool feedUnicode(const QString& text, bool decodeError, LineBuilder& lines, ReadText& out) {
  const qsizetype n = text.size();
  const QChar* d = text.constData();
  auto at = [&](qsizetype i, qsizetype* width) -> char32_t {
    const QChar c = d[i];
    if (c.isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
      *width = 2;
      return QChar::surrogateToUcs4(c, d[i + 1]);
    }
    *width = 1;
    if (c.isSurrogate()) {
      decodeError = true;  // half of a pair: no character
      return kReplacement;
    }
    return c.unicode();
  };
  for (qsizetype i = 0; i < n;) {
    qsizetype w = 1;
    const char32_t u = at(i, &w);
    if (const size_t k = lines.lineEnd(u, i + 1 < n && d[i + 1] == QLatin1Char('\n'))) {
      i += static_cast<qsizetype>(k);
      continue;
    }
    if (u == kReplacement && (decodeError || d[i].isSurrogate())) ++out.invalid;
    lines.character(u);
    i += w;
  }
  return decodeError;
}

void readUnicode(const QString& text, bool decodeError, ReadText& out, Composer& composer,
                 const PrivateUseMap* privateUse, bool joined = false) {
  const qsizetype n = text.size();
  const QChar* d = text.constData();
  LineEndCount ends;
  ends.count(static_cast<size_t>(n), [&](size_t i) { return static_cast<char32_t>(d[i].unicode()); });
  LineBuilder lines(out, composer, ends, true, true, privateUse, joined, static_cast<size_t>(n));
  decodeError = feedUnicode(text, decodeError, lines, out);
  lines.finish();
  if (decodeError) out.exact = false;
}

// A part of a UTF-8 file decoded at a time: whole lines up to this many bytes.
constexpr size_t kUtf8Part = 1 << 20;

// Reads UTF-8 (the mark already taken off) a part at a time, each part ending after a line feed:
// the byte 0x0A is always a line feed in UTF-8 and never inside a character, so no character and
// no CR LF is cut, and the whole file's text is never held beside its bytes and the document.
void readUtf8(std::string_view body, ReadText& out, Composer& composer, const PrivateUseMap* privateUse,
              bool joined) {
  const LineEndCount ends = byteLineEnds(body);
  LineBuilder lines(out, composer, ends, true, true, privateUse, joined, body.size());
  // Whether any byte is no character decides, as for the whole text at once, whether a U+FFFD
  // read is counted as one.
  const bool invalid = !QByteArrayView(body.data(), static_cast<qsizetype>(body.size())).isValidUtf8();
  bool decodeError = false;
  for (size_t at = 0; at < body.size();) {
    size_t end = body.size();
    if (end - at > kUtf8Part) {
      const size_t lf = body.substr(0, at + kUtf8Part).rfind('\n');
      end = lf != std::string_view::npos && lf >= at ? lf + 1 : body.size();
    }
    QStringDecoder dec(QStringConverter::Utf8,
                       QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    const QString part = dec.decode(QByteArrayView(body.data() + at, static_cast<qsizetype>(end - at)));
    decodeError = feedUnicode(part, invalid || dec.hasError(), lines, out) || decodeError || dec.hasError();
    at = end;
  }
  lines.finish();
  if (decodeError || invalid) out.exact = false;
}

void appendUcs4(QString& s, char32_t c) {
  if (QChar::requiresSurrogates(c)) {
    s.append(QChar(QChar::highSurrogate(c)));
    s.append(QChar(QChar::lowSurrogate(c)));
  } else {
    s.append(QChar(static_cast<char16_t>(c)));
  }
}

// How many codes from the start of t (a structure character of the text itself) make a complete
// description that reading would compose; 0 when they make none.
size_t literalDescription(std::u16string_view t, Composer& composer, bool gb18030) {
  std::u32string ids;
  int need = 1;
  for (size_t i = 0; i < t.size() && i < kLongestDescription; ++i) {
    const char32_t u = t[i] == kMarker ? 0 : gb18030 ? gb18030Char(t[i]) : toUnicode(t[i]);
    if (idsArity(u) == 0 && !descriptionPart(u)) return 0;
    ids.push_back(u);
    need += idsArity(u) - 1;
    if (need == 0) return composer.composeDescription(ids) ? i + 1 : 0;
  }
  return 0;
}

// A composed character (with its markers) in Unicode, counted in report: its private use code
// point when the map lists it and it stands for no character read back as exactly itself.
std::u32string composedAsUnicode(const GText& expression, Composer& composer, const Origins* origins,
                                 WriteReport* report, const PrivateUseMap* privateUse, bool usePrivateUse) {
  UnicodeForm f = composer.unicodeForm(expression, origins);
  if (privateUse && !(f.character && f.exact)) {
    if (const char32_t c = privateUse->code(expression)) {
      if (usePrivateUse) {
        if (report) ++report->asPrivateUse;
        return std::u32string(1, c);
      }
      if (report && std::find(report->mappable.begin(), report->mappable.end(), expression) == report->mappable.end())
        report->mappable.push_back(expression);
    }
  }
  if (report) {
    if (f.character) ++report->asCharacters;
    else report->described.push_back(f.text);
    if (!f.exact &&
        std::none_of(report->altered.begin(), report->altered.end(),
                     [&](const WriteReport::Altered& a) { return a.expression == expression; }))
      report->altered.push_back({expression, f});
  }
  return std::move(f.text);
}

// What a stretch of the document becomes in Unicode: size and font marks left out (counted),
// composed characters as their characters or descriptions, line ends as lineEnd.
QString unicodeOf(std::u16string_view t, const QString& lineEnd, Composer& composer, const Origins* origins,
                  WriteReport* report, const PrivateUseMap* privateUse = nullptr, bool usePrivateUse = false) {
  QString out;
  out.reserve(static_cast<qsizetype>(t.size()) + 16);
  const size_t n = t.size();
  for (size_t i = 0; i < n;) {
    const Code c = t[i];
    if (c == CR && i + 1 < n && t[i + 1] == LF) {
      out += lineEnd;
      i += 2;
      continue;
    }
    if (c == kMarker) {
      if (i + 1 < n && isMarkLetter(t[i + 1])) {
        if (report) ++report->marks;
        i += 2;
        continue;
      }
      const size_t close = t.find(kMarker, i + 1);
      if (close != std::u16string_view::npos) {
        for (char32_t x : composedAsUnicode(GText(t.substr(i, close - i + 1)), composer, origins, report, privateUse,
                                            usePrivateUse))
          appendUcs4(out, x);
        i = close + 1;
        continue;
      }
      // A marker that closes nothing stands for no character.
      if (report) ++report->lost;
      appendUcs4(out, kReplacement);
      ++i;
      continue;
    }
    if (c == 0) {
      out.append(QChar(u'\0'));
    } else {
      const char32_t u = toUnicode(c);
      if (u == kReplacement && report) ++report->lost;
      if (report && idsArity(u) > 0) {
        if (const size_t k = literalDescription(t.substr(i), composer, false)) {
          if (report->literalDescriptions++ == 0)
            for (size_t j = 0; j < k; ++j) report->firstLiteral.push_back(toUnicode(t[i + j]));
          for (size_t j = 0; j < k; ++j) appendUcs4(out, toUnicode(t[i + j]));
          i += k;
          continue;
        }
      }
      appendUcs4(out, u);
    }
    ++i;
  }
  return out;
}

void appendCode(std::string& out, Code c) {
  if (isDoubleByte(c)) out.push_back(static_cast<char>(c >> 8));
  out.push_back(static_cast<char>(c & 0xFF));
}

// A character in GB18030: GBK's own bytes where GBK holds it, else its four-byte form.
void appendGb18030(std::string& out, char32_t u) {
  if (const Code g = codeOf(u); g != 0 && g != kMarker) {
    appendCode(out, g);
    return;
  }
  const QByteArray b = gb18030Bytes(u);
  out.append(b.constData(), static_cast<size_t>(b.size()));
}

std::string lineEndBytes(LineEnd e) {
  switch (e) {
    case LineEnd::CrLf: return "\r\n";
    case LineEnd::Lf: return "\n";
    case LineEnd::Cr: return "\r";
  }
  return "\r\n";
}

std::string writeCodes(std::u16string_view t, const FileFormat& f, Composer& composer, const Origins* origins,
                       WriteReport* report, const PrivateUseMap* privateUse) {
  const bool usePrivateUse = f.privateUse;
  const std::string eol = lineEndBytes(f.lineEnd);
  const bool gb18030 = f.encoding == Encoding::Gb18030;
  std::string out;
  out.reserve(t.size() * 2);
  const size_t n = t.size();
  for (size_t i = 0; i < n;) {
    const Code c = t[i];
    if (c == CR && i + 1 < n && t[i + 1] == LF) {
      out += eol;
      i += 2;
      continue;
    }
    if (gb18030 && c == kMarker && i + 1 < n && isMarkLetter(t[i + 1])) {
      if (report) ++report->marks;  // GB18030 is plain Unicode text too
      i += 2;
      continue;
    }
    if (gb18030 && c == kMarker) {
      const size_t close = t.find(kMarker, i + 1);
      if (close != std::u16string_view::npos) {
        for (char32_t x : composedAsUnicode(GText(t.substr(i, close - i + 1)), composer, origins, report, privateUse,
                                            usePrivateUse))
          appendGb18030(out, x);
        i = close + 1;
        continue;
      }
    }
    if (gb18030 && report && idsArity(gb18030Char(c)) > 0) {
      if (const size_t k = literalDescription(t.substr(i), composer, true)) {
        if (report->literalDescriptions++ == 0)
          for (size_t j = 0; j < k; ++j) report->firstLiteral.push_back(gb18030Char(t[i + j]));
        for (size_t j = 0; j < k; ++j) appendCode(out, t[i + j]);
        i += k;
        continue;
      }
    }
    appendCode(out, c);
    ++i;
  }
  return out;
}

}  // namespace

namespace {

struct EncodingNames {
  Encoding encoding;
  const char* name;  // shown to the user
  const char* key;   // taken by moheng-tool
};
constexpr EncodingNames kEncodings[] = {
    {Encoding::Gbk, "GBK", "gbk"},          {Encoding::Gb18030, "GB18030", "gb18030"},
    {Encoding::Utf8, "UTF-8", "utf8"},      {Encoding::Utf8Bom, "UTF-8 BOM", "utf8-bom"},
    {Encoding::Utf16Le, "UTF-16 LE", "utf16le"}, {Encoding::Utf16Be, "UTF-16 BE", "utf16be"},
};

const EncodingNames& namesOf(Encoding e) {
  for (const EncodingNames& n : kEncodings)
    if (n.encoding == e) return n;
  return kEncodings[0];
}

}  // namespace

const char* encodingName(Encoding e) { return namesOf(e).name; }
const char* encodingKey(Encoding e) { return namesOf(e).key; }

const char* lineEndName(LineEnd e) {
  switch (e) {
    case LineEnd::CrLf: return "CR LF";
    case LineEnd::Lf: return "LF";
    case LineEnd::Cr: return "CR";
  }
  return "CR LF";
}

std::optional<Encoding> encodingFromKey(std::string_view key) {
  for (const EncodingNames& n : kEncodings)
    if (key == n.key) return n.encoding;
  return std::nullopt;
}

const UnicodeData& Composer::data() {
  if (!data_) data_ = &unicodeData(basedir_);
  return *data_;
}

std::string Composer::dataError() { return data_ ? data_->error : std::string(); }

const GText& Composer::compose(char32_t c, bool* placeholder) {
  auto it = made_.find(c);
  if (it == made_.end()) {
    Made m;
    std::optional<Composition> comp = composeCharacter(c, data(), tables_);
    if (!comp) comp = placeholderFor(c, data(), tables_);
    m.expression = std::move(comp->expression);
    m.placeholder = comp->placeholder;
    it = made_.emplace(c, std::move(m)).first;
  }
  if (placeholder) *placeholder = it->second.placeholder;
  return it->second.expression;
}

char32_t Composer::character(const GText& expression, const Origins* origins) {
  if (origins) {
    auto it = origins->find(expression);
    if (it != origins->end()) return it->second.size() == 1 ? it->second[0] : 0;  // else a description
  }
  if (const char32_t p = placeholderCharacter(expression, data(), tables_)) return p;
  return reverse_.find(expression, data(), tables_);
}

ComposedText Composer::composeText(std::u32string_view text, Unknown unknown) {
  ComposedText out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      out.text += GText{CR, LF};
      continue;
    }
    if (c < 0x80) {
      out.text.push_back(static_cast<Code>(c));
      continue;
    }
    if (const Code g = codeOf(c); g != 0 && g != kMarker) {
      out.text.push_back(g);
      continue;
    }
    if (unknown == Unknown::Refuse && !isIdeograph(c)) {
      out.refused.push_back(c);
      continue;
    }
    bool placeholder = false;
    const GText& e = compose(c, &placeholder);
    out.text += e;
    ++out.composed;
    if (placeholder) out.placeholders.push_back(c);
    out.origins.emplace(e, std::u32string(1, c));
  }
  return out;
}

const GText* Composer::composeDescription(const std::u32string& ids) {
  auto it = described_.find(ids);
  if (it == described_.end()) {
    std::optional<GText> e;
    const IdsParse p = parseIds(ids);
    if (p.node && !p.node->leaf()) {
      ComposeAnswer a = composeIds(ids, data(), tables_);
      if (a.composition) e = std::move(a.composition->expression);
    }
    it = described_.emplace(ids, std::move(e)).first;
  }
  return it->second ? &*it->second : nullptr;
}

UnicodeForm Composer::unicodeForm(const GText& expression, const Origins* origins) {
  if (origins) {
    auto it = origins->find(expression);
    if (it != origins->end()) return {it->second, it->second.size() == 1, true, true};
  }
  if (auto it = forms_.find(expression); it != forms_.end()) return it->second;
  UnicodeForm f;
  const char32_t p = placeholderCharacter(expression, data(), tables_);
  const char32_t c = p ? p : reverse_.find(expression, data(), tables_);
  if (c) {
    // Reading the character composes it; a placeholder comes back as itself only while nothing
    // composes its character.
    f = {std::u32string(1, c), true, compose(c) == expression, true};
  } else {
    const std::u32string d = describe(expression);
    const std::u32string n = normalizedIds(d);
    const GText* back = composeDescription(d);
    if (back && *back == expression) {
      f = {d, false, true, true};
    } else if (const GText* other = n != d ? composeDescription(n) : nullptr; other && *other == expression) {
      f = {n, false, true, true};
    } else if (const char32_t same = reverse_.findDescription(d, data(), tables_)) {
      // The same parts in the same arrangement, composed otherwise (by the component input method).
      f = {std::u32string(1, same), true, false, true};
    } else {
      f = {d, false, false, back != nullptr};
    }
  }
  return forms_.emplace(expression, std::move(f)).first->second;
}

std::u32string Composer::describe(const GText& expression) {
  std::vector<Element> elements;
  for (size_t i = 1; i + 1 < expression.size() && elements.size() < static_cast<size_t>(kElementSlots); ++i)
    elements.push_back(static_cast<Element>(elementOf(expression[i])));
  std::u32string d = describeElements(elements, data().table, tables_);
  return d.empty() ? std::u32string(U"〓") : d;
}

Encoding detectEncoding(std::string_view bytes) {
  if (startsWith(bytes, "\xEF\xBB\xBF")) return Encoding::Utf8Bom;
  if (startsWith(bytes, "\xFE\xFF")) return Encoding::Utf16Be;
  // The editor's own documents may begin with these bytes too, when they begin with a composed
  // character (see startsWithComposed). They never hold a zero byte, which UTF-16 text holds in
  // every line end and every ASCII character.
  if (startsWith(bytes, "\xFF\xFE") && (bytes.find('\0') != std::string_view::npos || !startsWithComposed(bytes)))
    return Encoding::Utf16Le;
  // Bytes that are valid UTF-8 may be GBK all the same: the more plausible reading decides. The
  // marker byte 0xFF is never part of UTF-8, so a document holding one is never taken for it.
  bool nonAscii = false;
  if (validUtf8(bytes, nonAscii) && nonAscii && plausiblyUtf8(bytes)) return Encoding::Utf8;
  return hasFourByte(bytes) ? Encoding::Gb18030 : Encoding::Gbk;
}

namespace {

ReadText readBytes(std::string_view bytes, Composer& composer, const PrivateUseMap* privateUse, bool joined) {
  ReadText out;
  const Encoding e = detectEncoding(bytes);
  out.format.encoding = e;
  if (holdsCodes(e)) {
    readCodes(bytes, e == Encoding::Gb18030, out, composer, privateUse, joined);
    return out;
  }
  std::string_view body = bytes;
  QStringConverter::Encoding qe = QStringConverter::Utf8;
  if (e == Encoding::Utf8Bom) body.remove_prefix(3);
  if (e == Encoding::Utf8 || e == Encoding::Utf8Bom) {
    readUtf8(body, out, composer, privateUse, joined);
    return out;
  }
  if (e == Encoding::Utf16Le || e == Encoding::Utf16Be) {
    body.remove_prefix(2);
    qe = e == Encoding::Utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
  }
  // The mark was taken off above; a second one is a character of the text. Stateless: a sequence
  // cut off by the end of the file is an error, not input kept for later.
  QStringDecoder dec(qe, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
  const QString text = dec.decode(QByteArrayView(body.data(), static_cast<qsizetype>(body.size())));
  // A last byte without its pair is an error the decoder does not always report.
  const bool oddUtf16 = qe != QStringConverter::Utf8 && body.size() % 2 != 0;
  readUnicode(text, dec.hasError() || oddUtf16, out, composer, privateUse, joined);
  return out;
}

}  // namespace

ReadText readText(std::string_view bytes, Composer& composer, const PrivateUseMap* privateUse) {
  return readBytes(bytes, composer, privateUse, false);
}

ReadText readDocumentText(std::string_view bytes, Composer& composer, const PrivateUseMap* privateUse) {
  return readBytes(bytes, composer, privateUse, true);
}

TypedText readTyped(std::u32string_view text, Composer& composer) {
  ReadText r;
  readUnicode(QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())), false, r, composer, nullptr);
  TypedText out;
  for (size_t i = 0; i < r.lines.size(); ++i) {
    if (i > 0) out.text += GText{CR, LF};
    out.text += r.lines[i];
  }
  if (!r.lines.empty() && r.format.finalLineEnd) out.text += GText{CR, LF};
  out.origins = std::move(r.origins);
  return out;
}

std::string writeText(const GText& doctext, const FileFormat& format, Composer& composer, const Origins* origins,
                      WriteReport* report, const PrivateUseMap* privateUse) {
  std::u16string_view t(doctext);
  if (!format.finalLineEnd && t.size() >= 2 && t[t.size() - 2] == CR && t.back() == LF) t.remove_suffix(2);
  if (holdsCodes(format.encoding)) {
    std::string out = writeCodes(t, format, composer, origins, report, privateUse);
    // Without a four-byte form the file reads as GBK, where a description is text: it does not
    // compose again.
    if (report && format.encoding == Encoding::Gb18030 && !hasFourByte(out)) {
      report->literalDescriptions = 0;  // text stays text there
      report->firstLiteral.clear();
      std::set<GText> seen;
      for (const WriteReport::Altered& x : report->altered) seen.insert(x.expression);
      for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] != kMarker || (i + 1 < t.size() && isMarkLetter(t[i + 1]))) continue;
        const size_t close = t.find(kMarker, i + 1);
        if (close == std::u16string_view::npos) break;
        const GText e(t.substr(i, close - i + 1));
        i = close;
        UnicodeForm f = composer.unicodeForm(e, origins);
        if (f.character || !seen.insert(e).second) continue;
        f.exact = f.recomposes = false;
        report->altered.push_back({e, std::move(f)});
      }
    }
    return out;
  }
  const QString text =
      unicodeOf(t, QString::fromStdString(lineEndBytes(format.lineEnd)), composer, origins, report, privateUse,
                format.privateUse);
  QByteArray b;
  switch (format.encoding) {
    case Encoding::Utf8Bom: b = "\xEF\xBB\xBF"; [[fallthrough]];
    case Encoding::Utf8: b += QStringEncoder(QStringConverter::Utf8).encode(text); break;
    case Encoding::Utf16Le: b = "\xFF\xFE"; b += QStringEncoder(QStringConverter::Utf16LE).encode(text); break;
    case Encoding::Utf16Be: b = "\xFE\xFF"; b += QStringEncoder(QStringConverter::Utf16BE).encode(text); break;
    default: break;
  }
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

std::u32string unicodeTextOf(const GText& text, Composer& composer, const Origins* origins) {
  const QString s = unicodeOf(text, QStringLiteral("\n"), composer, origins, nullptr);
  const QList<uint> u = s.toUcs4();
  return std::u32string(u.begin(), u.end());
}

}  // namespace mh
