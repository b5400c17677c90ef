#include "fixture_data.h"

#include "platform/surface.h"
#include "platform/textfile.h"

#include <stdexcept>

namespace mh::testing {

void writeBlankData(const std::string& folder) {
  auto write = [&](const char* name, int lines) {
    std::string bytes;
    for (int i = 0; i < lines; ++i) bytes += "\r\n";
    if (!writeFileBytes(joinPath(folder, name), bytes)) throw std::runtime_error(name);
  };
  write("zgin.txt", 256);
  write("zgdata.txt", 938);
  write("bhdata.txt", 53);
  Surface blank(640, 640);
  for (int i = 0; i < 10; ++i)
    if (!blank.savePng(joinPath(folder, "zg" + std::to_string(i) + ".png"))) throw std::runtime_error("atlas");
}

}  // namespace mh::testing
