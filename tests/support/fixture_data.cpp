#include "fixture_data.h"

#include "platform/surface.h"
#include "platform/textfile.h"

#include <filesystem>
#include <stdexcept>

namespace mh::testing {

void writeBlankData(const std::string& folder) {
  auto write = [&](const char* name, int lines) {
    std::string bytes;
    for (int i = 0; i < lines; ++i) bytes += "\r\n";
    if (!writeFileBytes((std::filesystem::path(folder) / name).string(), bytes)) throw std::runtime_error(name);
  };
  write("zgin.txt", 256);
  write("zgdata.txt", 938);
  write("bhdata.txt", 53);
  Surface blank(640, 640);
  for (int i = 0; i < 10; ++i)
    if (!blank.savePng((std::filesystem::path(folder) / ("zg" + std::to_string(i) + ".png")).string())) throw std::runtime_error("atlas");
}

}  // namespace mh::testing
