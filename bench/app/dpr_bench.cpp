// Drawing the page again, with and without the fine picture of a screen of pixel ratio 2: the
// sample of composed characters, so that both text and composition are in the figure.
#include "app/form1.h"
#include "commands/files.h"
#include "platform/textfile.h"

#include <benchmark/benchmark.h>

#include <QFile>

namespace {

class SilentDialogs : public mh::Dialogs {
 public:
  mh::GText inputBox(const mh::GText&, const mh::GText& d) override { return d; }
  bool messageBox(const mh::GText&, bool) override { return true; }
};

void BM_RedrawRarePage(benchmark::State& state) {
  QFile in(QString(MOHENG_DATA_DIR) + "/samples/rare.txt");
  if (!in.open(QIODevice::ReadOnly)) {
    state.SkipWithError("no sample rare.txt");
    return;
  }
  mh::Form1 form(MOHENG_DATA_DIR, std::make_unique<SilentDialogs>());
  form.file.surface().setPixelRatio(static_cast<double>(state.range(0)));
  if (!form.Form_Load()) {
    state.SkipWithError("start-up failed");
    return;
  }
  form.doc.selstart = form.doc.selend = 1;
  form.caret.curcol = 1;
  mh::FileContext ctx = form.fileContext();
  mh::loadDocumentBytes(ctx, in.readAll().toStdString(), "");
  for (auto _ : state) form.redrawPage();
}
// Argument: the canvas's pixel ratio (1: no fine picture).
BENCHMARK(BM_RedrawRarePage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
