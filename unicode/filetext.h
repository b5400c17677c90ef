// Text files of the Unicode world and back. Reading decides a file's encoding (a byte-order mark,
// else UTF-8 when the bytes are valid UTF-8 and read more plausibly so than as GBK, else GBK, or
// GB18030 when four-byte sequences occur) and its line-end style, turns every character GBK lacks
// into a composed character, and composes every well-formed ideographic description of a Unicode
// file again. Writing puts a document into any of the encodings, each composed character as the
// Unicode character it stands for, or as its description when it stands for none; plain Unicode
// text carries no size or font marks.
#pragma once
#include "platform/gbk.h"
#include "tables/tables.h"
#include "unicode/convert.h"
#include "unicode/describe.h"
#include "unicode/private_use.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mh {

enum class Encoding { Gbk, Gb18030, Utf8, Utf8Bom, Utf16Le, Utf16Be };
enum class LineEnd { CrLf, Lf, Cr };

struct FileFormat {
  Encoding encoding = Encoding::Gbk;
  LineEnd lineEnd = LineEnd::CrLf;
  bool finalLineEnd = true;  // the last paragraph ends with a line end (an empty file counts as ending)
  // In the Unicode encodings, composed characters that stand for no character are written as their
  // private use code points (unicode/private_use.h) where the map given to writeText lists them.
  bool privateUse = false;
  bool operator==(const FileFormat&) const = default;
};

// The names shown to the user: "GBK", "GB18030", "UTF-8", "UTF-8 BOM", "UTF-16 LE", "UTF-16 BE";
// "CR LF", "LF", "CR".
const char* encodingName(Encoding e);
const char* lineEndName(LineEnd e);
// The names moheng-tool takes: gbk, gb18030, utf8, utf8-bom, utf16le, utf16be.
const char* encodingKey(Encoding e);
std::optional<Encoding> encodingFromKey(std::string_view key);
// GBK and GB18030 hold the document's own codes byte for byte; the others hold Unicode only.
inline bool holdsCodes(Encoding e) { return e == Encoding::Gbk || e == Encoding::Gb18030; }

// What each composed character read or pasted stood for: expression (with its markers) -> the
// character, or the description it was composed from. Two characters composed alike are told
// apart by it, and a description read from a file is written back as it stood.
using Origins = std::map<GText, std::u32string>;

// A composed character in Unicode: what is written, and whether reading that gives back exactly
// this composed character.
struct UnicodeForm {
  std::u32string text;     // one character, or a description
  bool character = false;  // text is the character the composed character stands for
  bool exact = true;       // reading text composes exactly the same expression again
  bool recomposes = true;  // reading text composes a character at all (else it stays text)
};

// Turns characters GBK lacks into composed characters and composed characters back into
// characters or descriptions. The decomposition table is read on first need, so that a GBK file
// never waits for it.
class Composer {
 public:
  Composer(const Tables& tables, std::string basedir) : tables_(tables), basedir_(std::move(basedir)) {}

  // The composed character (with its markers) of c, which GBK lacks: its composition, or the
  // placeholder box when nothing composes it. placeholder tells which.
  const GText& compose(char32_t c, bool* placeholder = nullptr);
  // The character a composed character (with its markers) stands for: the one it was read or
  // pasted as (origins), else the one whose placeholder it is, else the one the table composes to
  // exactly this expression. 0 when it stands for none.
  char32_t character(const GText& expression, const Origins* origins);
  // The composed character as an ideographic description (⿰鱼安), read from its placed grid.
  std::u32string describe(const GText& expression);
  // What a composed character becomes in a Unicode file, first that which gives it back exactly:
  // what it was read or pasted as (origins); the character composed to exactly this expression
  // (or whose placeholder it is); a description that composes to exactly this expression. Else,
  // not exactly: the character whose description has the same arrangement and parts (⿰鱼安 made
  // with the component input method is 𩽾), else the description.
  UnicodeForm unicodeForm(const GText& expression, const Origins* origins);
  // Text from the Unicode edges (typed, committed, pasted) for the document: GBK characters as
  // they are, every other character as its composed character (kept for the next asking); CR LF,
  // CR and LF each a paragraph break (CR LF). A character that is no ideograph (an emoji, a
  // symbol GBK lacks) becomes its placeholder box, or with Unknown::Refuse is left out and named
  // in refused.
  enum class Unknown { Placeholder, Refuse };
  ComposedText composeText(std::u32string_view text, Unknown unknown);
  // The composed character (with its markers) of a description, or nullptr when it composes to
  // nothing (a part nothing holds, too big). Kept for the next asking.
  const GText* composeDescription(const std::u32string& ids);
  // Why the decomposition table could not be read; empty when it was (or was not needed yet).
  std::string dataError();

 private:
  const UnicodeData& data();
  struct Made {
    GText expression;
    bool placeholder = false;
  };
  const Tables& tables_;
  std::string basedir_;
  const UnicodeData* data_ = nullptr;
  std::unordered_map<char32_t, Made> made_;
  std::map<std::u32string, std::optional<GText>> described_;  // description -> its composition
  std::map<GText, UnicodeForm> forms_;                        // expression -> without origins
  ReverseIndex reverse_;
};

// Decides the encoding of a file's bytes (no conversion). A byte-order mark decides; else bytes
// that are valid UTF-8 are UTF-8 only when that reading is more plausible than GBK's (see
// unicode/detect.h), so that "木森" (C4 BE C9 AD) stays GBK; a document holding the marker byte
// 0xFF is never UTF-8.
Encoding detectEncoding(std::string_view bytes);

struct ReadText {
  FileFormat format;
  std::vector<GText> lines;  // the paragraphs, without their line ends
  // Read with readDocumentText: the paragraphs as a document holds them instead, each ended by
  // CR LF (lines stays empty), and how many there are.
  GText document;
  size_t paragraphs = 0;
  int composed = 0;          // characters GBK lacks, read as composed characters
  int descriptions = 0;      // ideographic descriptions read as composed characters
  std::vector<char32_t> placeholders;  // of those, the ones shown as the placeholder box (each once)
  int invalid = 0;           // byte sequences that are no character of the encoding (read as U+FFFD)
  bool mixedLineEnds = false;
  // Writing the lines in format gives back exactly the bytes read.
  bool exact = true;
  Origins origins;
  int privateUse = 0;  // private use code points read as the composed characters the map gives them
  // Plane 15 private use code points the map given to readText does not list (each once): each
  // is shown as the placeholder box with its code point and written back as it was.
  std::vector<char32_t> unmappedPrivateUse;
};

// Reads a file's bytes: detects the encoding and line ends, splits the paragraphs and composes
// what GBK lacks. CR LF, LF and CR each end a paragraph, except that in a file mostly of CR LF a
// lone LF stays inside its line. A GBK file is always written back with a final line end. In a
// Unicode or GB18030 file a complete, well-formed description (a structure character ⿰..⿻ and
// its parts, each a character or a nested description) that composes is read as its composed
// character; a lone structure character, or one with too few parts, stays text. "ÿ" is a
// character there, never a mark. With a private use map, a code point it lists is read as its
// composed character (and format.privateUse is set, so that the file is written back alike).
ReadText readText(std::string_view bytes, Composer& composer, const PrivateUseMap* privateUse = nullptr);
// Reads as readText does, into ReadText::document: a large file is then held once (not as lines
// and again as the document built from them), and its bytes are decoded a part at a time.
ReadText readDocumentText(std::string_view bytes, Composer& composer, const PrivateUseMap* privateUse = nullptr);

// Text typed where the document's text is asked for (the find bar's find and replacement): read
// as a Unicode file's text reads, every character GBK lacks as its composed character and every
// complete description that composes as its composed character; a line break ends a paragraph
// (CR LF). Origins says what each composed character was typed as.
struct TypedText {
  GText text;
  Origins origins;
};
TypedText readTyped(std::u32string_view text, Composer& composer);

struct WriteReport {
  int asCharacters = 0;  // composed characters written as the Unicode character they stand for
  int asPrivateUse = 0;  // composed characters written as their private use code points
  // Composed characters the private use map lists that were written otherwise (the format does not
  // ask for private use code points), each once: what choosing them would change.
  std::vector<GText> mappable;
  std::vector<std::u32string> described;  // composed characters written as descriptions
  // Composed characters that will not read back as they are held (made with the component input
  // method, or holding a shape or stroke formula a description cannot carry): each once, in the
  // order met, with what is written for it.
  struct Altered {
    GText expression;
    UnicodeForm form;
  };
  std::vector<Altered> altered;
  int marks = 0;         // size and font marks left out: plain Unicode text has no formatting
  // Text that happens to be a complete description (the characters ⿰鱼安 typed as such): read
  // again, each becomes a composed character. The first of them.
  int literalDescriptions = 0;
  std::u32string firstLiteral;
  int lost = 0;          // codes no Unicode character stands for (stray bytes), written as U+FFFD
  // The document will not read back as it is.
  bool changes() const { return !altered.empty() || marks > 0 || lost > 0 || literalDescriptions > 0; }
};

// The document (paragraphs each ended by CR LF, as held) as a file in format. In GBK the codes are
// written as held. In the other encodings composed characters are written as unicodeForm says and
// size and font marks are left out. Origins, when given, says what each composed character was
// read or pasted as. With format.privateUse and a map, a composed character that stands for no
// character (or only for one whose composition differs) is written as its private use code point
// where the map lists it; without format.privateUse the map only fills report.mappable.
std::string writeText(const GText& doctext, const FileFormat& format, Composer& composer,
                      const Origins* origins = nullptr, WriteReport* report = nullptr,
                      const PrivateUseMap* privateUse = nullptr);

// The document's text for other programs (the clipboard): paragraph breaks as LF, size and font
// marks left out, composed characters as their Unicode characters or descriptions.
std::u32string unicodeTextOf(const GText& text, Composer& composer, const Origins* origins = nullptr);

}  // namespace mh
