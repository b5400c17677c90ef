// File commands (新建, 打开, 关闭, 保存, 保存为) and the file chooser panel.
#pragma once
#include "document/layout.h"
#include "platform/controls.h"

#include <string>
#include <vector>

namespace mh {

// The chooser's own state, kept between its uses.
struct FileState {
  std::string drive;    // the root chosen in Drive1
  std::string dirpath;  // the folder of Dir1, whose files File1 lists
  GText fileop = gbk("打开");  // FileOp's caption, the pending action: "打开" reads, "保存" writes
  std::string docpath;  // the file the document was last read from or saved to; empty: none yet
  // What the lines of the lists stand for.
  std::vector<std::string> drives, dirpaths, files;
  std::string picked;   // the name last taken from File1, as the file system spells it
  bool filling = false; // the lists are being refilled: their change events are not the user's
};

// The controls of the chooser panel (they belong to the window).
struct Chooser {
  Frame& dirFrame;
  ListBox& Drive1;
  ListBox& Dir1;
  ListBox& File1;
  TextBox& fil;
  Button& FileOp;
  Button& dirDel;
};

// Everything the file commands touch.
struct FileContext {
  DocumentState& doc;
  LayoutState& lay;
  CaretState& caret;
  PageCanvas& canvas;
  FileState& files;
  Chooser chooser;
  Dialogs& dialogs;
};

// The captions FileOp takes.
const GText& openCaption();  // 打开
const GText& saveCaption();  // 保存

// The roots offered by Drive1: "/" and the user's home folder.
std::vector<std::string> fileRoots();

// 新建: an empty document (one empty paragraph), a fresh index, the page drawn from position 1,
// the caret at its start. The document has no file name until it is saved. (Switching the input
// method off is the window's part.)
void fileNew(FileContext& ctx);
// 打开: the caret and selection go to the start at once; the chooser is shown for reading.
void fileOpen(FileContext& ctx);
// 关闭: the canvas is cleared; the document stays in memory.
void fileClose(FileContext& ctx);
// 保存: writes the document to its file; with no file yet, shows the chooser as 保存为 does.
void fileSave(FileContext& ctx);
// 保存为: the chooser is shown for writing.
void fileSaveAs(FileContext& ctx);

// Writes the document to path as it is held, atomically. On failure a message box tells why and
// neither the document nor the old file changes. Returns true when written.
bool saveDocument(FileContext& ctx, const std::string& path);
// Reads path into the document and draws its first page. On failure a message box tells why and
// the document stays as it was. Returns true when read.
bool openDocument(FileContext& ctx, const std::string& path);

// Chooser events.
void Drive1_Change(FileContext& ctx);   // Dir1 goes to the chosen root
void Dir1_DblClick(FileContext& ctx);   // Dir1 goes to the folder picked
void Dir1_Change(FileContext& ctx);     // Dir1 and File1 show the folder of Dir1
void File1_Click(FileContext& ctx);     // fil takes the name picked
void File1_DblClick(FileContext& ctx);  // fil takes the name picked, then FileOp runs
void FileOp_Click(FileContext& ctx);    // runs the pending action on the chosen path
void dirDel_Click(FileContext& ctx);    // hides the chooser

// The chosen path: Dir1's folder joined with the name in fil (a name beginning with "/" stands
// for itself). Empty when fil is empty.
std::string chosenPath(const FileContext& ctx);

}  // namespace mh
