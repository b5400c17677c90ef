// The data that ships beside the program, found and loaded in one place for the editor and
// moheng-tool alike: the data folder, the three tables, the component atlas and its master.
#pragma once
#include "platform/surface.h"
#include "tables/tables.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mh {

// The component atlas: ten pictures of 640 x 640 pixels, ten rows of ten cells each.
using Atlas = std::array<std::unique_ptr<Surface>, 10>;
constexpr int kAtlasPictureSize = 640;

// The data folder: the program's own folder when it holds the tables, else the installed
// share/moheng beside bin/, else the source tree's data folder of a development build
// (sourceData, empty when there is none).
std::string findDataFolder(const std::string& sourceData);

// Loads the ten atlas pictures zg0.png … zg9.png from basedir. Each must be a readable picture of
// 640 x 640 pixels; on failure the atlas is left as it was and the error names the picture.
std::optional<LoadError> loadAtlas(const std::string& basedir, Atlas& zg);
// What loadAtlas checks that a picture's header can tell (each file there, a picture of 640 x 640
// pixels), without reading the pixels: the same error for the same fault.
std::optional<LoadError> checkAtlas(const std::string& basedir);

// The master atlas: the same ten pictures at kMasterScale times the resolution
// (master/zg0.png … zg9.png), from which finer outputs take components drawn larger than a cell.
constexpr int kMasterScale = 4;

class MasterAtlas {
 public:
  // The pictures, read from basedir on the first call only. A picture that is missing or not of
  // 640 · kMasterScale pixels a side stays null (its components then come from the standard
  // atlas), and is not tried again.
  const Atlas& load(const std::string& basedir);
  const Atlas& pictures() const { return pictures_; }
  // How many of the ten pictures could be used (after load).
  int usable() const;

 private:
  Atlas pictures_;
  bool tried_ = false;
};

// Positional part forms (forms/forms.txt and the sheets forms/f0.png …): a part as it stands at
// one position of real characters (the left of 金 in 鉴's neighbours, the top of 艹), cut from a
// donor character with its own box within the character and its full stroke weight, at the
// master atlas's resolution. Positions: l m r across a row of two or three, t v b down.
struct PartForm {
  std::int16_t element = 0;  // the component, or the GBK character's element value
  char position = 0;
  int sheet = 0;
  RectI window;              // on the sheet
  double x0 = 0, y0 = 0, x1 = 1, y1 = 1;  // the slot within the donor character (0..1)
  // Where the window's picture stands within the donor character (0..1): the slot itself, or,
  // for a stacked part cut by its own pieces of ink, a box that reaches past the slot where the
  // parts interlock (the picture then holds that part's ink alone).
  double px0 = 0, py0 = 0, px1 = 1, py1 = 1;
  double aspect() const { return (x1 - x0) / (y1 - y0); }
};

// Where a frame (门, 疒, 辶, 囗 …) holds the part it encloses in real characters: a box within the
// frame's own box (0..1), the median over the characters that donated it (forms/hollows.txt).
struct FrameHollow {
  double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
};

// Where a part's ink lies across the character when it stands in a stack (0..1 of the width),
// the median over the characters that show it there (forms/widths.txt).
struct StackedWidth {
  double x0 = 0, x1 = 1;
};

class PartForms {
 public:
  // Reads the index from basedir/forms on the first call only; a folder without forms leaves
  // the set empty (every part is then drawn as without forms). Malformed lines are skipped.
  void load(const std::string& basedir);
  bool loaded() const { return tried_; }
  size_t size() const { return count_; }

  // The form of element at position whose slot's width : height is nearest aspect (a box in
  // the character's square), or null when there is none within kAspectTolerance times of it.
  const PartForm* find(int element, char position, double aspect) const;
  static constexpr double kAspectTolerance = 1.5;
  // Every form of element at position (null: none).
  const std::vector<PartForm>* all(int element, char position) const;

  // The hollow of the frame element (null: none learned).
  const FrameHollow* hollow(int element) const;
  size_t hollows() const { return hollows_.size(); }

  // How many strokes element stacks down: the mean number of runs of ink down each column of
  // the part drawn alone, fewer for a flat part (艹, 灬, 一) as its ink is less tall
  // (forms/density.txt); 0 when unknown. Stacked parts share their column nearly in proportion
  // to it.
  double density(int element) const;

  // Where element's ink lies across a stack it stands in at position ('t', 'v', 'b'): learned
  // at that position, else at any position down; null when no character shows it stacked.
  const StackedWidth* width(int element, char position) const;

  // Sheet k, read on first need (a sheet that cannot be read stays null and is not tried again).
  const Surface* sheet(int k) const;

 private:
  std::string folder_;
  bool tried_ = false;
  size_t count_ = 0;
  std::map<std::pair<int, char>, std::vector<PartForm>> forms_;
  std::map<int, FrameHollow> hollows_;
  std::map<int, double> density_;
  std::map<std::pair<int, char>, StackedWidth> widths_;  // position '*': every position down
  mutable std::vector<std::unique_ptr<Surface>> sheets_;
  mutable std::vector<bool> sheetTried_;
};

}  // namespace mh
