#include "commands/files.h"

#include "document/readfile.h"
#include "platform/textfile.h"
#include "unicode/ids.h"

#include <algorithm>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mh {

namespace fs = std::filesystem;

namespace {

bool under(const std::string& path, const std::string& root) {
  if (root == "/") return true;
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

// The names in folder whose kind is wanted, sorted; hidden ones (".name") are left out.
std::vector<std::string> listFolder(const std::string& folder, bool folders) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code kindError;
    const bool isFolder = it->is_directory(kindError);
    if (kindError) continue;
    if (isFolder == folders) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

void setCaption(FileContext& ctx, const GText& caption) { ctx.files.fileop = caption; }

// Starts the chooser in the working folder the first time it is used.
void ensureFolder(FileState& f) {
  if (!f.dirpath.empty()) return;
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  f.dirpath = ec ? homeFolder() : cwd.lexically_normal().string();
  const std::string home = homeFolder();
  f.drive = under(f.dirpath, home) && home != "/" ? home : "/";
}

void fillDrives(FileContext& ctx) {
  FileState& f = ctx.files;
  f.drives = fileRoots();
  auto it = std::find(f.drives.begin(), f.drives.end(), f.drive);
  if (it == f.drives.end()) {
    f.drives.push_back(f.drive);
    it = f.drives.end() - 1;
  }
  f.filling = true;
  ctx.chooser.Drive1.setItems(f.drives);
  ctx.chooser.Drive1.setCurrent(static_cast<int>(it - f.drives.begin()));
  f.filling = false;
}

// The chooser opens in the document's folder (the last folder used for a document with no file
// yet); for a save, the document's name stands in 文件名.
void showChooser(FileContext& ctx, bool forSave) {
  FileState& f = ctx.files;
  std::error_code ec;
  const fs::path doc(f.docpath);
  if (!f.docpath.empty() && fs::is_directory(doc.parent_path(), ec)) {
    f.dirpath = doc.parent_path().lexically_normal().string();
    const std::string home = homeFolder();
    f.drive = under(f.dirpath, home) && home != "/" ? home : "/";
  }
  ensureFolder(f);
  fillDrives(ctx);
  Dir1_Change(ctx);
  if (forSave && !f.docpath.empty()) {
    f.picked = doc.filename().string();
    ctx.chooser.fil.setText(fromUtf8(f.picked));
  }
  ctx.chooser.dirFrame.show();
  ctx.chooser.fil.setFocus();
}

}  // namespace

const GText& openCaption() {
  static const GText c = gbk("打开");
  return c;
}
const GText& saveCaption() {
  static const GText c = gbk("保存");
  return c;
}

std::vector<std::string> fileRoots() {
  std::vector<std::string> roots{"/"};
  const std::string home = homeFolder();
  if (home != "/") roots.push_back(home);
  return roots;
}

std::string chosenPath(const FileContext& ctx) {
  const GText name = ctx.chooser.fil.text();
  if (name.empty()) return {};
  // A name taken from File1 keeps its own spelling, even where GBK cannot hold it.
  const std::string utf8 = !ctx.files.picked.empty() && fromUtf8(ctx.files.picked) == name ? ctx.files.picked : toUtf8(name);
  if (utf8[0] == '/') return utf8;
  return (std::filesystem::path(ctx.files.dirpath) / utf8).string();
}

bool isModified(const DocumentState& doc) { return !doc.history.atSavedPoint(); }

std::string windowCaption(const DocumentState& doc, const FileState& files) {
  const std::string app = "墨衡汉字编辑系统";
  if (files.docpath.empty() && doc.doctext.empty()) return app;
  std::string name = files.docpath.empty() ? "无标题" : fs::path(files.docpath).filename().string();
  if (isModified(doc)) name += "*";
  if (files.format.encoding != Encoding::Gbk || files.format.lineEnd != LineEnd::CrLf)
    name += std::string(" (") + encodingName(files.format.encoding) +
            (files.format.privateUse && files.format.encoding != Encoding::Gbk ? " 私用区" : "") + ", " +
            lineEndName(files.format.lineEnd) + ")";
  return name + " — " + app;
}

void markSaved(FileContext& ctx) { ctx.doc.history.markSaved(); }

bool guardChanges(FileContext& ctx, const std::function<void()>& next) {
  if (!isModified(ctx.doc)) {
    next();
    return true;
  }
  const std::string name = ctx.files.docpath.empty() ? "无标题" : ctx.files.docpath;
  switch (ctx.dialogs.askSaveUnicode("文档 " + name + " 已修改，要保存修改吗？")) {
    case SaveAnswer::Cancel: return false;
    case SaveAnswer::Discard: next(); return true;
    case SaveAnswer::Save: break;
  }
  if (ctx.files.docpath.empty()) {
    fileSaveAs(ctx);
    ctx.files.afterSave = next;
    return false;
  }
  if (!saveDocument(ctx, ctx.files.docpath)) return false;
  next();
  return true;
}

void fileNew(FileContext& ctx) {
  ctx.canvas.file.clear();
  replaceDocumentText(ctx.doc, GText{CR, LF});
  ctx.files.format = FileFormat{};
  ctx.files.origins.clear();
  ctx.files.invalidRead = 0;
  ctx.files.privateUseDeclined = false;
  clearParatab(ctx.doc);
  ctx.doc.toppara = 0;
  ctx.files.docpath.clear();
  dispfile(ctx.doc, ctx.lay, ctx.caret, ctx.canvas, 1);
  ctx.doc.selstart = ctx.doc.selend = 1;
  ctx.caret.curcol = 1;
  ctx.caret.curline = 0;
  ctx.canvas.file.penX = ctx.lay.stop(1, 0).x;
  ctx.canvas.file.penY = ctx.lay.top(0);
}

void fileOpen(FileContext& ctx) {
  ctx.files.afterSave = nullptr;
  showChooser(ctx, false);
  ctx.doc.selstart = ctx.doc.selend = 1;
  ctx.caret.curcol = 1;
  ctx.caret.curline = 0;
  setCaption(ctx, openCaption());
}

void fileClose(FileContext& ctx) { ctx.canvas.file.clear(); }

const std::vector<Encoding>& savingEncodings() {
  static const std::vector<Encoding> list{Encoding::Gbk,     Encoding::Utf8,    Encoding::Utf8Bom,
                                          Encoding::Gb18030, Encoding::Utf16Le, Encoding::Utf16Be};
  return list;
}

void fileSaveAs(FileContext& ctx) {
  ctx.files.afterSave = nullptr;
  showChooser(ctx, true);
  setCaption(ctx, saveCaption());
  // The document's own format comes first selected.
  std::vector<std::string> names;
  int current = 0;
  for (Encoding e : savingEncodings()) {
    if (e == ctx.files.format.encoding) current = static_cast<int>(names.size());
    names.push_back(encodingName(e));
  }
  ctx.chooser.encodings.setItems(names);
  ctx.chooser.encodings.setCurrent(current);
  std::vector<std::string> ends{lineEndName(LineEnd::CrLf), lineEndName(LineEnd::Lf)};
  if (ctx.files.format.lineEnd == LineEnd::Cr) ends.push_back(lineEndName(LineEnd::Cr));
  ctx.chooser.lineEnds.setItems(ends);
  ctx.chooser.lineEnds.setCurrent(static_cast<int>(ctx.files.format.lineEnd));
}

void fileSave(FileContext& ctx) {
  if (ctx.files.docpath.empty()) {
    fileSaveAs(ctx);
    return;
  }
  saveDocument(ctx, ctx.files.docpath);
}

namespace {

// A description in words the message box can show (it shows GBK, which lacks ⿰..⿻):
// ⿰氵口 is "左右（氵＋口）"; a part GBK lacks is named by its code point.
std::string describedInWords(const IdsNode& n) {
  if (n.leaf()) return codeOf(n.ch) ? utf8(std::u32string(1, n.ch)) : codePointName(n.ch);
  static const std::map<char32_t, const char*> kNames{
      {U'⿰', "左右"}, {U'⿱', "上下"}, {U'⿲', "左中右"}, {U'⿳', "上中下"}, {U'⿴', "全包围"}, {U'⿵', "上三包围"},
      {U'⿶', "下三包围"}, {U'⿷', "左三包围"}, {U'⿸', "左上包围"}, {U'⿹', "右上包围"}, {U'⿺', "左下包围"}, {U'⿻', "重叠"}};
  auto it = kNames.find(n.op);
  std::string s = std::string(it == kNames.end() ? "结构" : it->second) + "（";
  for (size_t i = 0; i < n.parts.size(); ++i) s += (i ? "＋" : "") + describedInWords(n.parts[i]);
  return s + "）";
}

// A few of the written forms, for a message: "𩽾（U+29F7E）、左右（氵＋口）".
std::string formsList(const std::vector<WriteReport::Altered>& altered, size_t most) {
  std::string list;
  for (size_t i = 0; i < altered.size() && i < most; ++i) {
    const std::u32string& t = altered[i].form.text;
    std::string one = codePointName(t[0]);
    if (altered[i].form.character) one = utf8(t) + "（" + one + "）";
    else if (IdsParse p = parseIds(t); p.node) one = describedInWords(*p.node);
    list += (i ? "、" : "") + one;
  }
  if (altered.size() > most) list += " 等";
  return list;
}

// What writing in format would change, asked before it does: true to go on with format (which the
// user may have turned to GBK), false when the save is called off.
// With a private use map (and the format not yet writing private use code points), the composed
// characters it lists may be written as those instead: the user is offered that too.
bool confirmChanges(FileContext& ctx, FileFormat& format, const WriteReport& report, bool sameFile,
                    const PrivateUseMap* privateUse) {
  std::string what;
  std::vector<WriteReport::Altered> again, asText;
  for (const WriteReport::Altered& a : report.altered) (a.form.recomposes ? again : asText).push_back(a);
  // Composed characters the map lists, written as descriptions (or near characters) unless the
  // user asks for their code points: offered whenever something else is asked, and on its own
  // until the user has once said 照样保存 to it for this document.
  const size_t mapped = privateUse && !format.privateUse ? report.mappable.size() : 0;
  if (!again.empty()) {
    what += std::to_string(again.size()) + " 个组字将写成 " + formsList(again, 5) +
            "，再打开时按同样的部件和结构重新组成，组字式与现在的不完全相同。";
  }
  if (!asText.empty()) {
    what += std::to_string(asText.size()) + " 个组字含有形状或笔画公式，将写成描述序列（如 " + formsList(asText, 3) +
            "），再打开时不再是组字。";
  }
  if (report.marks > 0)
    what += std::to_string(report.marks) + " 个字号或字体标记将不写入（Unicode 纯文本不带格式）。";
  if (report.literalDescriptions > 0) {
    IdsParse p = parseIds(report.firstLiteral);
    what += std::to_string(report.literalDescriptions) + " 处文字形如描述序列（如 " +
            (p.node ? describedInWords(*p.node) : std::string("…")) + "），再打开时将组成字。";
  }
  if (report.lost > 0) what += std::to_string(report.lost) + " 个字节不是 GBK 字符，将写成 U+FFFD。";
  if (sameFile && ctx.files.invalidRead > 0)
    what += "打开时有 " + std::to_string(ctx.files.invalidRead) + " 处无效字节（显示为 U+FFFD 方框），无法照原样写回。";
  if (what.empty() && (mapped == 0 || ctx.files.privateUseDeclined)) return true;
  std::string question = std::string("以 ") + encodingName(format.encoding) + " 保存时：" + what;
  if (mapped == 0) {
    question += "\n照样保存，还是保存为 GBK（组字、标记和原有字节都照原样保留）？";
    switch (ctx.dialogs.askChoiceUnicode(question, {gbk("照样保存"), gbk("保存为 GBK"), gbk("取消")}, 2)) {
      case 0: return true;
      case 1: format.encoding = Encoding::Gbk; return true;
      default: return false;
    }
  }
  question += (what.empty() ? "" : "\n") + std::to_string(mapped) +
              " 个没有 Unicode 字符的组字在导出字体时映射到了私用区编码（U+F0000 起），可以写成这些编码，再打开时照原样组字；"
              "但只有装了同一字体的电脑才显示这些字，别的读者要有同一字体（和映射表）。"
              "\n照样保存、保存为 GBK（组字、标记和原有字节都照原样保留），还是写成私用区编码？";
  switch (ctx.dialogs.askChoiceUnicode(question, {gbk("照样保存"), gbk("保存为 GBK"), gbk("写成私用区编码"), gbk("取消")},
                                       3)) {
    case 0: ctx.files.privateUseDeclined = true; return true;
    case 1: format.encoding = Encoding::Gbk; return true;
    case 2: format.privateUse = true; return true;
    default: return false;
  }
}

bool writeDocument(FileContext& ctx, const std::string& path, FileFormat format) {
  std::string bytes;
  if (format.encoding == Encoding::Gbk) {
    // The document already ends with its last paragraph's CR LF; GBK holds it exactly as held.
    bytes = writeText(ctx.doc.doctext, format, ctx.composer);
  } else {
    const std::optional<PrivateUseMap> map = privateUseMapOf(ctx.files);
    const PrivateUseMap* privateUse = map ? &*map : nullptr;
    WriteReport report;
    bytes = writeText(ctx.doc.doctext, format, ctx.composer, &ctx.files.origins, &report, privateUse);
    const FileFormat asked = format;
    if (!confirmChanges(ctx, format, report, path == ctx.files.docpath && format == ctx.files.format, privateUse))
      return false;
    if (!(format == asked)) bytes = writeText(ctx.doc.doctext, format, ctx.composer, &ctx.files.origins, nullptr, privateUse);
  }
  std::string why;
  if (!writeFileBytes(path, bytes, &why)) {
    ctx.dialogs.warningBoxUnicode("无法保存文件 " + path + "：" + why + "\n文档仍在内存中，原有的文件没有改动。");
    return false;
  }
  ctx.files.docpath = path;
  ctx.doc.history.markSaved();
  ctx.files.format = format;
  ctx.files.invalidRead = 0;  // the file now holds what the document shows
  return true;
}

void tellWhatWasRead(FileContext& ctx, const std::string& path, const ReadText& r) {
  const std::string msg = readReport(r, ctx.composer.dataError());
  if (msg.empty()) return;
  ctx.dialogs.messageBoxUnicode("文件 " + fs::path(path).filename().string() + "（" + encodingName(r.format.encoding) +
                                  "，" + lineEndName(r.format.lineEnd) + "）：" + msg);
}

}  // namespace

std::optional<PrivateUseMap> privateUseMapOf(const FileState& files) {
  if (files.privateUseMap.empty()) return std::nullopt;
  std::optional<PrivateUseMap> map = loadPrivateUseMap(files.privateUseMap, nullptr);
  if (!map || map->empty()) return std::nullopt;
  return map;
}

std::string readReport(const ReadText& r, const std::string& dataError) {
  std::string msg;
  if (r.descriptions > 0) msg += "已按描述序列组字 " + std::to_string(r.descriptions) + " 个。";
  if (r.privateUse > 0) msg += "已按私用区映射表组字 " + std::to_string(r.privateUse) + " 个。";
  if (r.composed > 0) {
    msg += "已自动组字 " + std::to_string(r.composed) + " 个。";
    // Private use code points the map lacks are named on their own: they are no characters to decompose.
    std::vector<char32_t> boxes;
    for (char32_t c : r.placeholders)
      if (std::find(r.unmappedPrivateUse.begin(), r.unmappedPrivateUse.end(), c) == r.unmappedPrivateUse.end())
        boxes.push_back(c);
    if (!boxes.empty()) msg += "以下字无法分解，以方框显示（保存时照原样写回）：" + charactersList(boxes) + "。";
    if (!r.unmappedPrivateUse.empty()) {
      std::string list;
      for (size_t i = 0; i < r.unmappedPrivateUse.size() && i < 8; ++i)
        list += (i ? "、" : "") + codePointName(r.unmappedPrivateUse[i]);
      if (r.unmappedPrivateUse.size() > 8) list += " 等";
      msg += std::to_string(r.unmappedPrivateUse.size()) + " 个私用区编码不在私用区映射表中，以方框显示（保存时照原样写回）：" +
             list + "。";
    }
  }
  if (r.invalid > 0)
    msg += "有 " + std::to_string(r.invalid) + " 处字节不是 " + encodingName(r.format.encoding) + " 字符，显示为 U+FFFD 方框。";
  if (r.mixedLineEnds) msg += std::string("文件的行尾不一致，保存时统一为 ") + lineEndName(r.format.lineEnd) + "。";
  if (!dataError.empty()) msg += "（" + dataError + "）";
  return msg;
}

bool saveDocument(FileContext& ctx, const std::string& path) { return writeDocument(ctx, path, ctx.files.format); }

bool saveDocumentAs(FileContext& ctx, const std::string& path, const FileFormat& format) {
  return writeDocument(ctx, path, format);
}

namespace {

// A file this large shows its first page before the rest of it is read.
constexpr size_t kEarlyPageBytes = 1 << 20;
// The part read for that page: whole lines within the first 64 KB.
constexpr size_t kEarlyPartBytes = 64 << 10;

// Lays out and shows the first page of a large file from its first lines alone: the page a whole
// read lays out is the same, so the window shows it while the rest is read (and the whole read
// then draws nothing again). Only where the first lines read exactly as in the whole file: an
// encoding whose line feed is always the byte 0x0A, detected the same on the part as on the whole.
void showFirstPageEarly(FileContext& ctx, const std::string& bytes, const PrivateUseMap* map) {
  if (bytes.size() < kEarlyPageBytes) return;
  const size_t lf = std::string_view(bytes).substr(0, kEarlyPartBytes).rfind('\n');
  if (lf == std::string_view::npos) return;
  const std::string_view part(bytes.data(), lf + 1);
  const Encoding e = detectEncoding(bytes);
  if (e == Encoding::Utf16Le || e == Encoding::Utf16Be || detectEncoding(part) != e) return;
  ReadText r = readText(part, ctx.composer, map);
  TextReader in;
  in.openLines(std::move(r.lines));
  readfile(ctx.doc, ctx.lay, ctx.caret, ctx.canvas, in);
  ctx.showEarly();
}

}  // namespace

bool openDocument(FileContext& ctx, const std::string& path) {
  std::string why, bytes;
  std::error_code ec;
  if (fs::is_directory(path, ec)) why = "这是一个文件夹";
  else if (!readFileBytes(path, bytes, &why) && why.empty()) why = "读取失败";
  if (!why.empty()) {
    ctx.dialogs.warningBoxUnicode("无法打开文件 " + path + "：" + why + "\n当前文档没有改动。");
    return false;
  }
  const std::optional<PrivateUseMap> map = privateUseMapOf(ctx.files);
  if (ctx.showEarly) showFirstPageEarly(ctx, bytes, map ? &*map : nullptr);
  ReadText r = readDocumentText(bytes, ctx.composer, map ? &*map : nullptr);
  std::string().swap(bytes);  // the file's bytes are not needed once read: a large file's memory goes
  TextReader in;
  in.openDocumentText(std::move(r.document), r.paragraphs);
  readfile(ctx.doc, ctx.lay, ctx.caret, ctx.canvas, in);
  ctx.files.docpath = path;
  ctx.files.format = r.format;
  ctx.files.origins = std::move(r.origins);
  ctx.files.invalidRead = r.invalid;
  ctx.files.privateUseDeclined = false;
  tellWhatWasRead(ctx, path, r);
  return true;
}

void loadDocumentBytes(FileContext& ctx, const std::string& bytes, const std::string& docpath) {
  TextReader in;
  in.openBytes(bytes);
  readfile(ctx.doc, ctx.lay, ctx.caret, ctx.canvas, in);
  ctx.files.docpath = docpath;
  bool sameAsFile = false;
  ctx.files.format = FileFormat{};
  ctx.files.origins.clear();
  ctx.files.invalidRead = 0;
  std::string bytesOnDisk;
  if (!docpath.empty() && readFileBytes(docpath, bytesOnDisk)) {
    // The text the file itself reads as: unmodified when the copy says the same. The file's
    // encoding and line ends are the ones to save in.
    const std::optional<PrivateUseMap> map = privateUseMapOf(ctx.files);
    ReadText r = readText(bytesOnDisk, ctx.composer, map ? &*map : nullptr);
    ctx.files.format = r.format;
    ctx.files.origins = std::move(r.origins);
    TextReader disk;
    disk.openLines(std::move(r.lines));
    DocumentState probe;
    loadDocument(probe, disk);
    sameAsFile = probe.doctext == ctx.doc.doctext;
  }
  // The copy is the saved text only when the file on disk reads as the same.
  if (!sameAsFile) ctx.doc.history.markUnsaved();
}

void Drive1_Change(FileContext& ctx) {
  FileState& f = ctx.files;
  if (f.filling) return;
  const int i = ctx.chooser.Drive1.current();
  if (i < 0 || i >= static_cast<int>(f.drives.size())) return;
  f.drive = f.drives[static_cast<size_t>(i)];
  f.dirpath = f.drive;
  Dir1_Change(ctx);
}

void Dir1_DblClick(FileContext& ctx) {
  FileState& f = ctx.files;
  const int i = ctx.chooser.Dir1.current();
  if (i < 0 || i >= static_cast<int>(f.dirpaths.size())) return;
  f.dirpath = f.dirpaths[static_cast<size_t>(i)];
  Dir1_Change(ctx);
}

void Dir1_Change(FileContext& ctx) {
  FileState& f = ctx.files;
  // Dir1 shows the way from the root down to the folder, then the folder's own folders, each
  // indented one step further.
  std::vector<std::string> items;
  f.dirpaths.clear();
  const fs::path here = fs::path(f.dirpath).lexically_normal();
  fs::path way;
  int depth = 0, current = 0;
  for (const fs::path& part : here) {
    if (part.empty()) continue;
    way /= part;
    items.push_back(std::string(2 * static_cast<size_t>(depth), ' ') + part.string());
    f.dirpaths.push_back(way.string());
    ++depth;
  }
  current = static_cast<int>(items.size()) - 1;
  for (const std::string& name : listFolder(f.dirpath, true)) {
    items.push_back(std::string(2 * static_cast<size_t>(depth), ' ') + name);
    f.dirpaths.push_back((std::filesystem::path(f.dirpath) / name).string());
  }
  f.files = listFolder(f.dirpath, false);
  f.filling = true;
  ctx.chooser.Dir1.setItems(items);
  ctx.chooser.Dir1.setCurrent(current);
  ctx.chooser.File1.setItems(f.files);
  f.filling = false;
}

void File1_Click(FileContext& ctx) {
  FileState& f = ctx.files;
  if (f.filling) return;
  const int i = ctx.chooser.File1.current();
  if (i < 0 || i >= static_cast<int>(f.files.size())) return;
  f.picked = f.files[static_cast<size_t>(i)];
  ctx.chooser.fil.setText(fromUtf8(f.picked));
}

void File1_DblClick(FileContext& ctx) {
  File1_Click(ctx);
  FileOp_Click(ctx);
}

void FileOp_Click(FileContext& ctx) {
  const std::string path = chosenPath(ctx);
  if (path.empty()) {
    ctx.dialogs.messageBox(gbk("请输入文件名。"));
    return;
  }
  const bool saving = ctx.files.fileop == saveCaption();
  std::error_code ec;
  if (saving && path != ctx.files.docpath && fs::exists(path, ec) &&
      !ctx.dialogs.messageBoxUnicode("文件 " + path + " 已存在，要替换它吗？", true))
    return;  // the chooser stays open for another name
  ctx.chooser.dirFrame.hide();
  std::function<void()> next = std::move(ctx.files.afterSave);
  ctx.files.afterSave = nullptr;
  if (saving) {
    FileFormat format = ctx.files.format;
    const auto& encodings = savingEncodings();
    const int e = ctx.chooser.encodings.current();
    if (e >= 0 && e < static_cast<int>(encodings.size())) format.encoding = encodings[static_cast<size_t>(e)];
    const int l = ctx.chooser.lineEnds.current();
    if (l >= 0 && l <= static_cast<int>(LineEnd::Cr)) format.lineEnd = static_cast<LineEnd>(l);
    if (saveDocumentAs(ctx, path, format) && next) next();
  } else {
    openDocument(ctx, path);
  }
}

void dirDel_Click(FileContext& ctx) {
  ctx.files.afterSave = nullptr;
  ctx.chooser.dirFrame.hide();
}

}  // namespace mh
