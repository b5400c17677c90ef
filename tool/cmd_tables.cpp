// moheng-tool tables: the three data tables as loaded by the editor, as one JSON object.
#include "subcommand.h"
#include "tables/tables.h"

#include <memory>

namespace {

int run(const QCommandLineParser&, const QString& dataDir) {
  auto t = std::make_unique<mh::Tables>();
  if (auto e = mh::loadTables(dataDir.toStdString(), *t)) {
    mh::tool::err(QString::fromStdString(e->message()) + "\n");
    return 1;
  }
  QString s = "{\"zgin\": [";
  for (size_t r = 0; r < t->zgin.size(); ++r) {
    s += r ? ", [" : "[";
    for (size_t f = 0; f < 10; ++f) s += (f ? ", " : "") + QString::number(t->zgin[r][f]);
    s += "]";
  }
  s += "], \"zgdata\": [";
  for (size_t i = 0; i < t->zgdata.size(); ++i) {
    const auto& z = t->zgdata[i];
    s += QString("%1[%2, %3, %4, %5]").arg(i ? ", " : "").arg(z.zgw).arg(z.zgh).arg(z.bhs).arg(z.jg);
  }
  s += "], \"bhdata\": [";
  for (size_t i = 0; i < t->bhdata.size(); ++i)
    s += QString("%1[%2, %3]").arg(i ? ", " : "").arg(t->bhdata[i].bhw).arg(t->bhdata[i].bhh);
  s += "]}\n";
  mh::tool::out(s);
  return 0;
}

MOHENG_SUBCOMMAND(mh::tool::Subcommand{"tables", "Print the loaded data tables as JSON.", nullptr, run});

}  // namespace
