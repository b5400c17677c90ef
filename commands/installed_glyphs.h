// Composed characters drawn with an installed font's glyph where a font holds the character they
// stand for: the character they were read, pasted or typed as, the one whose placeholder they
// are, or the one whose composition or description they match. Only where no installed font
// holds it is a character composed from its parts. Nothing of the layout changes either way: the
// glyph is drawn in the composed character's own cell.
//
// Matching a composition or a description asks an index of every character of the decomposition
// table (about a third of a second to build). It is built in the background on first need, so
// that a page shows at once: until it is ready those characters are composed, and becameReady
// lets the host draw its page again.
#pragma once
#include "document/layout.h"
#include "unicode/describe.h"
#include "unicode/filetext.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace mh {

class InstalledGlyphs {
 public:
  // basedir: the data folder the decomposition table is read from.
  InstalledGlyphs(Composer& composer, const Tables& tables, std::string basedir);
  ~InstalledGlyphs();
  InstalledGlyphs(const InstalledGlyphs&) = delete;
  InstalledGlyphs& operator=(const InstalledGlyphs&) = delete;

  // The character the composed character of elements stands for, or 0: none, only a description,
  // or not known yet (the index is still being built).
  char32_t character(const int* elements, int n, const Origins* origins);

  // Draws the composed character the layout hands over (hzlist at curx, cury) with the glyph of
  // an installed font in file's font style, leaving the pen where it was. False when its
  // character is unknown or no installed font holds it: the caller composes it.
  bool draw(const LayoutState& l, Surface& file, const Origins* origins);

  // Whether the index is built. waitUntilReady starts it when it is not and waits for it.
  bool ready() const { return shared_->ready.load(); }
  void waitUntilReady();
  // Called on the application's thread once the index is ready, when a character was asked
  // before it was.
  std::function<void()> becameReady;

 private:
  struct Shared {
    std::atomic<bool> ready{false};
    ReverseIndex index;
  };
  void startIndex();

  Composer& composer_;
  const Tables& tables_;
  std::string basedir_;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::thread builder_;
  bool askedEarly_ = false;
  std::map<GText, char32_t> characters_;
};

}  // namespace mh
