#include "commands/files.h"
#include "document/page.h"
#include "document/selection.h"
#include "unicode/convert.h"
#include "platform/textfile.h"

#include "../support/scripted_dialogs.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace mh;

namespace {

using mh::testing::ScriptedDialogs;

// The window's file-command state and chooser controls, without the window.
struct Window {
  QTemporaryDir dir;
  std::string folder = dir.path().toStdString();
  Page page;
  DocumentState& doc = page.doc;
  LayoutState& lay = page.lay;
  CaretState& caret = page.caret;
  Surface& file = page.file;
  PageCanvas& canvas = page.canvas;
  FileState files;
  Frame dirFrame{gbk("请选定文件名")};
  ListBox Drive1{true};
  ListBox Dir1;
  ListBox File1;
  TextBox fil;
  Button FileOp{gbk("打开")};
  Button dirDel{gbk("取消")};
  ListBox encodings{true};
  ListBox lineEnds{true};
  ScriptedDialogs dialogs;
  Composer composer{shippedTables(), MOHENG_DATA_DIR};
  FileContext ctx{doc,     lay,    caret, canvas, files, Chooser{dirFrame, Drive1, Dir1, File1, fil, FileOp, dirDel, encodings, lineEnds},
                  dialogs, composer};

  static const Tables& shippedTables() {
    static const Tables t = [] {
      Tables x;
      EXPECT_FALSE(loadTables(MOHENG_DATA_DIR, x));
      return x;
    }();
    return t;
  }

  Window() {
    file.setFontSize(15);
    files.dirpath = folder;
    files.drive = "/";
  }
  std::string path(const std::string& name) const { return (std::filesystem::path(folder) / name).string(); }
  void put(const std::string& name, const std::string& bytes) const { ASSERT_TRUE(writeFileBytes(path(name), bytes)); }
  std::string bytes(const std::string& name) const {
    std::string b;
    EXPECT_TRUE(readFileBytes(path(name), b)) << name;
    return b;
  }
  void open(const std::string& name) {
    fileOpen(ctx);
    fil.setText(fromUtf8(name));
    FileOp_Click(ctx);
  }
  void saveAs(const std::string& name) {
    fileSaveAs(ctx);
    fil.setText(fromUtf8(name));
    FileOp_Click(ctx);
  }
  bool inked() const {
    for (int y = 0; y < file.height(); y += 2)
      for (int x = 0; x < file.width(); x += 2)
        if (file.pixel(x, y) != kWhite) return true;
    return false;
  }
  void pick(ListBox& list, const std::vector<std::string>& lines, const std::string& line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    ASSERT_NE(it, lines.end()) << line;
    list.setCurrent(static_cast<int>(it - lines.begin()));
  }
};

std::string fixture(const std::string& name) {
  std::string b;
  EXPECT_TRUE(readFileBytes(std::string(MOHENG_TEST_DIR) + "/data/" + name, b));
  return b;
}

// ---- files of other encodings ----

TEST(FileEncodings, AUtf8FileOpensComposedTellsWhatItDidAndSavesBackItsOwnBytes) {
  Window w;
  const std::string bytes = "汉字测试 UTF-8 文件\n𠀆 与 𩽾\n";
  w.put("u.txt", bytes);
  w.open("u.txt");
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  const std::string& told = w.dialogs.messages[0];
  EXPECT_NE(told.find("UTF-8，LF"), std::string::npos) << told;
  EXPECT_NE(told.find("已自动组字 2 个"), std::string::npos) << told;
  EXPECT_NE(told.find("U+20006"), std::string::npos) << told;  // 𠀆 has no description: the box
  EXPECT_EQ(w.files.format, (FileFormat{Encoding::Utf8, LineEnd::Lf, true}));
  EXPECT_FALSE(isModified(w.doc));
  EXPECT_EQ(windowCaption(w.doc, w.files), "u.txt (UTF-8, LF) — 墨衡汉字编辑系统");
  // The document holds GBK codes and composed characters, paragraphs ended by CR LF.
  EXPECT_EQ(w.doc.doctext.substr(0, 6), gbk("汉字测试 U"));
  EXPECT_EQ(std::count(w.doc.doctext.begin(), w.doc.doctext.end(), kMarker), 4);
  fileSave(w.ctx);
  EXPECT_EQ(w.bytes("u.txt"), bytes);
  EXPECT_EQ(w.dialogs.messages.size(), 1u);  // nothing to ask
}

TEST(FileEncodings, TheReadReportTellsOnlyWhatNeedsTelling) {
  ReadText r;
  r.format = FileFormat{Encoding::Utf8, LineEnd::CrLf, true};
  EXPECT_EQ(readReport(r, ""), "") << "a file read as it stands needs no message";
  r.descriptions = 1;
  r.composed = 2;
  r.placeholders = {0x20006};
  r.invalid = 3;
  r.mixedLineEnds = true;
  EXPECT_EQ(readReport(r, ""),
            "已按描述序列组字 1 个。已自动组字 2 个。以下字无法分解，以方框显示（保存时照原样写回）： 𠀆（U+20006）。"
            "有 3 处字节不是 UTF-8 字符，显示为 U+FFFD 方框。文件的行尾不一致，保存时统一为 CR LF。");
}

TEST(FileEncodings, SaveAsWritesTheChosenEncodingAndLineEndsAndKeepsThem) {
  Window w;
  w.put("poems.txt", fixture("tang_poems_gbk.txt"));
  w.open("poems.txt");
  EXPECT_TRUE(w.dialogs.messages.empty());
  EXPECT_EQ(windowCaption(w.doc, w.files), "poems.txt — 墨衡汉字编辑系统");
  fileSaveAs(w.ctx);
  EXPECT_EQ(w.encodings.items(),
            (std::vector<std::string>{"GBK", "UTF-8", "UTF-8 BOM", "GB18030", "UTF-16 LE", "UTF-16 BE"}));
  EXPECT_EQ(w.encodings.current(), 0);
  EXPECT_EQ(w.lineEnds.items(), (std::vector<std::string>{"CR LF", "LF"}));
  EXPECT_EQ(w.lineEnds.current(), 0);
  w.encodings.setCurrent(1);
  w.lineEnds.setCurrent(1);
  w.fil.setText(gbk("poems-utf8.txt"));
  FileOp_Click(w.ctx);
  EXPECT_EQ(w.bytes("poems-utf8.txt"), fixture("tang_poems_utf8_lf.txt"));
  EXPECT_EQ(w.files.format, (FileFormat{Encoding::Utf8, LineEnd::Lf, true}));
  EXPECT_EQ(windowCaption(w.doc, w.files), "poems-utf8.txt (UTF-8, LF) — 墨衡汉字编辑系统");
  // 保存 keeps the chosen format; the next 保存为 starts from it.
  fileSave(w.ctx);
  EXPECT_EQ(w.bytes("poems-utf8.txt"), fixture("tang_poems_utf8_lf.txt"));
  fileSaveAs(w.ctx);
  EXPECT_EQ(w.encodings.current(), 1);
  EXPECT_EQ(w.lineEnds.current(), 1);
  dirDel_Click(w.ctx);
  EXPECT_TRUE(w.dialogs.messages.empty());
}

TEST(FileEncodings, ASaveThatWouldChangeAComposedCharacterOrDropAMarkAsksFirst) {
  // In a UTF-8 document: a size mark, and ⿰氵口 made with the component input method (the
  // component 氵 beside the character 口), whose expression no description gives back exactly.
  Window w;
  w.put("d.txt", "甲\n");
  w.open("d.txt");
  const GText madeByHand = expressionText({3, static_cast<Element>(gbkCode(U'龘') - 65536)});
  w.files.format = FileFormat{Encoding::Utf8, LineEnd::Lf, true};
  w.doc.doctext = GText{kMarker, u'3'} + gbk("甲") + madeByHand + GText{CR, LF};

  struct Case {
    int answer;              // 照样保存, 保存为 GBK, 取消 (or the box closed)
    std::string bytes;       // the file afterwards
    Encoding encoding;       // the document's encoding afterwards
  } cases[] = {
      {2, "甲\n", Encoding::Utf8},
      {0, "甲⿰氵龘\n", Encoding::Utf8},
      // GBK holds the mark and the composed character as they are; the line ends stay the document's.
      {1, "\xFF" "3" + textToBytes(gbk("甲") + madeByHand) + "\n", Encoding::Gbk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    w.files.format.encoding = Encoding::Utf8;
    w.dialogs.messages.clear();
    w.dialogs.choices = {c.answer};
    EXPECT_EQ(saveDocument(w.ctx, w.path("d.txt")), c.answer != 2);
    ASSERT_EQ(w.dialogs.messages.size(), 1u);
    const std::string& q = w.dialogs.messages[0];
    EXPECT_NE(q.find("1 个组字将写成 左右（氵＋龘），再打开时按同样的部件和结构重新组成"), std::string::npos) << q;
    EXPECT_NE(q.find("1 个字号或字体标记将不写入"), std::string::npos) << q;
    EXPECT_EQ(w.bytes("d.txt"), c.bytes);
    EXPECT_EQ(w.files.format.encoding, c.encoding);
  }
}

TEST(FileEncodings, TheQuestionNamesACharacterGbkLacksAsItself) {
  // ⿰鱼安 made of two character cells stands for 𩽾, which GBK lacks: the question before saving
  // names it as itself beside its code point, given to the box as Unicode text.
  Window w;
  w.put("d.txt", "甲\n");
  w.open("d.txt");
  w.files.format = FileFormat{Encoding::Utf8, LineEnd::Lf, true};
  w.doc.doctext = gbk("甲") + GText{kMarker} + gbk("鱼安") + GText{kMarker} + GText{CR, LF};
  w.dialogs.messages.clear();
  w.dialogs.choices = {0};
  EXPECT_TRUE(saveDocument(w.ctx, w.path("d.txt")));
  ASSERT_EQ(w.dialogs.unicodeTexts.size(), 1u);
  const std::string& q = w.dialogs.unicodeTexts[0];
  EXPECT_NE(q.find("1 个组字将写成 𩽾（U+29F7E）"), std::string::npos) << q;
  EXPECT_EQ(w.bytes("d.txt"), "甲𩽾\n");
}

TEST(FileEncodings, AComposedCharacterADescriptionGivesBackIsSavedWithoutAQuestionAndReopened) {
  // 安 above 鱼 stands for no Unicode character: written as its description, composed again.
  Window w;
  w.put("d.txt", "甲\n");
  w.open("d.txt");
  const UnicodeData& data = unicodeData(MOHENG_DATA_DIR);
  const ComposeAnswer made = composeIds(U"⿱安鱼", data, Window::shippedTables());
  ASSERT_TRUE(made.composition);
  const GText doc = gbk("甲") + made.composition->expression + GText{CR, LF};
  w.doc.doctext = doc;
  w.dialogs.messages.clear();
  EXPECT_TRUE(saveDocument(w.ctx, w.path("d.txt")));
  EXPECT_TRUE(w.dialogs.messages.empty());
  EXPECT_EQ(w.bytes("d.txt"), "甲⿱安鱼\n");
  w.open("d.txt");
  EXPECT_EQ(w.doc.doctext, doc);
}

TEST(FileEncodings, InvalidBytesAreToldAtOpenAndAskedAboutOnceBeforeTheSave) {
  Window w;
  const std::string bytes = "\xEF\xBB\xBF一\xE4\xB8\r\n";
  w.put("bad.txt", bytes);
  w.open("bad.txt");
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_NE(w.dialogs.messages[0].find("有 2 处字节不是 UTF-8 BOM 字符"), std::string::npos) << w.dialogs.messages[0];
  w.dialogs.choices = {2};
  fileSave(w.ctx);
  EXPECT_EQ(w.bytes("bad.txt"), bytes);  // called off: the file is untouched
  w.dialogs.choices = {0};
  fileSave(w.ctx);
  EXPECT_EQ(w.bytes("bad.txt"), "\xEF\xBB\xBF一\uFFFD\uFFFD\r\n");
  const size_t asked = w.dialogs.messages.size();
  fileSave(w.ctx);  // the file now holds what the document shows
  EXPECT_EQ(w.dialogs.messages.size(), asked);
}

// ---- private use code points (导出字体's map) ----

// A map of two composed characters without a Unicode character, beside the window's files:
// ⿱安鱼 (a description gives it back) at U+F0000 and ⿰氵龘 made with the component input method
// (none does) at U+F0001.
struct MappedWindow : Window {
  GText described, madeByHand;
  MappedWindow() {
    const ComposeAnswer made = composeIds(U"⿱安鱼", unicodeData(MOHENG_DATA_DIR), shippedTables());
    EXPECT_TRUE(made.composition);
    described = made.composition->expression;
    madeByHand = expressionText({3, static_cast<Element>(gbkCode(U'龘') - 65536)});
    PrivateUseMap map;
    map.assign(described, U"⿱安鱼");
    map.assign(madeByHand, U"⿰氵龘");
    files.privateUseMap = path("moheng-composed.private-use.txt");
    put("moheng-composed.private-use.txt", map.text());
  }
};

TEST(PrivateUseFiles, TheSaveQuestionOffersTheMapsCodePointsAndTheChoiceIsKept) {
  MappedWindow w;
  w.put("d.txt", "甲\n");
  w.open("d.txt");
  const GText doc = gbk("甲") + w.described + w.madeByHand + GText{CR, LF};
  struct Case {
    int answer;  // 照样保存, 保存为 GBK, 写成私用区编码, 取消 (or the box closed)
    std::string bytes;
    Encoding encoding;
    bool privateUse;
  } cases[] = {
      {3, "甲\n", Encoding::Utf8, false},
      {0, "甲⿱安鱼⿰氵龘\n", Encoding::Utf8, false},
      {1, textToBytes(doc.substr(0, doc.size() - 2)) + "\n", Encoding::Gbk, false},
      {2, "甲\U000F0000\U000F0001\n", Encoding::Utf8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    w.doc.doctext = doc;
    w.files.format = FileFormat{Encoding::Utf8, LineEnd::Lf, true};
    w.dialogs.messages.clear();
    w.dialogs.choices = {c.answer};
    EXPECT_EQ(saveDocument(w.ctx, w.path("d.txt")), c.answer != 3);
    ASSERT_EQ(w.dialogs.messages.size(), 1u);
    const std::string& q = w.dialogs.messages[0];
    EXPECT_NE(q.find("1 个组字将写成 左右（氵＋龘）"), std::string::npos) << q;
    EXPECT_NE(q.find("2 个没有 Unicode 字符的组字在导出字体时映射到了私用区编码"), std::string::npos) << q;
    EXPECT_NE(q.find("只有装了同一字体的电脑才显示这些字"), std::string::npos) << q;
    EXPECT_EQ(w.bytes("d.txt"), c.bytes);
    EXPECT_EQ(w.files.format.encoding, c.encoding);
    EXPECT_EQ(w.files.format.privateUse, c.privateUse);
  }
  // Written with private use code points, the file is kept so: 保存 asks nothing and writes the same
  // bytes, and the caption says so.
  w.dialogs.messages.clear();
  fileSave(w.ctx);
  EXPECT_TRUE(w.dialogs.messages.empty());
  EXPECT_EQ(w.bytes("d.txt"), "甲\U000F0000\U000F0001\n");
  EXPECT_EQ(windowCaption(w.doc, w.files), "d.txt (UTF-8 私用区, LF) — 墨衡汉字编辑系统");
  // Opened again, the code points are the composed characters they were, byte for byte; saved as
  // GBK, the file is what the GBK document was.
  w.open("d.txt");
  EXPECT_EQ(w.doc.doctext, doc);
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_NE(w.dialogs.messages[0].find("已按私用区映射表组字 2 个"), std::string::npos) << w.dialogs.messages[0];
  EXPECT_TRUE(w.files.format.privateUse);
  EXPECT_TRUE(saveDocumentAs(w.ctx, w.path("d-gbk.txt"), FileFormat{}));
  EXPECT_EQ(w.bytes("d-gbk.txt"), textToBytes(doc));
}

TEST(PrivateUseFiles, AnOfferDeclinedIsNotMadeAgainAndWithoutAMapNothingIsAsked) {
  // ⿱安鱼 alone goes as its description without a question; with a map listing it, the first save
  // offers its code point; 照样保存 is remembered for the document.
  MappedWindow w;
  w.put("d.txt", "甲\n");
  w.open("d.txt");
  w.files.format = FileFormat{Encoding::Utf8, LineEnd::Lf, true};
  w.doc.doctext = gbk("甲") + w.described + GText{CR, LF};
  w.dialogs.messages.clear();
  w.dialogs.choices = {0};
  EXPECT_TRUE(saveDocument(w.ctx, w.path("d.txt")));
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_NE(w.dialogs.messages[0].find("1 个没有 Unicode 字符的组字"), std::string::npos) << w.dialogs.messages[0];
  EXPECT_EQ(w.bytes("d.txt"), "甲⿱安鱼\n");
  EXPECT_TRUE(saveDocument(w.ctx, w.path("d.txt")));
  EXPECT_EQ(w.dialogs.messages.size(), 1u);

  // No map file: no question, as before there was any map.
  ASSERT_TRUE(std::filesystem::remove(w.files.privateUseMap));
  w.open("d.txt");
  w.dialogs.messages.clear();
  EXPECT_TRUE(saveDocument(w.ctx, w.path("d.txt")));
  EXPECT_TRUE(w.dialogs.messages.empty());
  EXPECT_FALSE(w.files.format.privateUse);
}

TEST(PrivateUseFiles, ACodePointTheMapLacksIsNamedAtOpenAndWrittenBackAsItWas) {
  MappedWindow w;
  const std::string bytes = "甲\U000F0001乙\U000F0007\n";
  w.put("d.txt", bytes);
  w.open("d.txt");
  EXPECT_EQ(w.doc.doctext.substr(0, 1 + w.madeByHand.size()), gbk("甲") + w.madeByHand);
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  const std::string& told = w.dialogs.messages[0];
  EXPECT_NE(told.find("已按私用区映射表组字 1 个"), std::string::npos) << told;
  EXPECT_NE(told.find("1 个私用区编码不在私用区映射表中，以方框显示（保存时照原样写回）：U+F0007"), std::string::npos) << told;
  EXPECT_EQ(told.find("以下字无法分解"), std::string::npos) << told;
  fileSave(w.ctx);
  EXPECT_EQ(w.bytes("d.txt"), bytes);
  EXPECT_EQ(w.dialogs.messages.size(), 1u);
}

TEST(FileEncodings, ANewDocumentIsGbkWithCrLf) {
  Window w;
  w.put("u.txt", "一\n");
  w.open("u.txt");
  fileNew(w.ctx);
  EXPECT_EQ(w.files.format, FileFormat{});
  w.saveAs("new.txt");
  EXPECT_EQ(w.bytes("new.txt"), "\r\n");
}

}  // namespace

TEST(FileCommands, NewDocumentIsOneEmptyParagraphAndSavesAsOneLineEnd) {
  Window w;
  w.doc.doctext = u"old\r\n";
  w.doc.paratab[9] = {3, 40};
  fileNew(w.ctx);
  EXPECT_EQ(w.doc.doctext, (GText{CR, LF}));
  EXPECT_EQ(w.doc.paratab[9].start, 0);
  EXPECT_EQ(w.doc.paratab[0].start, 1);  // the page's first line
  EXPECT_EQ(w.doc.selstart, 1);
  EXPECT_EQ(w.doc.selend, 1);
  EXPECT_EQ(w.caret.curcol, 1);
  EXPECT_EQ(w.caret.curline, 0);
  EXPECT_EQ(w.file.penX, 20);
  EXPECT_EQ(w.file.penY, 20);
  w.saveAs("a.txt");
  // Written as held: no second line end is added.
  EXPECT_EQ(w.bytes("a.txt"), "\r\n");
  EXPECT_TRUE(w.dialogs.messages.empty());
  EXPECT_FALSE(w.dirFrame.visible());
  EXPECT_EQ(w.files.docpath, w.path("a.txt"));
}

TEST(FileCommands, DocumentIsWrittenByteForByte) {
  struct Case { GText doc; std::string bytes; } cases[] = {
      {GText{0xBABA, CR, LF}, "\xba\xba\r\n"},                                // 汉
      {GText{kMarker, '3', 'x', CR, LF}, "\xff" "3x\r\n"},                     // a size marker
      {GText{kMarker, 0xA8FD, '+', kMarker, CR, LF}, "\xff\xa8\xfd+\xff\r\n"}, // a composed character
      {GText{0x81, 'a', CR, LF}, "\x81" "a\r\n"},                              // a lone lead byte
  };
  for (const auto& c : cases) {
    Window w;
    w.doc.doctext = c.doc;
    w.saveAs("a.txt");
    EXPECT_EQ(w.bytes("a.txt"), c.bytes);
  }
}

TEST(FileCommands, OpenThenSaveGivesBackTheSameBytesEveryTime) {
  std::string many;
  for (int i = 0; i < 2500; ++i) many += "line " + std::to_string(i) + "\r\n";
  struct Case { const char* what; std::string bytes; } cases[] = {
      {"Tang poems in GBK", fixture("tang_poems_gbk.txt")},
      {"bytes that are not GBK", "\x81\r\n\x81 x\xba\r\n\xff\xff\xba\xba\r\n\xfe\r\n"},
      {"more than 2000 lines", many},
      {"empty paragraphs and a lone LF", "\r\n\r\na\nb\r\n\r\n"},
      {"an empty file", ""},
  };
  for (const auto& c : cases) {
    Window w;
    w.put("doc.txt", c.bytes);
    w.open("doc.txt");
    ASSERT_TRUE(w.dialogs.messages.empty()) << c.what << ": " << w.dialogs.messages[0];
    fileSave(w.ctx);
    EXPECT_EQ(w.bytes("doc.txt"), c.bytes) << c.what;
    w.open("doc.txt");
    fileSave(w.ctx);
    EXPECT_EQ(w.bytes("doc.txt"), c.bytes) << c.what << " (second time)";
  }
}

TEST(FileCommands, OpenShowsTheFirstPageWithTheCaretAtTheStart) {
  Window w;
  w.put("poems.txt", fixture("tang_poems_gbk.txt"));
  w.doc.selstart = 7;
  w.doc.selend = 9;
  w.caret = {3, 2};
  w.open("poems.txt");
  EXPECT_EQ(w.doc.selstart, 1);
  EXPECT_EQ(w.doc.selend, 1);
  EXPECT_EQ(w.caret.curcol, 1);
  EXPECT_EQ(w.caret.curline, 0);
  EXPECT_EQ(w.doc.toppara, 0);
  EXPECT_EQ(w.doc.paratab[0].start, 1);
  EXPECT_EQ(w.lay.top(26), 605);  // a full page of lines
  EXPECT_TRUE(w.inked());
  EXPECT_EQ(w.files.docpath, w.path("poems.txt"));
}

// A large file shows its first page as soon as its first lines are read, and the page the whole
// file then lays out is exactly that page; the document is the same as read in one go. A small
// file, or one in UTF-16 (whose line feed is not one byte), is read in one go.
TEST(FileCommands, ALargeFileShowsItsFirstPageBeforeTheRestIsReadTheSameAsAfter) {
  std::string utf8;
  for (int i = 0; i < 40000; ++i) utf8 += "第" + std::to_string(i) + "行：白日依山尽，黄河入海流。欲穷千里目。\n";
  const QString text = QString::fromStdString(utf8);
  const QByteArray utf16 = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  struct Case {
    const char* what;
    std::string bytes;
    int early;  // shown early: 1 yes, 0 no, -1 either (the page must be the same anyway)
  };
  std::string asciiLines;
  for (int i = 0; i < 80; ++i) asciiLines += std::string(999, 'a') + "\n";
  const Case cases[] = {
      {"UTF-8", utf8, 1},
      {"GBK", textToBytes(fromUtf8(utf8)), 1},
      {"ASCII lines first, GBK after", asciiLines + textToBytes(fromUtf8(utf8)), -1},
      {"no line end in its first 64 KB", std::string(70000, 'a') + "\n" + utf8, 0},
      {"UTF-16", std::string(utf16.constData(), static_cast<size_t>(utf16.size())), 0},
      {"small", utf8.substr(0, 4000), 0},
  };
  auto pixels = [](const Surface& s) {
    std::vector<Rgb> v;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) v.push_back(s.pixel(x, y));
    return v;
  };
  for (const Case& c : cases) {
    Window w, whole;
    w.put("big.txt", c.bytes);
    whole.put("big.txt", c.bytes);
    int calls = 0;
    std::vector<Rgb> early;
    size_t earlyLength = 0;
    w.ctx.showEarly = [&] {
      ++calls;
      early = pixels(w.file);
      earlyLength = w.doc.doctext.size();
    };
    ASSERT_TRUE(openDocument(w.ctx, w.path("big.txt"))) << c.what;
    ASSERT_TRUE(openDocument(whole.ctx, whole.path("big.txt"))) << c.what;
    if (c.early >= 0) EXPECT_EQ(calls, c.early) << c.what;
    if (calls == 1) {
      EXPECT_LT(earlyLength, w.doc.doctext.size() / 10) << c.what << ": shown from its first lines";
      EXPECT_TRUE(early == pixels(w.file)) << c.what << ": the page shown early is the page";
    }
    EXPECT_TRUE(pixels(w.file) == pixels(whole.file)) << c.what;
    EXPECT_TRUE(w.doc.doctext == whole.doc.doctext) << c.what;
    EXPECT_EQ(w.files.format.encoding, whole.files.format.encoding) << c.what;
    EXPECT_EQ(lastEntryInUse(w.doc), lastEntryInUse(whole.doc)) << c.what;
    EXPECT_EQ(w.doc.paratab.size(), whole.doc.paratab.size()) << c.what;
  }
}

TEST(FileCommands, FileWithoutFinalLineEndGainsOneWhenSaved) {
  Window w;
  w.put("a.txt", "ab\r\ncd");
  w.open("a.txt");
  fileSave(w.ctx);
  EXPECT_EQ(w.bytes("a.txt"), "ab\r\ncd\r\n");
}

TEST(FileCommands, SaveWithNoFileYetAsksForAName) {
  Window w;
  fileNew(w.ctx);
  fileSave(w.ctx);
  EXPECT_TRUE(w.dirFrame.visible());
  EXPECT_EQ(w.files.fileop, saveCaption());
  // No name typed: the chooser stays and says so.
  FileOp_Click(w.ctx);
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_EQ(w.dialogs.messages[0], "请输入文件名。");
  EXPECT_TRUE(w.dirFrame.visible());
  w.fil.setText(gbk("新文档.txt"));
  FileOp_Click(w.ctx);
  EXPECT_FALSE(w.dirFrame.visible());
  EXPECT_EQ(w.bytes("新文档.txt"), "\r\n");
}

TEST(FileCommands, SaveGoesToTheDocumentsOwnFileNotToANamePickedAndCancelled) {
  Window w;
  w.put("a.txt", "mine\r\n");
  w.put("b.txt", "other\r\n");
  w.open("a.txt");
  // Open the chooser again, click b.txt, cancel.
  fileOpen(w.ctx);
  w.pick(w.File1, w.files.files, "b.txt");
  File1_Click(w.ctx);
  EXPECT_EQ(w.fil.text(), gbk("b.txt"));
  dirDel_Click(w.ctx);
  EXPECT_FALSE(w.dirFrame.visible());
  insertInDocument(w.doc, 1, u"more ");
  fileSave(w.ctx);
  EXPECT_EQ(w.bytes("a.txt"), "more mine\r\n");
  EXPECT_EQ(w.bytes("b.txt"), "other\r\n");
}

TEST(FileCommands, SaveAsOverAnotherFileAsksFirst) {
  Window w;
  w.put("b.txt", "other\r\n");
  w.doc.doctext = u"new\r\n";
  w.dialogs.buttons = {false, true};
  w.saveAs("b.txt");
  EXPECT_EQ(w.bytes("b.txt"), "other\r\n");
  EXPECT_TRUE(w.dirFrame.visible());  // still open for another name
  EXPECT_TRUE(w.files.docpath.empty());
  FileOp_Click(w.ctx);
  EXPECT_EQ(w.bytes("b.txt"), "new\r\n");
  EXPECT_EQ(w.dialogs.messages.size(), 2u);
  // Saving again to the document's own file asks nothing.
  fileSave(w.ctx);
  w.saveAs("b.txt");
  EXPECT_EQ(w.dialogs.messages.size(), 2u);
}

TEST(FileCommands, SaveIntoFolderWithoutWriteAccessTellsWhyAndKeepsEverything) {
  Window w;
  const std::string locked = w.path("locked");
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(locked)));
  ASSERT_TRUE(writeFileBytes((std::filesystem::path(locked) / "a.txt").string(), "old\r\n"));
  QFile::setPermissions(QString::fromStdString(locked), QFile::ReadOwner | QFile::ExeOwner);
  // Permissions do not stop the superuser; a folder of the process file system then stands in.
  const bool enforced = !writeFileBytes((std::filesystem::path(locked) / "probe.txt").string(), "x");
  const std::string target = enforced ? locked : "/proc";
  w.doc.doctext = u"new text\r\n";
  w.files.dirpath = target;
  w.saveAs("a.txt");
  QFile::setPermissions(QString::fromStdString(locked), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_NE(w.dialogs.messages[0].find("无法保存文件 " + (std::filesystem::path(target) / "a.txt").string()), std::string::npos) << w.dialogs.messages[0];
  EXPECT_EQ(w.doc.doctext, u"new text\r\n");
  EXPECT_TRUE(w.files.docpath.empty());
  if (enforced) {
    std::string old;
    ASSERT_TRUE(readFileBytes((std::filesystem::path(locked) / "a.txt").string(), old));
    EXPECT_EQ(old, "old\r\n");
  }
}

TEST(FileCommands, SaveThatFailsWhileWritingLeavesTheOldFileWhole) {
  Window w;
  w.put("a.txt", "old\r\n");
  w.open("a.txt");
  w.doc.doctext = GText(20000, 0xBABA) + u"\r\n";
  // Files may grow to 1000 bytes only: the write fails part way, as on a full disk.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  fileSave(w.ctx);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(w.dialogs.messages.size(), 1u);
  EXPECT_EQ(w.bytes("a.txt"), "old\r\n");
  EXPECT_EQ(w.doc.doctext.size(), 20002u);
  EXPECT_EQ(QDir(w.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no temporary file left
}

TEST(FileCommands, OpenThatFailsTellsWhyAndKeepsTheDocument) {
  struct Case { const char* what; std::string name; } cases[] = {
      {"a missing file", "missing.txt"},
      {"a folder", "sub"},
  };
  for (const auto& c : cases) {
    Window w;
    QDir().mkdir(QString::fromStdString(w.path("sub")));
    w.put("a.txt", "text\r\n");
    w.open("a.txt");
    const GText before = w.doc.doctext;
    w.open(c.name);
    ASSERT_EQ(w.dialogs.messages.size(), 1u) << c.what;
    EXPECT_EQ(w.dialogs.messages[0].rfind("无法打开文件 " + w.path(c.name), 0), 0u) << w.dialogs.messages[0];
    EXPECT_EQ(w.doc.doctext, before) << c.what;
    EXPECT_EQ(w.files.docpath, w.path("a.txt")) << c.what;
  }
}

TEST(FileCommands, CancelAfterOpenLeavesTheCaretAtTheStartAndTheDocument) {
  Window w;
  w.doc.doctext = u"ab\r\ncd\r\n";
  w.doc.selstart = w.doc.selend = 6;
  w.caret = {2, 1};
  fileOpen(w.ctx);
  EXPECT_TRUE(w.dirFrame.visible());
  EXPECT_EQ(w.files.fileop, openCaption());
  dirDel_Click(w.ctx);
  EXPECT_FALSE(w.dirFrame.visible());
  EXPECT_EQ(w.doc.selstart, 1);
  EXPECT_EQ(w.doc.selend, 1);
  EXPECT_EQ(w.caret.curcol, 1);
  EXPECT_EQ(w.caret.curline, 0);
  EXPECT_EQ(w.doc.doctext, u"ab\r\ncd\r\n");
}

TEST(FileCommands, CloseClearsTheCanvasAndKeepsTheText) {
  Window w;
  w.put("a.txt", "\xba\xba\xd7\xd6\r\n");
  w.open("a.txt");
  ASSERT_TRUE(w.inked());
  fileClose(w.ctx);
  EXPECT_FALSE(w.inked());
  EXPECT_EQ(w.doc.doctext, (GText{0xBABA, 0xD7D6, CR, LF}));
}

TEST(FileChooser, ListsShowTheWayDownToTheFolderAndItsFiles) {
  Window w;
  for (const char* sub : {"sub2", "sub1", ".hidden"}) QDir().mkdir(QString::fromStdString(w.path(sub)));
  w.put("b.txt", "b\r\n");
  w.put("a.txt", "a\r\n");
  w.put(".secret", "x\r\n");
  w.put("sub1/inner.txt", "i\r\n");
  fileOpen(w.ctx);
  EXPECT_EQ(w.File1.items(), (std::vector<std::string>{"a.txt", "b.txt"}));
  // Dir1: every folder from the root down to this one, then its own folders one step further in.
  const auto lines = w.Dir1.items();
  ASSERT_EQ(w.files.dirpaths.size(), lines.size());
  EXPECT_EQ(w.files.dirpaths.front(), "/");
  const size_t here = static_cast<size_t>(w.Dir1.current());
  EXPECT_EQ(w.files.dirpaths[here], w.folder);
  ASSERT_EQ(lines.size(), here + 3);
  EXPECT_EQ(w.files.dirpaths[here + 1], w.path("sub1"));
  EXPECT_EQ(w.files.dirpaths[here + 2], w.path("sub2"));
  EXPECT_EQ(lines[here + 1], std::string(2 * (here + 1), ' ') + "sub1");

  // Double-click on sub1 goes down; on the line above goes back up.
  w.Dir1.setCurrent(static_cast<int>(here + 1));
  Dir1_DblClick(w.ctx);
  EXPECT_EQ(w.files.dirpath, w.path("sub1"));
  EXPECT_EQ(w.File1.items(), (std::vector<std::string>{"inner.txt"}));
  w.Dir1.setCurrent(static_cast<int>(here));
  Dir1_DblClick(w.ctx);
  EXPECT_EQ(w.files.dirpath, w.folder);

  // The drive list offers the root and the home folder; choosing the root goes there.
  const auto roots = w.Drive1.items();
  EXPECT_NE(std::find(roots.begin(), roots.end(), "/"), roots.end());
  if (const char* home = std::getenv("HOME"); home && std::string(home) != "/") {
    EXPECT_NE(std::find(roots.begin(), roots.end(), QDir(home).absolutePath().toStdString()), roots.end());
  }
  w.pick(w.Drive1, w.files.drives, "/");
  Drive1_Change(w.ctx);
  EXPECT_EQ(w.files.dirpath, "/");
  EXPECT_EQ(w.Dir1.items().front(), "/");
}

TEST(FileChooser, DoubleClickOnAFileRunsThePendingAction) {
  Window w;
  w.put("a.txt", "\xba\xba\r\n");
  fileOpen(w.ctx);
  w.pick(w.File1, w.files.files, "a.txt");
  File1_DblClick(w.ctx);
  EXPECT_FALSE(w.dirFrame.visible());
  EXPECT_EQ(w.doc.doctext, (GText{0xBABA, CR, LF}));

  // With 保存 pending, a double-click on a file saves over it (after asking).
  insertInDocument(w.doc, 1, u"x");
  w.files.docpath.clear();
  fileSaveAs(w.ctx);
  w.pick(w.File1, w.files.files, "a.txt");
  File1_DblClick(w.ctx);
  EXPECT_EQ(w.bytes("a.txt"), "x\xba\xba\r\n");
}

TEST(FileChooser, NameBeginningWithSlashStandsForItself) {
  Window w;
  QTemporaryDir other;
  const std::string elsewhere = (std::filesystem::path(other.path().toStdString()) / "c.txt").string();
  w.doc.doctext = u"c\r\n";
  w.saveAs(elsewhere);
  std::string b;
  ASSERT_TRUE(readFileBytes(elsewhere, b));
  EXPECT_EQ(b, "c\r\n");
}

TEST(FileCommands, ModifiedStateFollowsTheTextAndTheCaptionShowsIt) {
  Window w;
  const std::string app = "墨衡汉字编辑系统";
  EXPECT_EQ(windowCaption(w.doc, w.files), app);  // no document yet
  fileNew(w.ctx);
  EXPECT_FALSE(isModified(w.doc));
  EXPECT_EQ(windowCaption(w.doc, w.files), "无标题 — " + app);
  insertInDocument(w.doc, 1, u"ab");
  EXPECT_TRUE(isModified(w.doc));
  EXPECT_EQ(windowCaption(w.doc, w.files), "无标题* — " + app);
  w.saveAs("诗经.txt");
  EXPECT_FALSE(isModified(w.doc));
  EXPECT_EQ(windowCaption(w.doc, w.files), "诗经.txt — " + app);
  insertInDocument(w.doc, 1, u"x");
  EXPECT_EQ(windowCaption(w.doc, w.files), "诗经.txt* — " + app);
  // Undoing the change leaves nothing unsaved; removing it by another edit is a change of its own.
  ASSERT_EQ(w.doc.history.undo(w.doc.doctext), Replay::Done);
  EXPECT_FALSE(isModified(w.doc));
  ASSERT_EQ(w.doc.history.redo(w.doc.doctext), Replay::Done);
  removeFromDocument(w.doc, 1, 2);
  EXPECT_EQ(w.doc.doctext, gbk("ab\r\n"));
  EXPECT_TRUE(isModified(w.doc));
  insertInDocument(w.doc, 1, u"y");
  w.open("诗经.txt");
  EXPECT_FALSE(isModified(w.doc));
}

TEST(FileCommands, ChangesAreNeverThrownAwayWithoutAsking) {
  // What the user answers, whether the document has a name, and what must follow.
  struct Case {
    const char* what;
    bool named;
    std::deque<SaveAnswer> answers;
    bool wentOn;       // the guarded command ran
    bool chooser;      // the chooser opened for a name
    std::string file;  // what a.txt holds afterwards ("" when none was written)
  } cases[] = {
      {"取消", true, {SaveAnswer::Cancel}, false, false, "old\r\n"},
      {"不保存", true, {SaveAnswer::Discard}, true, false, "old\r\n"},
      {"保存", true, {SaveAnswer::Save}, true, false, "new old\r\n"},
      {"保存 without a name", false, {SaveAnswer::Save}, false, true, ""},
  };
  for (const auto& c : cases) {
    Window w;
    if (c.named) {
      w.put("a.txt", "old\r\n");
      w.open("a.txt");
    } else {
      fileNew(w.ctx);
      insertInDocument(w.doc, 1, u"old");
    }
    insertInDocument(w.doc, 1, u"new ");
    w.dialogs.saveAnswers = c.answers;
    bool ran = false;
    EXPECT_EQ(guardChanges(w.ctx, [&] { ran = true; }), c.wentOn) << c.what;
    EXPECT_EQ(ran, c.wentOn) << c.what;
    EXPECT_EQ(w.dialogs.messages.size(), 1u) << c.what;
    EXPECT_EQ(w.dirFrame.visible(), c.chooser) << c.what;
    EXPECT_EQ(c.named ? w.bytes("a.txt") : std::string(), c.file) << c.what;
    EXPECT_EQ(w.doc.doctext, u"new old\r\n") << c.what;  // the guard itself never changes the text
  }
  // Unmodified: nothing is asked.
  Window w;
  fileNew(w.ctx);
  bool ran = false;
  EXPECT_TRUE(guardChanges(w.ctx, [&] { ran = true; }));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(w.dialogs.messages.empty());
}

TEST(FileCommands, AGuardedCommandWaitsForTheChoosersSaveAndOnlyASuccessfulOne) {
  // The name is given and the save succeeds: the command follows.
  {
    Window w;
    fileNew(w.ctx);
    insertInDocument(w.doc, 1, u"text");
    w.dialogs.saveAnswers = {SaveAnswer::Save};
    int ran = 0;
    guardChanges(w.ctx, [&] { ++ran; });
    EXPECT_EQ(ran, 0);
    w.fil.setText(gbk("b.txt"));
    FileOp_Click(w.ctx);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(w.bytes("b.txt"), "text\r\n");
    // A later save through the chooser runs nothing left over.
    w.saveAs("c.txt");
    EXPECT_EQ(ran, 1);
  }
  // The chooser is cancelled, or the save fails: the command does not run, the text stays.
  for (bool failing : {false, true}) {
    Window w;
    fileNew(w.ctx);
    insertInDocument(w.doc, 1, u"text");
    w.dialogs.saveAnswers = {SaveAnswer::Save};
    int ran = 0;
    guardChanges(w.ctx, [&] { ++ran; });
    if (failing) {
      w.fil.setText(gbk("no/such/folder/b.txt"));
      FileOp_Click(w.ctx);
      ASSERT_EQ(w.dialogs.warnings.size(), 1u);
      EXPECT_NE(w.dialogs.warnings[0].find("文件夹不存在"), std::string::npos) << w.dialogs.warnings[0];
    } else {
      dirDel_Click(w.ctx);
    }
    EXPECT_EQ(ran, 0) << failing;
    EXPECT_TRUE(isModified(w.doc));
    w.saveAs("d.txt");
    EXPECT_EQ(ran, 0) << failing;
  }
}

// Runs only in a private mount namespace (see CMakeLists.txt: `unshare --mount` as root), where
// a small file system can be mounted, filled and thrown away.
TEST(FullDisk, SaveLeavesTheOldFileWholeAndSaysWhy) {
  if (!qEnvironmentVariableIsSet("MOHENG_PRIVATE_MOUNTS")) GTEST_SKIP() << "needs a private mount namespace";
  Window w;
  ASSERT_EQ(::mount("tmpfs", w.folder.c_str(), "tmpfs", 0, "size=64k"), 0) << std::strerror(errno);
  const std::string old = "13 bytes old\n";
  w.put("a.txt", old);
  w.open("a.txt");
  // Fill the disk to its last byte.
  {
    const int fd = ::open(w.path("filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    char block[4096] = {};
    while (::write(fd, block, sizeof block) > 0) {}
    while (::write(fd, block, 1) > 0) {}
    EXPECT_EQ(errno, ENOSPC);
    ::close(fd);
  }
  // Four characters typed, then 保存.
  insertInDocument(w.doc, 1, gbk("四个汉字"));
  const GText typed = w.doc.doctext;
  fileSave(w.ctx);
  const std::string bytes = w.bytes("a.txt");
  const QStringList left = QDir(w.dir.path()).entryList(QDir::Files | QDir::Hidden);
  ::umount2(w.folder.c_str(), MNT_DETACH);
  EXPECT_EQ(bytes, old);
  ASSERT_EQ(w.dialogs.warnings.size(), 1u);
  EXPECT_NE(w.dialogs.warnings[0].find("无法保存文件 " + w.path("a.txt") + "：磁盘已满"), std::string::npos)
      << w.dialogs.warnings[0];
  EXPECT_EQ(left, QStringList({"a.txt", "filler"}));  // no temporary file left
  EXPECT_EQ(w.doc.doctext, typed);
  EXPECT_TRUE(isModified(w.doc));
}
