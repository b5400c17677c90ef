#include "commands/installed_glyphs.h"

#include "platform/fonts.h"
#include "unicode/convert.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <vector>

namespace mh {

InstalledGlyphs::InstalledGlyphs(Composer& composer, const Tables& tables, std::string basedir)
    : composer_(composer), tables_(tables), basedir_(std::move(basedir)) {}

InstalledGlyphs::~InstalledGlyphs() {
  if (builder_.joinable()) builder_.join();
}

void InstalledGlyphs::startIndex() {
  if (builder_.joinable() || ready()) return;
  std::weak_ptr<Shared> alive = shared_;
  builder_ = std::thread([this, shared = shared_, alive] {
    // Reads the table (once per process) and every character's composition; the host's tables
    // and this object outlive the thread (the destructor waits for it).
    const UnicodeData& data = unicodeData(basedir_);
    shared->index.find(GText(), data, tables_);
    shared->ready.store(true);
    if (QCoreApplication* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(app, [this, alive] {
        // The object may be gone by the time the application's thread gets here.
        if (!alive.lock()) return;
        if (askedEarly_ && becameReady) becameReady();
        askedEarly_ = false;
      }, Qt::QueuedConnection);
    }
  });
}

void InstalledGlyphs::waitUntilReady() {
  startIndex();
  if (builder_.joinable()) builder_.join();
}

char32_t InstalledGlyphs::character(const int* elements, int n, const Origins* origins) {
  const GText expression = expressionText(std::vector<Element>(elements, elements + n));
  // What it was read, pasted or typed as first; the document's origins grow, so they are asked
  // each time. Every other answer holds for good and is kept.
  if (origins) {
    if (auto it = origins->find(expression); it != origins->end()) return it->second.size() == 1 ? it->second[0] : 0;
  }
  if (auto it = characters_.find(expression); it != characters_.end()) return it->second;
  if (!ready()) {
    askedEarly_ = true;
    startIndex();
    return 0;
  }
  const UnicodeData& data = unicodeData(basedir_);
  ReverseIndex& index = shared_->index;
  char32_t c = placeholderCharacter(expression, data, tables_);
  if (!c) c = index.find(expression, data, tables_);
  // The same parts in the same arrangement, composed otherwise (by the component input method).
  if (!c) c = index.findDescription(composer_.describe(expression), data, tables_);
  characters_.emplace(expression, c);
  return c;
}

bool InstalledGlyphs::draw(const LayoutState& l, Surface& file, const Origins* origins) {
  if (l.zgnum <= 0) return false;
  const char32_t c = character(l.hzlist.data(), l.zgnum, origins);
  if (!c) return false;
  const std::string family = installedFamilyFor(c, file.fontName());
  if (family.empty()) return false;
  const double x = file.penX, y = file.penY;
  file.penX = l.curx;
  file.penY = l.cury;
  file.printCharacter(c, family);
  file.penX = x;
  file.penY = y;
  return true;
}

}  // namespace mh
