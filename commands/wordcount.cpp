#include "wordcount.h"

#include "compose/expression.h"

#include <cmath>
#include <cstdio>

namespace mh {

namespace {
}  // namespace

TjTab countWords(const GText& doctext, int selstart, int selend) {
  TjTab t{};
  const long len = static_cast<long>(doctext.size());
  long first = 1, last = len;
  if (selstart != selend) {
    first = std::max(1, selstart);
    last = std::min<long>(len, selend - 1);
  }
  auto at = [&](long k) { return doctext[static_cast<size_t>(k - 1)]; };
  for (long k = first; k <= last; ++k) {
    const Code c = at(k);
    if (c == kMarker) {
      if (k == len) {
        // A marker as the very last character opens nothing: it is one stored byte.
        t[tjSingle][0] += 1;
        t[tjSingle][1] += 1;
        continue;
      }
      ++k;
      if (isMarkLetter(at(k))) {
        t[tjMarker][0] += 1;
        t[tjMarker][1] += 2;
        continue;
      }
      // A composed character: its opening marker, its element characters and its closing
      // marker. However long it is, it is counted whole up to the closing marker or the end of
      // the text, so that the byte total is what the file holds.
      t[tjComposed][0] += 1;
      t[tjComposed][1] += 1;
      for (; k <= len; ++k) {
        const Code e = at(k);
        if (e == kMarker) {
          t[tjComposed][1] += 1;
          break;
        }
        t[tjComposed][1] += isDoubleByte(e) ? 2 : 1;
      }
    } else if (c == CR) {
      t[tjBreak][0] += 1;
      t[tjBreak][1] += 2;
      if (k < len && at(k + 1) == LF) ++k;
    } else if (isDoubleByte(c)) {
      t[tjDouble][0] += 1;
      t[tjDouble][1] += 2;
    } else {
      t[tjSingle][0] += 1;
      t[tjSingle][1] += 1;
    }
  }
  return t;
}

std::string reportNumber(double n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", n);
  return (n < 0 ? "" : " ") + std::string(buf);
}

GText wordCountReport(const TjTab& t, bool selection) {
  std::string s = selection ? "   指定部分统计结果:" : "      全文统计结果:";
  s += "\r\n";
  s += "\r\n";
  s += " 合成汉字数           " + reportNumber(static_cast<double>(t[tjComposed][0])) + "\r\n";
  if (t[tjComposed][0] > 0) {
    const double mean = std::nearbyint(static_cast<double>(t[tjComposed][1]) / t[tjComposed][0] * 100) / 100;
    s += "   每个汉字平均字节数 " + reportNumber(mean) + "\r\n";
  }
  s += " 双字节汉字数         " + reportNumber(static_cast<double>(t[tjDouble][0])) + "\r\n";
  s += " 单字节字符数         " + reportNumber(static_cast<double>(t[tjSingle][0])) + "\r\n";
  s += " 回车数(段落数)       " + reportNumber(static_cast<double>(t[tjBreak][0])) + "\r\n";
  s += " 字体改变次数         " + reportNumber(static_cast<double>(t[tjMarker][0])) + "\r\n";
  s += "\r\n";
  const long chars = t[tjComposed][0] + t[tjDouble][0] + t[tjSingle][0];
  long bytes = 0;
  for (const auto& row : t) bytes += row[1];
  s += " 合计字数(总字数)     " + reportNumber(static_cast<double>(chars)) + "\r\n";
  s += " 合计字节数(长度)     " + reportNumber(static_cast<double>(bytes));
  return gbk(s);
}

}  // namespace mh
