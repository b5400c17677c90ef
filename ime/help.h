// The help menu: the usage instructions in Text2 with its close button Command1, and the slide
// shows of the component atlas and of the hint pages on the document canvas.
#pragma once
#include "ime/imewindow.h"
#include "platform/controls.h"

#include <string>

namespace mh {

// The instructions text of a file: CR LF before every line, so the text begins with a CR LF.
// When the file cannot be read, the text is a short note that names it, and ok is false.
GText instructionsText(const std::string& path, bool* ok = nullptr);

// 使用说明: basedir + "gbhz.txt" into Text2; Text2 and Command1 are shown.
void nHM_Click(TextBox& Text2, Button& Command1, const std::string& basedir);
// 退出 on the instructions panel: Text2 and Command1 are hidden.
void Command1_Click(TextBox& Text2, Button& Command1);

// The message box of the slide shows; OK goes on, Cancel ends the show.
const GText& nextPrompt();

// 显示所有字根: each atlas picture in turn on the canvas, until Cancel; the canvas ends clear.
void nHO_Click(Surface& file, const Atlas& zg, Dialogs& dialogs);

// 显示所有提示页: z.jpg, then a.jpg to y.jpg, each loaded into file3 and copied onto the canvas,
// until Cancel. Cancel at the first page leaves it on the canvas; otherwise the canvas ends clear.
// A page that cannot be read shows as the blank page with its note (loadHint).
void nH1_Click(Surface& file, Surface& file3, const std::string& basedir, Dialogs& dialogs);

}  // namespace mh
