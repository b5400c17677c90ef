// The four font names of the document format, mapped to installed CJK families.
#include "fonts.h"
#include "surface_qt.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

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

namespace {

// Every installed family with a font that holds c, sorted by name.
std::vector<std::string> familiesHolding(char32_t c) {
  std::vector<std::string> out;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* set = FcCharSetCreate();
  FcCharSetAddChar(set, static_cast<FcChar32>(c));
  FcPatternAddCharSet(pattern, FC_CHARSET, set);
  // Outline fonts only: a bitmap face cannot be drawn at the page's sizes.
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
    for (int i = 0; i < fonts->nfont; ++i) {
      FcChar8* family = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        out.emplace_back(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(objects);
  FcCharSetDestroy(set);
  FcPatternDestroy(pattern);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace

std::string installedFamilyFor(char32_t c, const GText& style) {
  static std::mutex mutex;
  static std::map<std::pair<char32_t, GText>, std::string> known;
  std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_pair(c, style);
  if (auto it = known.find(key); it != known.end()) return it->second;
  const std::vector<std::string> holding = familiesHolding(c);
  std::string chosen;
  for (const QString& f : fontFor(style, 10).families()) {
    if (std::binary_search(holding.begin(), holding.end(), f.toStdString())) {
      chosen = f.toStdString();
      break;
    }
  }
  if (chosen.empty() && !holding.empty()) chosen = holding.front();
  return known.emplace(key, chosen).first->second;
}

}  // namespace mh
