// What the composed characters of a page are drawn from and with, held once for the window, the
// tool, printing, tests and benchmarks: the atlas and its master, the composition's state, the
// cell cache and the work surfaces. It draws one composed character at any scale.
#pragma once
#include "compose/form.h"
#include "strokes/txdrw.h"
#include "tables/shipped.h"

#include <functional>
#include <string>
#include <utility>

namespace mh {

class PageComposer {
 public:
  // tables: the loaded tables (kept by the host); basedir: where the master atlas is read from on
  // first need.
  PageComposer(const Tables& tables, std::string basedir);

  // The data folder the atlas and its master are read from.
  void setDataFolder(std::string basedir) { basedir_ = std::move(basedir); }
  // Checks the atlas in the data folder (its pictures there, each 640 x 640) and leaves reading
  // their pixels to the first drawing that needs them (a page without composed characters never
  // does: 16 MB and a tenth of the start-up); the cell cache starts again.
  std::optional<LoadError> loadAtlas();
  // The component atlas: read on the first call after loadAtlas (blank stand-ins before it, and
  // where reading fails after the check passed: takeAtlasError then tells why, once).
  Atlas& atlas();
  bool atlasRead() const { return !atlasPending_; }
  std::optional<LoadError> takeAtlasError() { return std::exchange(atlasError_, std::nullopt); }

  MasterAtlas master;    // read on the first drawing that may enlarge a part
  PartForms forms;       // positional part forms, read on the first drawing
  ComposeState state;    // the composition's own element list
  CellCache cache;       // cleared whenever the atlas or the tables change
  Surface bghz{600, 600};  // work surface of formulas and whole characters
  StrokeState strokes;     // glyph canvas of stroke shapes

  // Draws the composed character of the n elements at list with its box's top left at (x, y) on
  // out. fine: out is finer than the screen's page (a print page, an export, the fine picture of
  // a denser screen): components drawn larger than a cell come from the master atlas, shapes and
  // formulas are drawn at out's own resolution. On the screen (not fine) the same happens to the
  // parts drawn larger than their cells only: at a size where no part can be, the pixels are
  // those of the atlas. Parts with a positional form for where they stand are drawn from it.
  void draw(const int* list, int n, double x, double y, Surface& out, bool fine);

  // The same character composed anew k times finer on a surface of its own, at the font size of
  // `like`, then handed to put with the box it fills on like's page ((x, y), the box's side):
  // a denser screen's fine picture and a print page take it this way.
  void drawFiner(const int* list, int n, double x, double y, const Surface& like, double k,
                 const std::function<void(const Surface& picture, RectF box)>& put);

  // The drawing a page's layout hands a composed character to, on a page whose 1x pixels are
  // screen's: on screen itself as the screen shows it (and, on a denser screen, composed anew in
  // its fine picture); on any other surface finer.
  void drawOnPage(const int* list, int n, double x, double y, Surface& out, const Surface& screen);

 private:
  const Tables& tables_;
  std::string basedir_;
  Atlas zg_;
  bool atlasPending_ = false;
  std::optional<LoadError> atlasError_;
  Surface finer_{1, 1};
};

}  // namespace mh
