#include "document/document.h"

#include <algorithm>
#include <cmath>

namespace mh {

double stepFontSize(int d) { return 10 * std::pow(1.5, d); }
double stepLineHeight(int d) { return 15 * std::pow(1.5, d); }

void insertText(DocText& doctext, int p, const GText& s) {
  const int len = static_cast<int>(doctext.size());
  p = std::clamp(p, 1, len + 1);
  doctext.insert(static_cast<size_t>(p - 1), s);
}

void insertInDocument(DocumentState& doc, int p, const GText& s) {
  if (s.empty()) return;
  p = std::clamp(p, 1, static_cast<int>(doc.doctext.size()) + 1);
  insertText(doc.doctext, p, s);
  doc.paratab.shiftAfter(p, static_cast<double>(s.size()));
  doc.history.add(Edit{p, {}, s});
}

void removeFromDocument(DocumentState& doc, int p, int q) {
  const int len = static_cast<int>(doc.doctext.size());
  p = std::clamp(p, 1, len + 1);
  q = std::clamp(q, 1, len + 1);
  if (p >= q) return;
  Edit e{p, doc.doctext.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(q - p)), {}};
  removeText(doc.doctext, p, q);
  // A line that began inside the removed text or right after it now begins where it was: left as
  // it was, its start would name a character further on, which may be the LF of a paragraph
  // break (a page shown from there, typed into, splits the break).
  doc.paratab.removed(p, q);
  doc.history.add(std::move(e));
}

void replaceInDocument(DocumentState& doc, int p, int q, const GText& s) {
  removeFromDocument(doc, p, q);
  insertInDocument(doc, std::clamp(p, 1, static_cast<int>(doc.doctext.size()) + 1), s);
}

std::vector<Edit> applyEditsInDocument(DocumentState& doc, std::vector<Edit> edits) {
  const GText& text = doc.doctext;
  std::vector<Edit> made;
  made.reserve(edits.size());
  GText out;
  out.reserve(text.size());
  std::size_t copied = 0;  // characters of the old text already in out
  long shift = 0;          // out's length minus the old text's, so far
  for (Edit& e : edits) {
    // Where the edit stands in the old text.
    const long at = static_cast<long>(e.pos) - 1 - shift;
    if (at < static_cast<long>(copied) || static_cast<std::size_t>(at) + e.removed.size() > text.size() ||
        text.compare(static_cast<std::size_t>(at), e.removed.size(), e.removed) != 0)
      continue;
    out.append(text, copied, static_cast<std::size_t>(at) - copied);
    e.pos = static_cast<int>(out.size()) + 1;
    out += e.inserted;
    copied = static_cast<std::size_t>(at) + e.removed.size();
    shift = static_cast<long>(out.size()) - static_cast<long>(copied);
    made.push_back(std::move(e));
  }
  if (made.empty()) return made;
  out.append(text, copied, GText::npos);
  doc.doctext = std::move(out);
  // Each entry moves with the text before it: by the length change of every edit that ends at or
  // before it, to an edit's start when it began inside what the edit removed.
  std::vector<long> oldEnd(made.size()), before(made.size());  // in the old text; shift before each
  long sum = 0;
  for (std::size_t i = 0; i < made.size(); ++i) {
    before[i] = sum;
    oldEnd[i] = made[i].pos - sum + static_cast<long>(made[i].removed.size());
    sum += static_cast<long>(made[i].inserted.size()) - static_cast<long>(made[i].removed.size());
  }
  for (ParaEntry& entry : doc.paratab) {
    if (entry.start <= 0) continue;
    const long old = std::lround(entry.start);
    const std::size_t k = static_cast<std::size_t>(std::upper_bound(oldEnd.begin(), oldEnd.end(), old) - oldEnd.begin());
    const long moved = k < made.size() ? before[k] : sum;
    long now = old + moved;
    if (k < made.size() && made[k].pos - before[k] < old) now = made[k].pos;
    entry.start = static_cast<double>(now);
  }
  for (const Edit& e : made) doc.history.add(e);
  return made;
}

void replaceDocumentText(DocumentState& doc, GText text) {
  doc.doctext = std::move(text);
  indexParagraphs(doc);
  doc.toppara = 0;
  doc.history.clear();
}

void removeText(DocText& doctext, int p, int q) {
  const int len = static_cast<int>(doctext.size());
  p = std::clamp(p, 1, len + 1);
  q = std::clamp(q, 1, len + 1);
  if (p >= q) return;
  doctext.erase(static_cast<size_t>(p - 1), static_cast<size_t>(q - p));
}

void reserveEntry(DocumentState& doc, int entry) {
  if (entry < lastEntry(doc)) return;
  // Grown by half again, so that reading a long file grows it a few times only.
  const std::size_t want = std::max(static_cast<std::size_t>(entry) + 2, doc.paratab.size() * 3 / 2);
  doc.paratab.resize(want);
}

int firstUnusedEntry(const DocumentState& doc, int from) {
  // Moves never take an entry in or out of use: nothing needs applying for the search.
  const ParaIndex& tab = doc.paratab;
  int lo = std::clamp(from, 1, static_cast<int>(tab.size())), hi = static_cast<int>(tab.size());
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (tab.inUse(static_cast<std::size_t>(mid))) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

void clearParatab(DocumentState& doc) { doc.paratab.assign(kParaIndexMin + 1, ParaEntry{}); }

namespace {

// Length of the paragraph break at index i (0-based) of t: 2 for CR LF, 1 for a lone CR, 0 for
// anything else.
int breakAt(const GText& t, std::size_t i) {
  if (t[i] != CR) return 0;
  return i + 1 < t.size() && t[i + 1] == LF ? 2 : 1;
}

}  // namespace

void indexParagraphs(DocumentState& doc) {
  clearParatab(doc);
  const GText& t = doc.doctext;
  int k = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < t.size();) {
    const int b = breakAt(t, i);
    if (b == 0) {
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(b);
    reserveEntry(doc, k);
    doc.paratab[static_cast<std::size_t>(k)] = ParaEntry{static_cast<double>(i - start), static_cast<double>(start + 1)};
    start = i;
    ++k;
  }
  if (start < t.size()) {  // a last paragraph without its break
    reserveEntry(doc, k);
    doc.paratab[static_cast<std::size_t>(k)] = ParaEntry{static_cast<double>(t.size() - start), static_cast<double>(start + 1)};
  }
}

MarkersAt markersAt(const GText& t, int pos) {
  MarkersAt m;
  const std::size_t end = std::min(static_cast<std::size_t>(std::max(pos - 1, 0)), t.size());
  for (std::size_t i = 0; i < end; ++i) {
    if (t[i] != kMarker || i + 1 >= t.size()) continue;
    const Code next = t[i + 1];
    if (next >= u'0' && next <= u'9') {
      m.step = next - u'0';
      ++i;
    } else if (next >= u'A' && next <= u'D') {
      m.letter = next;
      ++i;
    } else {
      ++i;  // a composed character: on to its closing marker
      while (i < t.size() && t[i] != kMarker) ++i;
    }
  }
  return m;
}

void reindexAt(DocumentState& doc, int pagestart) {
  indexParagraphs(doc);
  int number = 0;
  paragraphStart(doc.doctext, pagestart, &number);
  doc.toppara = std::min(number, lastEntry(doc) - 1);
}

int paragraphStart(const GText& t, int pos, int* number) {
  const std::size_t end = std::min(static_cast<std::size_t>(std::max(pos - 1, 0)), t.size());
  int count = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < end;) {
    const int b = breakAt(t, i);
    if (b == 0) {
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(b);
    if (i > end) break;  // pos stands between CR and LF: still that paragraph
    start = i;
    ++count;
  }
  if (number) *number = count;
  return static_cast<int>(start) + 1;
}

const GText& fontNameOfLetter(Code letter) {
  static const GText names[4] = {gbk("宋体"), gbk("楷体_GB2312"), gbk("隶书"), gbk("黑体")};
  return names[(letter >= u'A' && letter <= u'D') ? letter - u'A' : 0];
}

}  // namespace mh
