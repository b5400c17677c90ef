// moheng-tool layout: a document file's page laid out as the editor lays it out, printed as JSON
// (stops, line tops, paragraph index).
#include "page.h"
#include "json.h"

#include <memory>

namespace mh::tool {

namespace {

QString layoutJson(const Page& page) {
  const LayoutState& lay = page.lay;
  Json lines = Json::array();
  for (int line = 0; line <= kPageLines; ++line) {
    // Every started line has a top; line 0 always starts.
    if (line > 0 && lay.top(line) == 0) break;
    Json stops = Json::array();
    for (int c = 1; c < kGridCols && lay.stop(c, line).pos != 0; ++c)
      stops.add(Json::array().add(lay.stop(c, line).x).add(lay.stop(c, line).pos));
    lines.add(Json::object().add("top", lay.top(line)).add("stops", std::move(stops)));
  }
  Json paratab = Json::array();
  for (int e = 0; e <= lastEntry(page.doc); ++e) {
    const ParaEntry& pe = page.doc.paratab[static_cast<size_t>(e)];
    if (pe.extent == 0 && pe.start == 0) continue;
    paratab.add(Json::array().add(e).add(pe.extent).add(pe.start));
  }
  return Json::object().add("lines", std::move(lines)).add("paratab", std::move(paratab)).write() + "\n";
}

}  // namespace

MOHENG_SUBCOMMAND(Subcommand{
    "layout",
    "Lay out a page of a document file and print its stops, line tops and paragraph index as JSON.",
    [](QCommandLineParser& p) {
      p.addPositionalArgument("FILE", "Document file (GBK, GB18030, UTF-8, or UTF-16 with a byte-order mark).");
      p.addOption({"start", "Text position at which the page begins (default 1).", "N"});
      p.addOption({"size", "Size step of the canvas font when the layout starts, 0-9 (default 1: 15 points).", "STEP"});
      addCanvasOptions(p);
    },
    [](const QCommandLineParser& p, const QString& dataDir) {
      int step = 1;
      if (!intOption(p, "size", step) || step < 0 || step > 9) {
        err("moheng-tool layout: --size takes a step from 0 to 9\n");
        return 2;
      }
      auto page = std::make_unique<Page>();
      if (int rc = layOut(p, "layout", *page, step, dataDir)) return rc;
      out(layoutJson(*page));
      return 0;
    }});

}  // namespace mh::tool
