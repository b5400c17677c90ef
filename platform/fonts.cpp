// The four font names of the document format, mapped to installed CJK families.
#include "surface_qt.h"

#include <QFontDatabase>
#include <QStringList>

namespace mh {

namespace {

struct FontChoice {
  const char* name;       // as written in documents
  QStringList families;   // installed stand-ins, best first
  QFont::Weight weight;
};

const std::vector<FontChoice>& choices() {
  static const std::vector<FontChoice> table = {
      {"宋体", {"AR PL UMing CN", "Noto Serif CJK SC", "Noto Sans CJK SC"}, QFont::Normal},
      {"楷体_GB2312", {"AR PL UKai CN", "LXGW WenKai", "Noto Serif CJK SC"}, QFont::Normal},
      // No clerical-script face is packaged; the heavy serif face is the nearest in weight and
      // in its flat, broad horizontals.
      {"隶书", {"Noto Serif CJK SC", "AR PL UMing CN"}, QFont::Bold},
      {"黑体", {"Noto Sans CJK SC", "Noto Sans CJK JP", "AR PL UMing CN"}, QFont::Normal},
  };
  return table;
}

}  // namespace

QFont fontFor(const GText& name, double points) {
  QFont f;
  const std::string utf8 = toUtf8(name);
  const FontChoice* choice = &choices()[0];  // any other name: the Song face
  for (const auto& c : choices())
    if (utf8 == c.name) choice = &c;
  f.setFamilies(choice->families);
  f.setWeight(choice->weight);
  f.setPointSizeF(points > 0 ? points : 1);
  return f;
}

}  // namespace mh
