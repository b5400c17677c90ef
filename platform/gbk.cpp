#include "gbk.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <memory>

namespace mh {

GText bytesToText(std::string_view bytes) {
  GText out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (isLeadByte(b) && i + 1 < bytes.size() && isTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
      out.push_back(static_cast<Code>(b * 256 + static_cast<unsigned char>(bytes[i + 1])));
      ++i;
    } else {
      out.push_back(static_cast<Code>(b));
    }
  }
  return out;
}

std::string textToBytes(const GText& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (Code c : text) {
    if (isDoubleByte(c)) out.push_back(static_cast<char>(c >> 8));
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

namespace {

// The code page is read once into two tables: code -> Unicode and Unicode -> code.
struct CodePage {
  std::array<char32_t, 65536> uni{};
  // Unicode to code: a table for the Basic Multilingual Plane (reading a large file asks it for
  // every character), a hash for any code point beyond it.
  std::array<Code, 65536> bmp{};
  QHash<char32_t, Code> back;
  // The code of u; 0 when GBK has none.
  Code find(char32_t u) const {
    if (u < 0x10000) return bmp[u];
    auto it = back.find(u);
    return it == back.end() ? 0 : *it;
  }
  CodePage() {
    for (int c = 1; c < 0x80; ++c) uni[c] = static_cast<char32_t>(c);
    // One decoder for all codes, reset before each: opening a converter per code cost a tenth of
    // the start-up.
    QStringDecoder dec("GBK");
    for (int c = 0x80; c <= 0xFFFF; ++c) {
      QByteArray b;
      if (c > 0xFF) {
        if (!isLeadByte(c >> 8) || !isTrailByte(c & 0xFF)) continue;
        b.append(static_cast<char>(c >> 8));
      } else if (c != 0x80 && c != 0xFF) {
        continue;  // 0x81-0xFE alone are lead bytes without a trail: no character
      }
      b.append(static_cast<char>(c & 0xFF));
      dec.resetState();
      QString s = dec.decode(b);
      if (dec.hasError() || s.isEmpty()) continue;
      auto ucs = s.toUcs4();
      if (ucs.size() != 1 || ucs[0] == 0xFFFD) continue;
      uni[c] = ucs[0];
    }
    for (int c = 0xFFFF; c >= 1; --c)
      if (uni[c] >= 0x10000) back.insert(uni[c], static_cast<Code>(c));
      else if (uni[c]) bmp[uni[c]] = static_cast<Code>(c);
  }
};

const CodePage& codePage() {
  static const CodePage cp;
  return cp;
}

}  // namespace

char32_t toUnicode(Code c) {
  char32_t u = codePage().uni[c];
  return u ? u : U'\uFFFD';
}

std::string toUtf8(const GText& text) {
  std::u32string u;
  u.reserve(text.size());
  for (Code c : text) u.push_back(toUnicode(c));
  return QString::fromUcs4(u.data(), static_cast<qsizetype>(u.size())).toStdString();
}

Code codeOf(char32_t u) {
  if (u == 0) return 0;
  if (u < 0x80) return static_cast<Code>(u);
  return codePage().find(u);
}

GText fromUtf8(std::string_view utf8, bool* ok) {
  const CodePage& cp = codePage();
  if (ok) *ok = true;
  GText out;
  const auto ucs = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
  for (char32_t u : ucs) {
    const Code c = cp.find(u);
    if (c == 0) {
      if (ok) *ok = false;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

GText fromUtf8Naming(std::string_view utf8) {
  const CodePage& cp = codePage();
  GText out;
  const auto ucs = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
  for (char32_t u : ucs) {
    if (const Code c = cp.find(u); c != 0) {
      out.push_back(c);
      continue;
    }
    const QString name = QString("U+%1").arg(static_cast<uint>(u), 4, 16, QChar('0')).toUpper();
    for (QChar c : name) out.push_back(c.unicode());
  }
  return out;
}

}  // namespace mh
