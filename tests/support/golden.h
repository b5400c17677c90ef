// Golden tables: one line per input, the input, a tab, then what the code makes of it. Lines
// that start with "# " are comments. A test compares every line; with MOHENG_REGENERATE_GOLDEN
// set it writes the table anew instead (do that only on purpose, and read the diff).
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace mh::testing {

// Checks every line of the table at path against describe(input); returns how many were checked.
inline int checkGoldenTable(const std::string& path, const std::function<std::string(const std::string&)>& describe) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  in.close();

  const bool regenerate = std::getenv("MOHENG_REGENERATE_GOLDEN") != nullptr;
  int checked = 0;
  for (std::string& line : lines) {
    if (line.empty() || line.rfind("# ", 0) == 0) continue;
    const std::string input = line.substr(0, line.find('\t'));
    const std::string actual = input + '\t' + describe(input);
    if (regenerate) line = actual;
    else EXPECT_EQ(line, actual) << "input [" << input << "]";
    ++checked;
  }
  if (regenerate) {
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
  }
  return checked;
}

}  // namespace mh::testing
