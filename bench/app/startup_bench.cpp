// Start-up: the window built, the three tables and the ten atlas pictures loaded.
#include "app/form1.h"
#include "../../tests/support/fixture_data.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class SilentDialogs : public mh::Dialogs {
 public:
  mh::GText inputBox(const mh::GText&, const mh::GText& d) override { return d; }
  bool messageBox(const mh::GText&, bool) override { return true; }
};

void BM_Startup(benchmark::State& state) {
  QTemporaryDir tmp;
  std::string dir = MOHENG_DATA_DIR;
  if (!QFile::exists(QString::fromStdString(dir + "/zgin.txt"))) {
    dir = tmp.path().toStdString();
    mh::testing::writeBlankData(dir);
  }
  for (auto _ : state) {
    mh::Form1 form(dir, std::make_unique<SilentDialogs>());
    if (!form.Form_Load()) state.SkipWithError("start-up failed");
    benchmark::DoNotOptimize(form.tables.zgin[0][0]);
  }
}
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond);

}  // namespace
