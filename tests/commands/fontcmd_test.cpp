/*
 * Drives the font command on a one-line page with scripted answers, size asked first and font
 * second. With a selection it writes font and size markers around the selected text; without one
 * it changes the page canvas and leaves the text alone. Each prompt's proposed value is recorded.
 * markSelection and the step and letter helpers are also tested directly.
 */
#include "commands/fontcmd.h"
#include "document/page.h"

#include <gtest/gtest.h>

#include "../support/scripted_dialogs.h"

using namespace mh;

namespace {

const Code M = kMarker;

// Document text from ASCII with '#' standing for the marker character.
GText T(const char* s) {
  GText t;
  // Only '#' becomes the marker; every other byte is taken as its own code.
  for (; *s; ++s) t.push_back(*s == '#' ? M : static_cast<Code>(*s));
  return t;
}

// Answers run out as a cancelled box.
struct Answers : mh::testing::ScriptedDialogs {
  // An empty queue acts as a cancel, so a case that lists only a size answer cancels the font
  // prompt.
  Answers() { cancelWhenOutOfAnswers = true; }
};

// A one-line page at size 15, which sizeStepOf reports as step 1, laid out before the command
// runs.
struct TextPage : mh::Page {
  explicit TextPage(const GText& text) {
    caret.curcol = 1;
    doc.doctext = text;
    file.setFontSize(15);
    layOut(1);
  }
};

}  // namespace

TEST(FontCommand, MarksTheSelectionAndPutsTheCaretBeforeTheMarkers) {
  TextPage p(T("abc\r\n"));
  p.doc.selstart = 2;
  p.doc.selend = 3;
  Answers a;
  a.answers = {"2", "B"};
  fontCommand(p.doc, p.lay, p.caret, p.canvas, a);
  // Selection 2..3 holds only b, because the end is exclusive. The font and size markers go before
  // it, and the proposed defaults 1 and A go after it to restore the text that follows.
  EXPECT_EQ(p.doc.doctext, T("a#B#2b#A#1c\r\n"));
  EXPECT_EQ(p.doc.selstart, 2);
  EXPECT_EQ(p.doc.selend, 2);
  ASSERT_EQ(a.asked.size(), 2u);
  EXPECT_EQ(a.asked[0], (std::pair<std::string, std::string>{"请输入字体大小", "1"}));
  EXPECT_EQ(a.asked[1], (std::pair<std::string, std::string>{"请输入字体", "A"}));
}

TEST(FontCommand, InnerMarkersAreRemovedAndTheirLettersRestoredAtTheEnd) {
  // Built by markSelection directly: size 3, letter C, defaults 1 and A.
  struct Direct {
    const char* what;
    const char* text;
    int start, end;
    const char* result;
    int newEnd;
  } direct[] = {
      {"inner size marker reused", "ab#5cd", 2, 6, "a#C#3bc#A#5d", 8},
      {"two size markers side by side", "a#4#6bc", 2, 7, "a#C#3b#A#6c", 7},
      {"inner font marker", "a#Bbc", 2, 5, "a#C#3b#B#1c", 7},
      {"composed character closed before a digit", "a#xy#5bc", 2, 8, "a#C#3#xy#5b#A#1c", 12},
      {"whole composed character inside", "a#xy#c", 2, 6, "a#C#3#xy##A#1c", 10},
  };
  // In the first row, 2..6 selects b#5c in "ab#5cd". The inner #5 is dropped, so the closing
  // markers restore size 5. The returned end 8 is 6, plus four inserted codes, minus two removed,
  // which is the first closing marker.
  for (const auto& d : direct) {
    GText t = T(d.text);
    const int end = markSelection(t, d.start, d.end, 3, u'C', 1, u'A');
    EXPECT_EQ(toUtf8(t), toUtf8(T(d.result))) << d.what;
    EXPECT_EQ(end, d.newEnd) << d.what;
  }
}

TEST(FontCommand, WithoutASelectionTheCanvasChangesAndTheTextDoesNot) {
  TextPage p(T("abc\r\n"));
  p.doc.selstart = p.doc.selend = 2;
  Answers a;
  a.answers = {"3", "c"};
  fontCommand(p.doc, p.lay, p.caret, p.canvas, a);
  EXPECT_EQ(p.doc.doctext, T("abc\r\n"));
  // Step 3 gives 33.75, and lowercase c is accepted as letter C; both surfaces take the font.
  EXPECT_DOUBLE_EQ(p.file.fontSize(), 33.75);
  EXPECT_EQ(toUtf8(p.file.fontName()), "隶书");
  EXPECT_EQ(toUtf8(p.bghz.fontName()), "隶书");
  // 50.625 is 1.5 times the new 33.75 size.
  EXPECT_DOUBLE_EQ(p.lay.lineh, 50.625) << "the page was laid out again at the new size";

  a.answers = {"1", "LXGW WenKai"};
  fontCommand(p.doc, p.lay, p.caret, p.canvas, a);
  EXPECT_EQ(toUtf8(p.file.fontName()), "LXGW WenKai") << "a full font name is used as it is";
  // Each call asks twice, so entries 2 and 3 are the second call's prompts, proposed from the
  // canvas the first call left.
  EXPECT_EQ(a.asked[2].second, "3") << "the size proposed is the canvas's step";
  EXPECT_EQ(a.asked[3].second, "C");
  a.answers = {"1", "A"};
  fontCommand(p.doc, p.lay, p.caret, p.canvas, a);
  EXPECT_EQ(a.asked[5].second, "A") << "a name of none of the four fonts proposes A";
}

TEST(FontCommand, CancelledOrUnusableAnswersChangeNothing) {
  struct Case {
    const char* what;
    bool selection;
    std::deque<std::string> answers;
  } cases[] = {
      {"cancel the size", true, {}},
      {"cancel the font", true, {"2"}},
      {"size not a digit", true, {"x", "A"}},
      {"size of two digits", true, {"12", "A"}},
      {"size with decimals", true, {"2.5", "A"}},
      {"font not A-D", true, {"2", "E"}},
      {"font a whole name", true, {"2", "宋体"}},
      {"cancel without selection", false, {}},
      {"size not a number", false, {"abc", "A"}},
      {"size far too large", false, {"40", "A"}},
      {"font cancelled without selection", false, {"3"}},
  };
  // With a selection, a whole font name or a two-digit size is refused, though a whole name works
  // without one.
  for (const auto& c : cases) {
    TextPage p(T("abc\r\n"));
    p.doc.selstart = 2;
    p.doc.selend = c.selection ? 3 : 2;
    Answers a;
    a.answers = c.answers;
    fontCommand(p.doc, p.lay, p.caret, p.canvas, a);
    EXPECT_EQ(p.doc.doctext, T("abc\r\n")) << c.what;
    EXPECT_EQ(p.doc.selend, c.selection ? 3 : 2) << c.what;
    EXPECT_DOUBLE_EQ(p.file.fontSize(), 15) << c.what;
    EXPECT_EQ(toUtf8(p.file.fontName()), "宋体") << c.what;
  }
}

TEST(FontCommand, SizeStepsAndFontLetters) {
  EXPECT_EQ(sizeStepOf(15), 1);
  EXPECT_EQ(sizeStepOf(10), 0);
  EXPECT_EQ(sizeStepOf(33.75), 3);
  EXPECT_EQ(sizeStepOf(384.43359375), 9);
  EXPECT_EQ(fontLetterOf(gbk("楷体_GB2312")), u'B');
  EXPECT_EQ(fontLetterOf(gbk("黑体")), u'D');
  // Names that are not listed fall back to letter A.
  EXPECT_EQ(fontLetterOf(gbk("Arial")), u'A');
}
