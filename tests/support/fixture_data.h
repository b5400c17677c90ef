// A complete but blank data folder (tables of the right length, white atlas pictures), for
// tests that need the program to start without depending on the shipped data.
#pragma once
#include <string>

namespace mh::testing {

// Writes zgin.txt, zgdata.txt, bhdata.txt and zg0.png ... zg9.png into folder.
void writeBlankData(const std::string& folder);

}  // namespace mh::testing
