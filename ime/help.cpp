#include "ime/help.h"

#include "platform/textfile.h"

#include <filesystem>
#include <algorithm>

namespace mh {

namespace {

// Copies the top-left square of side `side` of a picture, scaled, into the square of side `to`
// at (25, 25) of the canvas, combined by AND. Where the square reaches past the picture there is
// nothing to copy: only the part inside is scaled, into its own share of the target square.
void showSquare(Surface& file, const Surface& picture, int side, double to) {
  const int w = std::min(side, picture.width()), h = std::min(side, picture.height());
  const double scale = to / side;
  file.copyFrom(picture, RectI{0, 0, w, h}, RectF{25, 25, w * scale, h * scale}, RasterOp::And);
}

}  // namespace

GText instructionsText(const std::string& path, bool* ok) {
  TextReader in;
  const bool opened = in.open(path);
  if (ok) *ok = opened;
  GText text;
  if (!opened) return GText{CR, LF} + gbk("无法读取使用说明文件 ") + fromUtf8(path);
  GText line;
  while (in.readLine(line)) {
    text += CR;
    text += LF;
    text += line;
  }
  return text;
}

void nHM_Click(TextBox& Text2, Button& Command1, const std::string& basedir) {
  Text2.setText(instructionsText((std::filesystem::path(basedir) / "gbhz.txt").string()));
  Text2.show();
  Command1.show();
}

void Command1_Click(TextBox& Text2, Button& Command1) {
  Text2.hide();
  Command1.hide();
}

const GText& nextPrompt() {
  static const GText prompt = gbk("下一个");
  return prompt;
}

void nHO_Click(Surface& file, const Atlas& zg, Dialogs& dialogs) {
  for (int i = 0; i < 10; ++i) {
    file.clear();
    if (zg[static_cast<size_t>(i)]) showSquare(file, *zg[static_cast<size_t>(i)], 650, 400);
    if (!dialogs.messageBox(nextPrompt(), true)) break;
  }
  file.clear();
}

void nH1_Click(Surface& file, Surface& file3, const std::string& basedir, Dialogs& dialogs) {
  file.clear();
  loadHint(file3, basedir, u'z');
  showSquare(file, file3, 250, 420);
  if (!dialogs.messageBox(nextPrompt(), true)) return;
  for (int k = 1; k <= 25; ++k) {
    file.clear();
    loadHint(file3, basedir, static_cast<Code>(96 + k));
    showSquare(file, file3, 250, 420);
    if (!dialogs.messageBox(nextPrompt(), true)) break;
  }
  file.clear();
}

}  // namespace mh
