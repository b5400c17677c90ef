/*
 * Reads, writes and extends the map between plane-15 private-use code points and
 * composed-character expressions. Text is split into lines and tab fields, and each field is
 * checked: a hex code point in range, and an expression rebuilt by expressionFromHex with its
 * markers restored. Each entry is stored once in entries_ and indexed by two ordered maps, one
 * keyed by code point and one by expression. add is the only writer, and its callers must rule out
 * duplicates first. assign hands out the code point after the highest one in use, and text()
 * writes entries back sorted by code point.
 */
#include "unicode/private_use.h"

#include "compose/expression.h"
#include "platform/textfile.h"
#include "unicode/ids.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace mh {

namespace {

// Keeps empty pieces: "a\t\tb" gives three fields, and text ending in a separator gives a final
// empty piece.
std::vector<std::string_view> split(std::string_view s, char by) {
  std::vector<std::string_view> out;
  for (size_t start = 0;;) {
    const size_t at = s.find(by, start);
    out.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

std::optional<unsigned long> hexNumber(std::string_view s, size_t maxDigits) {
  // The digit limit keeps the value small enough for the loop: six digits give at most 0xFFFFFF.
  if (s.empty() || s.size() > maxDigits) return std::nullopt;
  unsigned long v = 0;
  for (char c : s) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<unsigned long>(d);
  }
  return v;
}

// A code an expression may hold between its markers: a single byte other than 0 and the marker,
// or a double-byte code with a lead and a trail byte.
bool expressionCode(unsigned long v) {
  if (v == 0 || v == kMarker) return false;
  if (v < 0x100) return true;
  // A double-byte code is accepted only when its high byte is a lead byte and its low byte is a
  // trail byte.
  return v <= 0xFFFF && isLeadByte(static_cast<unsigned char>(v >> 8)) && isTrailByte(static_cast<unsigned char>(v & 0xFF));
}

}  // namespace

std::string expressionHex(const GText& expression) {
  std::string out;
  // Skips the first and last codes, which are the markers; an expression shorter than two codes
  // gives an empty string.
  for (size_t i = 1; i + 1 < expression.size(); ++i) {
    char b[8];
    std::snprintf(b, sizeof b, isDoubleByte(expression[i]) ? "%04X" : "%02X", static_cast<unsigned>(expression[i]));
    if (!out.empty()) out += ' ';
    out += b;
  }
  return out;
}

std::optional<GText> expressionFromHex(std::string_view hex) {
  GText e(1, kMarker);
  for (std::string_view part : split(hex, ' ')) {
    // Empty pieces come from repeated spaces and are skipped.
    if (part.empty()) continue;
    const auto v = hexNumber(part, 4);
    if (!v || !expressionCode(*v)) return std::nullopt;
    e.push_back(static_cast<Code>(*v));
  }
  // Only the opening marker: the text held no codes.
  if (e.size() == 1) return std::nullopt;
  e.push_back(kMarker);
  return e;
}

PrivateUseMap PrivateUseMap::parse(std::string_view text, std::vector<std::string>* problems) {
  PrivateUseMap map;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  const std::vector<std::string_view> lines = split(text, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    // Drops the carriage return of CRLF line ends, so that the last field matches.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    auto problem = [&](const std::string& why) {
      if (problems) problems->push_back("line " + std::to_string(i + 1) + ": " + why);
    };
    const std::vector<std::string_view> f = split(line, '\t');
    // The second field, the character itself, is only for people and is never read; the fourth
    // field, the description, is optional.
    if (f.size() < 3) {
      problem("not code point, character, expression and description split by tabs");
      continue;
    }
    std::string_view cp = f[0];
    if (cp.substr(0, 2) == "U+" || cp.substr(0, 2) == "u+") cp.remove_prefix(2);
    const auto code = hexNumber(cp, 6);
    if (!code || !isMappablePrivateUse(static_cast<char32_t>(*code))) {
      problem("the code point " + std::string(f[0]) + " is not in plane 15's private use area (U+F0000..U+FFFFD)");
      continue;
    }
    const std::optional<GText> e = expressionFromHex(f[2]);
    if (!e) {
      problem("the expression \"" + std::string(f[2]) + "\" is not a composed character's codes in hex");
      continue;
    }
    const auto c = static_cast<char32_t>(*code);
    // When a code point or expression repeats, the first line wins and each later one is reported.
    if (map.byCode_.count(c)) {
      problem(codePointName(c) + " is listed twice");
      continue;
    }
    if (map.byExpression_.count(*e)) {
      problem("the expression " + std::string(f[2]) + " is listed twice");
      continue;
    }
    map.add({c, *e, f.size() > 3 ? utf32(f[3]) : std::u32string()});
  }
  return map;
}

std::string PrivateUseMap::text() const {
  std::vector<const PrivateUseEntry*> sorted;
  for (const PrivateUseEntry& e : entries_) sorted.push_back(&e);
  // Sorts pointers, so the entries are not copied and entries_ keeps the order they were added.
  std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->code < b->code; });
  std::string out =
      "# Moheng private use map (墨衡私用区映射): composed characters with no Unicode character\n"
      "# code point\tcharacter\texpression (codes in hex)\tdescription\n";
  for (const PrivateUseEntry* e : sorted)
    out += codePointName(e->code) + "\t" + utf8(std::u32string(1, e->code)) + "\t" + expressionHex(e->expression) +
           "\t" + utf8(e->description) + "\n";
  return out;
}

const GText* PrivateUseMap::expression(char32_t code) const {
  auto it = byCode_.find(code);
  // The pointer points into entries_ and becomes invalid when a later assign or add grows the
  // vector.
  return it == byCode_.end() ? nullptr : &entries_[it->second].expression;
}

char32_t PrivateUseMap::code(const GText& expression) const {
  auto it = byExpression_.find(expression);
  // 0 cannot be mistaken for a real entry, because every code point in the map is at least
  // 0xF0000.
  return it == byExpression_.end() ? 0 : entries_[it->second].code;
}

char32_t PrivateUseMap::assign(const GText& expression, std::u32string description) {
  if (const char32_t c = code(expression)) return c;
  // Gaps below the highest code point are never reused: a map holding F0000 and F0005 assigns
  // F0006.
  const char32_t next = byCode_.empty() ? kPrivateUseFirst : byCode_.rbegin()->first + 1;
  if (next > kPrivateUseLast) return 0;
  add({next, expression, std::move(description)});
  return next;
}

void PrivateUseMap::add(PrivateUseEntry e) {
  // Both indexes record the position the entry is about to take; emplace leaves an existing key
  // unchanged, which is why parse and assign reject duplicates first.
  byCode_.emplace(e.code, entries_.size());
  byExpression_.emplace(e.expression, entries_.size());
  entries_.push_back(std::move(e));
}

std::optional<PrivateUseMap> loadPrivateUseMap(const std::string& path, std::string* why,
                                               std::vector<std::string>* problems) {
  struct stat st {};
  // The stat call is only used to spot a missing file; any other failure falls through to the
  // read, which supplies the reason.
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return PrivateUseMap{};
  std::string bytes, reason;
  if (!readFileBytes(path, bytes, &reason)) {
    if (why) *why = reason;
    return std::nullopt;
  }
  return PrivateUseMap::parse(bytes, problems);
}

}  // namespace mh
