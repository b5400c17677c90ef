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
  const FontChoice* choice = nullptr;
  for (const auto& c : choices())
    if (utf8 == c.name) choice = &c;
  const QString family = QString::fromStdString(utf8);
  if (!choice && !family.isEmpty() && QFontDatabase::hasFamily(family)) {
    // A full font name the system knows draws in that font; the Song face stands in for the
    // characters it lacks.
    QStringList families{family};
    families += choices()[0].families;
    f.setFamilies(families);
    f.setWeight(QFont::Normal);
  } else {
    if (!choice) choice = &choices()[0];  // a name no installed font has: the Song face
    f.setFamilies(choice->families);
    f.setWeight(choice->weight);
  }
  f.setPointSizeF(points > 0 ? points : 1);
  return f;
}

}  // namespace mh
