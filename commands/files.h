// File commands (新建, 打开, 关闭, 保存, 保存为) and the file chooser panel.
#pragma once
#include "document/layout.h"
#include "platform/controls.h"
#include "unicode/filetext.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mh {

// The chooser's own state, kept between its uses.
struct FileState {
  std::string drive;    // the root chosen in Drive1
  std::string dirpath;  // the folder of Dir1, whose files File1 lists
  GText fileop = gbk("打开");  // FileOp's caption, the pending action: "打开" reads, "保存" writes
  std::string docpath;  // the file the document was last read from or saved to; empty: none yet
  // The encoding and line ends the document is saved in: those of the file it was read from, or
  // those chosen in 保存为; GBK with CR LF for a new document.
  FileFormat format;
  // Which character each composed character read from the file (or pasted) stood for.
  Origins origins;
  // Byte sequences of the file that were no character of its encoding (shown as U+FFFD): a save
  // cannot give them back, so it asks first.
  int invalidRead = 0;
  // The private use map (unicode/private_use.h) that 导出字体 keeps beside the user's font: a file
  // read gives the code points it lists their composed characters again, and a save may write
  // those composed characters as their code points. Empty, or a file that is not there: no map.
  std::string privateUseMap;
  // The user answered 照样保存 when offered private use code points for this document: a save
  // with nothing else to ask does not offer them again (until another document is opened).
  bool privateUseDeclined = false;
  // What waits for a save that goes through the chooser (a guarded 新建, 打开, 关闭 or 退出 of
  // a document without a file name): run once the save succeeded, dropped when it failed or the
  // chooser was cancelled.
  std::function<void()> afterSave;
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
  // Shown for 保存为 only: the encoding and the line ends to write.
  ListBox& encodings;
  ListBox& lineEnds;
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
  Composer& composer;
  // Set by a window that is on the screen: opening a large file calls it once the file's first
  // page is laid out, before the rest of the file is read, so that the page shows at once.
  std::function<void()> showEarly = nullptr;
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

// The encodings 保存为 offers, in the order of its list.
const std::vector<Encoding>& savingEncodings();

// Writes the document to path in the document's format (files.format), atomically. In GBK the
// text is written as held; in the other encodings each composed character is written as its
// character or, when it stands for none, its description: before characters would change so, the
// user is asked (照样保存, 保存为 GBK, 取消). When the private use map lists composed characters
// that would be written otherwise, the question offers 写成私用区编码 too (asked for them alone
// until 照样保存 is answered once for the document): they are written as their private use code
// points, and the document keeps that choice (format.privateUse) for its next saves. On
// failure a message box tells why and neither the document nor the old file changes. Returns true
// when written.
bool saveDocument(FileContext& ctx, const std::string& path);
// saveDocument in the given format; once written, it is the document's format.
bool saveDocumentAs(FileContext& ctx, const std::string& path, const FileFormat& format);
// Reads path into the document, in whatever encoding it is, and draws its first page. Private use
// code points the map lists become their composed characters. What was composed, bytes that were
// no character, code points the map lacks and mixed line ends are told in a message. On failure a
// message box tells why and the document stays as it was. Returns true when read.
bool openDocument(FileContext& ctx, const std::string& path);

// The document has changes that are in no file: its history stands away from the text last
// opened, created or saved (undoing back to that text leaves it unmodified again; typing a
// character and deleting it is a change made and another).
bool isModified(const DocumentState& doc);

// The message after opening a file that needed more than reading (what was composed, bytes that
// were no character, line ends that were not alike); empty when there is nothing to tell.
std::string readReport(const ReadText& r, const std::string& dataError);
// The private use map of files.privateUseMap, or nullopt when there is none (no path, no file, an
// empty map, or a file that cannot be read).
std::optional<PrivateUseMap> privateUseMapOf(const FileState& files);
// The window's caption: "name* — 墨衡汉字编辑系统" with the file's name, "无标题" for a document
// not yet saved, the star while modified; the plain caption before any document exists. A file
// that is not GBK with CR LF shows its encoding and line ends: "name (UTF-8, LF) — …", and one
// written with private use code points says so: "name (UTF-8 私用区, LF) — …".
std::string windowCaption(const DocumentState& doc, const FileState& files);
// The document's changes are in no file any more or never were wanted: the text as it is now
// counts as saved.
void markSaved(FileContext& ctx);

// Runs next unless that would throw away changes the user wants: a modified document first asks
// 保存 / 不保存 / 取消. 保存 saves as 保存 does and goes on only when the save succeeded (with no
// file name yet, the chooser opens and next waits for its save); 不保存 goes on; 取消 does
// nothing. Returns true when next has run.
bool guardChanges(FileContext& ctx, const std::function<void()>& next);

// Reads bytes kept elsewhere (a recovery copy) into the document as the text of the file docpath
// and draws its first page. The document counts as modified unless the bytes are what docpath
// holds now.
void loadDocumentBytes(FileContext& ctx, const std::string& bytes, const std::string& docpath);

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
