#include "compose_fixture.h"

#include "compose/form.h"

#include <sstream>

namespace mh::testing {

std::vector<Element> elements(const std::string& list) {
  std::vector<Element> out;
  std::istringstream in(list);
  std::string tok;
  while (in >> tok) {
    if (tok[0] == '\'') {
      for (size_t i = 1; i < tok.size(); ++i) out.push_back(static_cast<Element>(-static_cast<unsigned char>(tok[i])));
    } else if (tok[0] == '#') {
      out.push_back(static_cast<Element>(std::stoi(tok.substr(1), nullptr, 16) - 65536));
    } else {
      out.push_back(static_cast<Element>(std::stoi(tok)));
    }
  }
  return out;
}

ComposeState composed(const std::string& list, const Tables& t) {
  ComposeState s;
  auto e = elements(list);
  s.zgnum = static_cast<int>(std::min<size_t>(e.size(), kElementSlots));
  std::copy(e.begin(), e.begin() + s.zgnum, s.zglist.begin());
  composeGrid(s, t);
  return s;
}

std::unique_ptr<Tables> exampleTables() {
  auto t = std::make_unique<Tables>();
  for (auto& b : t->bhdata) b = {1, 1};
  t->bhdata[0] = {4, 1};
  t->bhdata[2] = {2, 3};
  for (auto& z : t->zgdata) z.bhs = 1;
  t->zgdata[5].zgw = 3;
  t->zgdata[5].zgh = 3;
  return t;
}

void setComponent(Tables& t, int n, int bhs, int jg) {
  t.zgdata[static_cast<size_t>(n)].bhs = static_cast<std::int16_t>(bhs);
  t.zgdata[static_cast<size_t>(n)].jg = static_cast<std::int16_t>(jg);
}

std::unique_ptr<Surface> atlasPicture(const std::vector<int>& blackCells) {
  auto pic = std::make_unique<Surface>(640, 640);
  pic->clear();
  for (int c : blackCells) {
    RectI w = atlasWindow(c);
    pic->fillRect(w, kBlack);
  }
  return pic;
}

GText text(const std::string& ascii) { return GText(ascii.begin(), ascii.end()); }

}  // namespace mh::testing
