// The searchable text of a sheet PDF. The toolkit's PDF writer gives each glyph of a font its
// font's own code point back (a glyph an ideograph shares with a Kangxi radical reads as the
// radical), positions every glyph by itself with its font's width (the page's wider cells read
// as letter-spaced text), and has no text at all for a picture. So the finished file gets an
// incremental update: the page's drawing is wrapped in a span whose actual text is empty (its
// glyphs give no text), and an invisible text layer (rendering mode 3) in a Type 3 font of our
// own puts every character of the page in its cell, each cell as wide as its advance so that a
// line reads as one run. Its glyphs are empty; their ToUnicode entries are the characters, a
// composed character's own character or its description.
#include "output_qt.h"

#include <QFile>

#include <cstdio>
#include <map>
#include <regex>
#include <set>

namespace mh {

namespace {

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

std::string utf16Hex(const std::u32string& s) {
  std::string out;
  char buf[8];
  auto unit = [&](unsigned u) {
    std::snprintf(buf, sizeof buf, "%04X", u);
    out += buf;
  };
  for (char32_t c : s) {
    if (c > 0xFFFF) {
      const unsigned v = static_cast<unsigned>(c) - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(static_cast<unsigned>(c));
    }
  }
  return out;
}

// Where each object of the file begins, from its cross-reference table (one section, as the
// toolkit writes it).
std::vector<size_t> objectOffsets(const std::string& pdf, size_t xref) {
  std::vector<size_t> at;
  if (pdf.compare(xref, 4, "xref") != 0) return at;
  size_t p = pdf.find('\n', xref) + 1;
  const size_t lineEnd = pdf.find('\n', p);
  int first = 0, count = 0;
  if (std::sscanf(pdf.substr(p, lineEnd - p).c_str(), "%d %d", &first, &count) != 2 || first != 0 || count <= 0) return at;
  p = lineEnd + 1;
  for (int i = 0; i < count && p + 20 <= pdf.size(); ++i, p += 20) at.push_back(std::stoul(pdf.substr(p, 10)));
  return at;
}

// The body of object n of the file (between "n 0 obj" and "endobj").
bool objectBody(const std::string& pdf, const std::vector<size_t>& offsets, int n, std::string& body) {
  if (n < 0 || static_cast<size_t>(n) >= offsets.size()) return false;
  const std::string head = std::to_string(n) + " 0 obj";
  const size_t at = offsets[static_cast<size_t>(n)];
  if (pdf.compare(at, head.size(), head) != 0) return false;
  const size_t from = at + head.size();
  const size_t end = pdf.find("endobj", from);
  if (end == std::string::npos) return false;
  body = pdf.substr(from, end - from);
  return true;
}

int refOf(const std::string& dict, const std::string& key) {
  std::smatch m;
  if (std::regex_search(dict, m, std::regex(key + "\\s+(\\d+)\\s+0\\s+R"))) return std::stoi(m[1]);
  return -1;
}

}  // namespace

bool appendTextLayer(const std::string& path, const std::vector<std::vector<TextCell>>& pages, std::string& error) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) {
    error = "cannot read " + path;
    return false;
  }
  const QByteArray bytes = f.readAll();
  f.close();
  const std::string pdf(bytes.constData(), static_cast<size_t>(bytes.size()));
  auto fail = [&](const char* why) {
    error = std::string("the PDF's text layer: ") + why;
    return false;
  };
  // The trailer and the pages, in order.
  const size_t trailerAt = pdf.rfind("trailer");
  const size_t sxAt = pdf.rfind("startxref");
  if (trailerAt == std::string::npos || sxAt == std::string::npos) return fail("no trailer");
  const std::string trailer = pdf.substr(trailerAt, sxAt - trailerAt);
  const long prev = std::stol(pdf.substr(sxAt + 9));
  const std::vector<size_t> written = objectOffsets(pdf, static_cast<size_t>(prev));
  std::smatch m;
  if (!std::regex_search(trailer, m, std::regex("/Size\\s+(\\d+)"))) return fail("no size");
  int next = std::stoi(m[1]);
  const int root = refOf(trailer, "/Root"), info = refOf(trailer, "/Info");
  std::string body;
  if (root < 0 || !objectBody(pdf, written, root, body)) return fail("no catalog");
  const int pagesObj = refOf(body, "/Pages");
  if (pagesObj < 0 || !objectBody(pdf, written, pagesObj, body)) return fail("no page tree");
  std::vector<int> kids;
  if (!std::regex_search(body, m, std::regex("/Kids\\s*\\[([^\\]]*)\\]"))) return fail("no pages");
  const std::string list = m[1];
  const std::regex kid("(\\d+)\\s+0\\s+R");
  for (std::sregex_iterator it(list.begin(), list.end(), kid), end; it != end; ++it)
    kids.push_back(std::stoi((*it)[1]));
  if (kids.size() != pages.size()) return fail("the pages written are not the pages drawn");

  // Every distinct text gets a code of a Type 3 font, 255 to a font.
  std::map<std::u32string, std::pair<int, int>> codes;  // text -> font, code 1..255
  std::vector<std::vector<const std::u32string*>> fonts;
  for (const auto& page : pages)
    for (const TextCell& c : page) {
      if (c.text.empty() || codes.count(c.text)) continue;
      if (fonts.empty() || fonts.back().size() == 255) fonts.emplace_back();
      fonts.back().push_back(&c.text);
      codes[c.text] = {static_cast<int>(fonts.size()) - 1, static_cast<int>(fonts.back().size())};
    }

  std::string out;
  std::map<int, size_t> offsets;
  const size_t base = pdf.size();
  auto object = [&](int n, const std::string& content) {
    offsets[n] = base + out.size();
    out += std::to_string(n) + " 0 obj\n" + content + "\nendobj\n";
  };
  auto stream = [](const std::string& data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
  };
  out += "\n";
  const int glyph = next++;
  object(glyph, stream("1000 0 d0"));
  std::vector<int> fontObj;
  for (const auto& font : fonts) {
    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Moheng-Text-UCS def\n/CMapType 2 def\n1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    for (size_t i = 0; i < font.size(); i += 100) {
      const size_t n = std::min<size_t>(100, font.size() - i);
      cmap += std::to_string(n) + " beginbfchar\n";
      char code[8];
      for (size_t k = i; k < i + n; ++k) {
        std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(k + 1));
        cmap += std::string("<") + code + "> <" + utf16Hex(*font[k]) + ">\n";
      }
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend";
    const int toUnicode = next++;
    object(toUnicode, stream(cmap));
    std::string procs, names, widths;
    for (size_t k = 1; k <= font.size(); ++k) {
      procs += "/g" + std::to_string(k) + " " + std::to_string(glyph) + " 0 R ";
      names += "/g" + std::to_string(k) + " ";
      widths += "1000 ";
    }
    const int n = next++;
    object(n, "<< /Type /Font /Subtype /Type3 /Name /MohengText /FontBBox [0 -120 1000 880]\n"
              "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << " + procs + ">>\n"
              "/Encoding << /Type /Encoding /Differences [1 " + names + "] >>\n"
              "/FirstChar 1 /LastChar " + std::to_string(font.size()) + " /Widths [" + widths + "]\n"
              "/Resources << >> /ToUnicode " + std::to_string(toUnicode) + " 0 R >>");
    fontObj.push_back(n);
  }

  // Each page: its drawing in a span without text, then the layer; its resources take the fonts.
  const int before = next++;
  object(before, stream("q\n/Span << /ActualText () >> BDC"));
  std::string fontNames;
  for (size_t i = 0; i < fontObj.size(); ++i)
    fontNames += "/MhT" + std::to_string(i) + " " + std::to_string(fontObj[i]) + " 0 R\n";
  for (size_t p = 0; p < pages.size(); ++p) {
    std::string page;
    if (!objectBody(pdf, written, kids[p], page)) return fail("a page is missing");
    const int contents = refOf(page, "/Contents"), resources = refOf(page, "/Resources");
    std::string res;
    if (contents < 0 || resources < 0 || !objectBody(pdf, written, resources, res)) return fail("a page has no contents");
    std::string layer = "EMC\nQ\nq\nBT\n3 Tr\n";
    int current = -1;
    for (const TextCell& c : pages[p]) {
      const auto it = codes.find(c.text);
      if (it == codes.end() || c.w <= 0 || c.h <= 0) continue;
      if (it->second.first != current) {
        current = it->second.first;
        layer += "/MhT" + std::to_string(current) + " 1 Tf\n";
      }
      char code[8];
      std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(it->second.second));
      layer += num(c.w) + " 0 0 " + num(c.h) + " " + num(c.x) + " " + num(c.y + 0.12 * c.h) + " Tm <" + code + "> Tj\n";
    }
    layer += "ET\nQ";
    const int after = next++;
    object(after, stream(layer));
    // The resources with the layer's fonts beside the page's own.
    const size_t fontAt = res.find("/Font");
    const size_t open = fontAt == std::string::npos ? std::string::npos : res.find("<<", fontAt);
    if (open != std::string::npos) res.insert(open + 2, "\n" + fontNames);
    else res.insert(res.find("<<") + 2, "\n/Font <<\n" + fontNames + ">>\n");
    object(resources, res);
    const std::string ref = "/Contents " + std::to_string(contents) + " 0 R";
    const size_t at = page.find(ref);
    if (at == std::string::npos) return fail("a page's contents are not one stream");
    page.replace(at, ref.size(),
                 "/Contents [" + std::to_string(before) + " 0 R " + std::to_string(contents) + " 0 R " +
                     std::to_string(after) + " 0 R]");
    object(kids[p], page);
  }

  const size_t xref = base + out.size();
  out += "xref\n";
  char entry[32];
  for (const auto& [n, off] : offsets) {
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
    out += std::to_string(n) + " 1\n" + entry;
  }
  out += "trailer\n<< /Size " + std::to_string(next) + " /Root " + std::to_string(root) + " 0 R";
  if (info >= 0) out += " /Info " + std::to_string(info) + " 0 R";
  out += " /Prev " + std::to_string(prev) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  if (!f.open(QIODevice::Append) || f.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()) ||
      !f.flush()) {
    error = "cannot write " + path;
    return false;
  }
  f.close();
  return true;
}

}  // namespace mh
