// moheng-tool outline DESCRIPTOR: the 281 slots of a shape descriptor's outline as JSON.
// moheng-tool stroke DESCRIPTOR -o OUT.png: the glyph canvas after drawing the stroke.
#include "subcommand.h"
#include "json.h"
#include "platform/gbk.h"
#include "platform/surface.h"
#include "strokes/outline.h"
#include "strokes/txdrw.h"

#include <optional>

namespace mh::tool {
namespace {

// The descriptor argument as GBK codes; empty with a message when it holds a character GBK
// cannot write.
std::optional<GText> descriptorArg(const QCommandLineParser& p, const QString& cmd) {
  const QStringList args = p.positionalArguments();
  if (args.size() != 1) {
    err("moheng-tool " + cmd + ": expected one DESCRIPTOR argument\n");
    return std::nullopt;
  }
  bool ok = true;
  const QByteArray utf8 = args[0].toUtf8();
  GText text = fromUtf8(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())), &ok);
  if (!ok) {
    err("moheng-tool " + cmd + ": the descriptor holds a character that GBK cannot write\n");
    return std::nullopt;
  }
  return text;
}

int runOutline(const QCommandLineParser& p, const QString&) {
  const auto text = descriptorArg(p, "outline");
  if (!text) return 2;
  const Outline o = buildOutline(*text);
  Json vertices = Json::array(Json::Layout::Compact);
  for (int i = 0; i < kSlotCount; ++i)
    vertices.add(Json::array(Json::Layout::Compact).add(o.vertex[i].x).add(o.vertex[i].y));
  out(vertices.write() + "\n");
  return 0;
}

int runStroke(const QCommandLineParser& p, const QString&) {
  const auto text = descriptorArg(p, "stroke");
  if (!text) return 2;
  if (!p.isSet("output")) {
    err("moheng-tool stroke: -o OUT.png is required\n");
    return 2;
  }
  StrokeState strokes;
  txdrw(*text, strokes.file0);
  // The picture shows the glyph space itself: pixel (x, y) is the glyph unit (x, y).
  Surface picture(700, 700);
  picture.copyFrom(strokes.file0, RectI{0, 0, 700, 700}, RectF{0, 0, 700, 700}, RasterOp::Copy);
  const QString path = p.value("output");
  if (!picture.savePng(path.toStdString())) {
    err("moheng-tool stroke: cannot write " + path + "\n");
    return 1;
  }
  return 0;
}

}  // namespace

MOHENG_SUBCOMMAND(Subcommand{
    "outline", "Print the 281 outline slots of a shape descriptor as a JSON array of [x, y].",
    [](QCommandLineParser& p) {
      p.addPositionalArgument("DESCRIPTOR", "Shape descriptor, e.g. \"!\", \"@5\", \"~2QX0Ai\".");
    },
    runOutline});

MOHENG_SUBCOMMAND(Subcommand{
    "stroke", "Draw a shape descriptor on the 700 x 700 glyph canvas and write it as PNG.",
    [](QCommandLineParser& p) {
      p.addPositionalArgument("DESCRIPTOR", "Shape descriptor, e.g. \"!\", \"@5\", \"~2QX0Ai\".");
      p.addOption({{"o", "output"}, "The PNG file to write.", "OUT.png"});
    },
    runStroke});

}  // namespace mh::tool
