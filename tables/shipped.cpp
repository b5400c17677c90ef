#include "tables/shipped.h"

#include "platform/textfile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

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

namespace {
std::string atlasPicturePath(const std::string& basedir, int i) {
  return (fs::path(basedir) / ("zg" + std::to_string(i) + ".png")).string();
}
LoadError atlasPictureError(const std::string& path) { return LoadError{path, 0, "字根图缺少文件或大小不是 640×640"}; }
}  // namespace

std::optional<LoadError> checkAtlas(const std::string& basedir) {
  for (int i = 0; i < 10; ++i) {
    const std::string path = atlasPicturePath(basedir, i);
    int w = 0, h = 0;
    if (!Surface::pictureSize(path, w, h) || w != kAtlasPictureSize || h != kAtlasPictureSize)
      return atlasPictureError(path);
  }
  return std::nullopt;
}

std::optional<LoadError> loadAtlas(const std::string& basedir, Atlas& zg) {
  Atlas loaded;
  for (int i = 0; i < 10; ++i) {
    const std::string path = atlasPicturePath(basedir, i);
    auto& pic = loaded[static_cast<size_t>(i)];
    pic = std::make_unique<Surface>(1, 1);  // the picture read replaces its image
    if (!pic->loadSourcePicture(path) || pic->width() != kAtlasPictureSize || pic->height() != kAtlasPictureSize)
      return atlasPictureError(path);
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
    if (pic->loadSourcePicture(path) && pic->width() == side && pic->height() == side)
      pictures_[static_cast<size_t>(i)] = std::move(pic);
  }
  return pictures_;
}

int MasterAtlas::usable() const {
  int n = 0;
  for (const auto& p : pictures_) n += p != nullptr;
  return n;
}

void PartForms::load(const std::string& basedir) {
  if (tried_) return;
  tried_ = true;
  folder_ = (fs::path(basedir) / "forms").string();
  std::ifstream in(fs::path(folder_) / "forms.txt", std::ios::binary);
  if (!in) return;
  std::string line;
  int sheets = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    int element = 0, sheet = 0;
    std::string position, donor;
    RectI w;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!(f >> element >> position >> donor >> sheet >> w.x >> w.y >> w.w >> w.h >> x0 >> y0 >> x1 >> y1)) continue;
    if (position.size() != 1 || sheet < 0 || sheet > 999 || w.x < 0 || w.y < 0 || w.w <= 0 || w.h <= 0 ||
        element < -32768 || element > 1000 || x1 <= x0 || y1 <= y0)
      continue;
    PartForm p;
    p.element = static_cast<std::int16_t>(element);
    p.position = position[0];
    p.sheet = sheet;
    p.window = w;
    p.x0 = x0 / 10000.0, p.y0 = y0 / 10000.0, p.x1 = x1 / 10000.0, p.y1 = y1 / 10000.0;
    // The picture's box, when given, must hold the slot.
    std::vector<int> box;
    for (int v; f >> v;) box.push_back(v);
    if (!f.eof() || (!box.empty() && box.size() != 4)) continue;
    if (box.empty()) box = {x0, y0, x1, y1};
    const int q0 = box[0], r0 = box[1], q1 = box[2], r1 = box[3];
    if (q0 > x0 || r0 > y0 || q1 < x1 || r1 < y1) continue;
    p.px0 = q0 / 10000.0, p.py0 = r0 / 10000.0, p.px1 = q1 / 10000.0, p.py1 = r1 / 10000.0;
    forms_[{element, p.position}].push_back(p);
    sheets = std::max(sheets, sheet + 1);
    ++count_;
  }
  sheets_.resize(static_cast<size_t>(sheets));
  // The frames' hollows: element, the box in 1/10000 of the frame's box, the donors' count.
  std::ifstream hin(fs::path(folder_) / "hollows.txt", std::ios::binary);
  while (hin && std::getline(hin, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    int element = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0, donors = 0;
    if (!(f >> element >> x0 >> y0 >> x1 >> y1 >> donors) || element < -32768 || element > 1000 || x0 < 0 ||
        y0 < 0 || x1 > 10000 || y1 > 10000 || x1 <= x0 || y1 <= y0 || donors < 1)
      continue;
    hollows_[element] = FrameHollow{x0 / 10000.0, y0 / 10000.0, x1 / 10000.0, y1 / 10000.0};
  }
  // The parts' densities: element, runs in 1/100.
  std::ifstream din(fs::path(folder_) / "density.txt", std::ios::binary);
  while (din && std::getline(din, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    int element = 0, runs = 0;
    if (!(f >> element >> runs) || element < -32768 || element > 1000 || runs <= 0 || runs > 100000) continue;
    density_[element] = runs / 100.0;
  }
  // The stacked parts' widths: element, position, x0 and x1 in 1/10000 of the character, donors.
  std::ifstream win(fs::path(folder_) / "widths.txt", std::ios::binary);
  while (win && std::getline(win, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    int element = 0, x0 = 0, x1 = 0, donors = 0;
    std::string position;
    if (!(f >> element >> position >> x0 >> x1 >> donors) || element < -32768 || element > 1000 ||
        position.size() != 1 || std::string("tvb*").find(position[0]) == std::string::npos || x0 < 0 ||
        x1 > 10000 || x1 <= x0 || donors < 1)
      continue;
    widths_[{element, position[0]}] = StackedWidth{x0 / 10000.0, x1 / 10000.0};
  }
  sheetTried_.assign(static_cast<size_t>(sheets), false);
}

const StackedWidth* PartForms::width(int element, char position) const {
  if (position != 't' && position != 'v' && position != 'b') return nullptr;
  for (char p : {position, '*'}) {
    auto it = widths_.find({element, p});
    if (it != widths_.end()) return &it->second;
  }
  return nullptr;
}

double PartForms::density(int element) const {
  auto it = density_.find(element);
  return it == density_.end() ? 0.0 : it->second;
}

const PartForm* PartForms::find(int element, char position, double aspect) const {
  auto it = forms_.find({element, position});
  if (it == forms_.end() || !(aspect > 0)) return nullptr;
  const PartForm* best = nullptr;
  double bestOff = std::log(kAspectTolerance);
  for (const PartForm& p : it->second) {
    const double off = std::abs(std::log(p.aspect() / aspect));
    if (off <= bestOff) best = &p, bestOff = off;
  }
  return best;
}

const FrameHollow* PartForms::hollow(int element) const {
  auto it = hollows_.find(element);
  return it == hollows_.end() ? nullptr : &it->second;
}

const std::vector<PartForm>* PartForms::all(int element, char position) const {
  auto it = forms_.find({element, position});
  return it == forms_.end() ? nullptr : &it->second;
}

const Surface* PartForms::sheet(int k) const {
  if (k < 0 || static_cast<size_t>(k) >= sheets_.size()) return nullptr;
  const size_t i = static_cast<size_t>(k);
  if (!sheetTried_[i]) {
    sheetTried_[i] = true;
    auto pic = std::make_unique<Surface>(1, 1);
    if (pic->loadSourcePicture((fs::path(folder_) / ("f" + std::to_string(k) + ".png")).string())) sheets_[i] = std::move(pic);
  }
  return sheets_[i].get();
}

}  // namespace mh
