// moheng-tool tables: the three data tables as loaded by the editor, as one JSON object.
#include "subcommand.h"
#include "json.h"
#include "tables/tables.h"

#include <memory>

namespace {

int run(const QCommandLineParser&, const QString& dataDir) {
  auto t = std::make_unique<mh::Tables>();
  if (auto e = mh::loadTables(dataDir.toStdString(), *t)) {
    mh::tool::err(QString::fromStdString(e->message()) + "\n");
    return 1;
  }
  using mh::tool::Json;
  Json zgin = Json::array();
  for (const auto& row : t->zgin) {
    Json r = Json::array();
    for (size_t f = 0; f < 10; ++f) r.add(row[f]);
    zgin.add(std::move(r));
  }
  Json zgdata = Json::array();
  for (const auto& z : t->zgdata) zgdata.add(Json::array().add(z.zgw).add(z.zgh).add(z.bhs).add(z.jg));
  Json bhdata = Json::array();
  for (const auto& b : t->bhdata) bhdata.add(Json::array().add(b.bhw).add(b.bhh));
  const QString s = Json::object()
                        .add("zgin", std::move(zgin))
                        .add("zgdata", std::move(zgdata))
                        .add("bhdata", std::move(bhdata))
                        .write() + "\n";
  mh::tool::out(s);
  return 0;
}

MOHENG_SUBCOMMAND(mh::tool::Subcommand{"tables", "Print the loaded data tables as JSON.", nullptr, run});

}  // namespace
