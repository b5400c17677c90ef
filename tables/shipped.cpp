#include "tables/shipped.h"

#include "platform/textfile.h"

#include <filesystem>

namespace mh {

namespace fs = std::filesystem;

std::string findDataFolder(const std::string& sourceData) {
  const fs::path own = programFolder();
  std::error_code ec;
  if (fs::exists(own / "zgin.txt", ec)) return own.string();
  const fs::path shared = (own / ".." / "share" / "moheng").lexically_normal();
  if (fs::exists(shared / "zgin.txt", ec)) return shared.string();
  return sourceData.empty() ? own.string() : sourceData;
}

std::optional<LoadError> loadAtlas(const std::string& basedir, Atlas& zg) {
  Atlas loaded;
  for (int i = 0; i < 10; ++i) {
    const std::string name = "zg" + std::to_string(i) + ".png";
    const std::string path = (fs::path(basedir) / name).string();
    auto& pic = loaded[static_cast<size_t>(i)];
    pic = std::make_unique<Surface>(kAtlasPictureSize, kAtlasPictureSize);
    if (!pic->loadPicture(path) || pic->width() != kAtlasPictureSize || pic->height() != kAtlasPictureSize)
      return LoadError{path, 0, "字根图缺少文件或大小不是 640×640"};
  }
  for (size_t i = 0; i < zg.size(); ++i) zg[i] = std::move(loaded[i]);
  return std::nullopt;
}

const Atlas& MasterAtlas::load(const std::string& basedir) {
  if (tried_) return pictures_;
  tried_ = true;
  const int side = kAtlasPictureSize * kMasterScale;
  for (int i = 0; i < 10; ++i) {
    auto pic = std::make_unique<Surface>(1, 1);
    const std::string path = (fs::path(basedir) / "master" / ("zg" + std::to_string(i) + ".png")).string();
    if (pic->loadPicture(path) && pic->width() == side && pic->height() == side)
      pictures_[static_cast<size_t>(i)] = std::move(pic);
  }
  return pictures_;
}

int MasterAtlas::usable() const {
  int n = 0;
  for (const auto& p : pictures_) n += p != nullptr;
  return n;
}

}  // namespace mh
