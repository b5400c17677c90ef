// The data that ships beside the program, found and loaded in one place for the editor and
// moheng-tool alike: the data folder, the three tables, the component atlas and its master.
#pragma once
#include "platform/surface.h"
#include "tables/tables.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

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

}  // namespace mh
