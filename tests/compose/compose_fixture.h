// Shared helpers of the composition tests: element lists written as short texts, small tables,
// and a synthetic atlas.
#pragma once
#include "compose/grid.h"
#include "platform/surface.h"
#include "tables/tables.h"

#include <memory>
#include <string>
#include <vector>

namespace mh::testing {

// Elements from a short text of space-separated tokens: digits are a component number, a token
// starting with ' is each following character as a single-byte character element, and a token
// starting with # is a double-byte GBK code in hexadecimal. "3 '=45" is 3, =, 4, 5.
std::vector<Element> elements(const std::string& list);

// A state holding those elements, with the grid step, weights and placement done.
ComposeState composed(const std::string& list, const Tables& t);

// Tables for the worked examples: stroke a (0) 4 x 1, stroke b (2) 2 x 3, every other stroke
// 1 x 1; component 5 is 3 x 3. Components have weight 1 and relation 0 unless set.
std::unique_ptr<Tables> exampleTables();
void setComponent(Tables& t, int n, int bhs, int jg);

// A white 640 x 640 atlas picture whose cells listed are solid black.
std::unique_ptr<Surface> atlasPicture(const std::vector<int>& blackCells);

GText text(const std::string& ascii);

}  // namespace mh::testing
