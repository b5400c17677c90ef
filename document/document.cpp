#include "document/document.h"

#include <algorithm>
#include <cmath>

namespace mh {

double stepFontSize(int d) { return 10 * std::pow(1.5, d); }
double stepLineHeight(int d) { return 15 * std::pow(1.5, d); }

int elementOf(Code c) {
  if (!isDoubleByte(c)) return -static_cast<int>(c);
  if (c >= 0xA180 && c <= 0xA8FE) {
    const int t = 0xA8FE - static_cast<int>(c);
    return 125 * (t / 256) + t % 256 - 1;
  }
  return static_cast<int>(c) - 65536;
}

Code componentChar(int n) {
  const int lead = 0xA8 - (n + 1) / 125;
  const int trail = 0xFE - (n + 1) % 125;
  return static_cast<Code>(lead * 256 + trail);
}

void insertText(GText& doctext, int p, const GText& s) {
  const int len = static_cast<int>(doctext.size());
  p = std::clamp(p, 1, len + 1);
  doctext.insert(static_cast<size_t>(p - 1), s);
}

void removeText(GText& doctext, int p, int q) {
  const int len = static_cast<int>(doctext.size());
  p = std::clamp(p, 1, len + 1);
  q = std::clamp(q, 1, len + 1);
  if (p >= q) return;
  doctext.erase(static_cast<size_t>(p - 1), static_cast<size_t>(q - p));
}

void clearParatab(DocumentState& doc) { doc.paratab.fill(ParaEntry{}); }

const GText& fontNameOfLetter(Code letter) {
  static const GText names[4] = {gbk("宋体"), gbk("楷体_GB2312"), gbk("隶书"), gbk("黑体")};
  return names[(letter >= u'A' && letter <= u'D') ? letter - u'A' : 0];
}

}  // namespace mh
