// The editing procedures on their own state, without a window: the paragraph index after
// removals, the page keys at the bounds of the index, the input method's share of the caret keys,
// and a selection whose anchor lies above the page.
#include "document/caret.h"
#include "document/editkey.h"
#include "document/entry.h"
#include "document/page.h"
#include "document/selection.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace mh;

namespace {

struct EditPage : mh::Page {
  ImeView ime;

  EditPage() { file.setFontSize(15); }
  Editor ed() { return editor(ime); }

  // Paragraphs as a file read them: entry k holds paragraph k's length + 2 and start; the first
  // page is laid out and the caret put on its first stop.
  void load(const std::vector<std::string>& paras) {
    doc.doctext.clear();
    clearParatab(doc);
    for (size_t k = 0; k < paras.size(); ++k) {
      reserveEntry(doc, static_cast<int>(k));
      doc.paratab[k] = ParaEntry{static_cast<double>(paras[k].size() + 2), static_cast<double>(doc.doctext.size() + 1)};
      doc.doctext += gbk(paras[k]) + GText{CR, LF};
    }
    doc.paratab[0].start = 0;  // filled in by the layout, as after reading a file
    doc.toppara = 0;
    doc.selstart = doc.selend = 1;
    caret.curcol = 1;
    caret.curline = 0;
    layOut(1);
  }
  void key(int k) {
    Editor e = ed();
    editkey(e, k);
  }
  void at(int col, int line) {
    caret.curcol = col;
    caret.curline = line;
    doc.selstart = doc.selend = stopPos(lay, col, line);
  }
  int start(int entry) const { return entryStart(doc, entry); }
};

std::vector<std::string> numbered(int n) {
  std::vector<std::string> v;
  for (int i = 0; i < n; ++i) v.push_back("p" + std::to_string(i));
  return v;
}

// End and the scroll bar find the last entry in use by a binary search, which holds only while
// the entries in use run unbroken from entry 1: a random walk of paging, typing, joining and
// splitting paragraphs and a new font size never leaves an entry in use after an unused one.
TEST(ParagraphIndex, EntriesInUseStayOneUnbrokenRunThroughEditsAndPaging) {
  EditPage p;
  std::vector<std::string> paras;
  std::mt19937 rng(31);
  for (int i = 0; i < 150; ++i) paras.push_back(std::string(1 + rng() % 140, static_cast<char>('a' + i % 26)));
  p.load(paras);
  const int keys[] = {key::PageDown, key::PageDown, key::PageUp, key::End, key::Home, key::Down, key::Up, key::Back};
  for (int step = 0; step < 600; ++step) {
    const unsigned r = rng() % 12;
    if (r < 8) {
      p.key(keys[r]);
    } else if (r < 10) {
      Editor e = p.ed();
      entertext(e, r == 8 ? gbk("x") : GText{CR, LF});
    } else if (r == 10) {
      p.at(1 + static_cast<int>(rng() % 5), static_cast<int>(rng() % 10));
      if (p.doc.selstart < 1) p.at(1, 0);
    } else {
      p.file.setFontSize(rng() % 2 ? 9 : 21);
      p.layOut(p.doc.pagestart);
    }
    int linear = 1;
    while (linear <= lastEntry(p.doc) && p.doc.paratab[static_cast<size_t>(linear)].start > 0) ++linear;
    for (int i = linear; i <= lastEntry(p.doc); ++i)
      ASSERT_LE(p.doc.paratab[static_cast<size_t>(i)].start, 0) << "step " << step << ": entry " << i << " in use after entry " << linear;
    ASSERT_EQ(firstUnusedEntry(p.doc, 1), linear) << "step " << step;
    ASSERT_EQ(firstUnusedEntry(p.doc, std::max(p.doc.toppara, 1)), std::max(linear, p.doc.toppara)) << "step " << step;
  }
}

TEST(ParagraphIndex, BackspaceJoiningParagraphsDropsOneEntryAndShiftsTheRest) {
  EditPage p;
  p.load(numbered(40));  // p0..p9: 4 characters each, p10..: 5
  ASSERT_EQ(p.start(30), 41 + 5 * 20);
  ASSERT_EQ(p.start(39), 41 + 5 * 29);
  ASSERT_EQ(p.start(40), 0);
  p.at(1, 3);  // the start of p3
  p.key(key::Back);
  EXPECT_EQ(p.doc.doctext.substr(8, 6), gbk("p2p3\r\n"));
  EXPECT_EQ(p.caret.afterpara, 4);
  // Every later paragraph's entry moved up by one and back by the two characters removed.
  EXPECT_EQ(p.start(29), 41 + 5 * 20 - 2);
  EXPECT_EQ(p.start(38), 41 + 5 * 29 - 2);
  EXPECT_EQ(p.start(39), 0) << "one entry fewer is in use";
  // End shows the last paragraph at the top.
  p.key(key::End);
  EXPECT_EQ(p.doc.toppara, 38);
  EXPECT_EQ(stopPos(p.lay, 1, 0), 41 + 5 * 29 - 2);
  EXPECT_EQ(p.doc.doctext.substr(static_cast<size_t>(stopPos(p.lay, 1, 0) - 1)), gbk("p39\r\n"));
}

TEST(ParagraphIndex, BackspaceWithinALineShiftsTheLaterStartsByOne) {
  EditPage p;
  p.load(numbered(40));
  p.at(2, 5);  // after the "p" of p5
  p.key(key::Back);
  EXPECT_EQ(p.doc.doctext.substr(20, 3), gbk("5\r\n"));
  EXPECT_EQ(p.start(30), 41 + 5 * 20 - 1);
  EXPECT_EQ(p.start(39), 41 + 5 * 29 - 1);
  EXPECT_EQ(p.start(40), 0);
  EXPECT_EQ(p.caret.curcol, 1);
  EXPECT_EQ(p.doc.selstart, 21);
}

// Typing and Backspace on a page of a long document read and change the text and the index near
// the caret only: the text is never closed up whole, and the entries far beyond the page still
// stand where their paragraphs moved to.
TEST(ParagraphIndex, TypingOnAPageOfALongDocumentKeepsTheFarEntriesInStep) {
  EditPage p;
  p.load(numbered(30000));
  const long closed = p.doc.doctext.closes();
  const int far = 29000;
  p.at(2, 5);  // after the "p" of p5
  for (int i = 0; i < 1500; ++i) {  // several times the moves the index keeps unapplied
    Editor e = p.ed();
    entertext(e, gbk("字"));
    if (i % 3 == 0) p.key(key::Back);
  }
  EXPECT_EQ(p.doc.doctext.closes(), closed) << "a key closed up the whole text";
  // Every entry beyond the page still names the start of a paragraph ("p" after a break), and the
  // last one the last paragraph.
  const int last = firstUnusedEntry(p.doc, 1) - 1;
  ASSERT_GT(last, far);
  for (int k = p.doc.toppara + 100; k <= last; ++k) {
    const int s = p.start(k);
    ASSERT_TRUE(s > 2 && p.doc.doctext[static_cast<size_t>(s - 2)] == LF && p.doc.doctext[static_cast<size_t>(s - 1)] == 'p')
        << "entry " << k << " at " << s;
  }
  EXPECT_EQ(p.doc.doctext.substr(static_cast<size_t>(p.start(last) - 1)), gbk("p29999\r\n"));
}

TEST(PageKeys, EndAndPageUpReachEveryParagraphOfALongDocument) {
  EditPage p;
  p.load(numbered(2500));  // more paragraphs than a new index has entries
  p.key(key::End);
  EXPECT_EQ(p.doc.toppara, 2499);
  EXPECT_EQ(stopPos(p.lay, 1, 0), p.start(2499));
  EXPECT_EQ(p.doc.selstart, p.start(2499));
  p.key(key::PageUp);  // back from the last paragraph's entry, beyond a new index's entries
  EXPECT_GT(p.doc.toppara, kParaIndexMin);
  EXPECT_LT(p.doc.toppara, 2499);
  EXPECT_EQ(stopPos(p.lay, 1, 0), p.start(p.doc.toppara));
  for (int i = 0; i < 10; ++i) p.key(key::PageDown);
  EXPECT_EQ(stopPos(p.lay, 1, 0), p.start(2499)) << "Page Down ends with the last line on top";
}

TEST(PageKeys, EndAndGoToReachAnyOfAHundredThousandParagraphs) {
  EditPage p;
  const std::vector<std::string> paras = numbered(100000);
  p.load(paras);
  std::vector<int> startOf(paras.size());
  for (size_t k = 0, at = 1; k < paras.size(); at += paras[k].size() + 2, ++k) startOf[k] = static_cast<int>(at);
  p.key(key::End);
  EXPECT_EQ(stopPos(p.lay, 1, 0), startOf[99999]) << "End shows the last paragraph";
  Editor ed = p.ed();
  for (int n : {2500, 50000, 99999, 0, 77777}) {
    ASSERT_TRUE(gopara(ed, gbk(std::to_string(n)))) << n;
    EXPECT_EQ(stopPos(p.lay, 1, 0), startOf[static_cast<size_t>(n)]) << "转到 " << n;
  }
  EXPECT_FALSE(gopara(ed, gbk("100000"))) << "past the last paragraph";
  EXPECT_EQ(stopPos(p.lay, 1, 0), startOf[77777]) << "a bad answer leaves the page";
}

TEST(CaretKeys, MovingPastThePagesEdgesScrollsTheTextByALine) {
  // numbered(40): p0..p9 take 4 characters, p10.. 5; lines 0 to 25 of a page are complete.
  auto startOf = [](int i) { return i <= 10 ? 1 + 4 * i : 41 + 5 * (i - 10); };
  struct Case {
    const char* what;
    int paras, top;   // the document and the paragraph on top of the page before
    int col, line;    // the caret before
    int key;
    int topAfter;     // the paragraph on top after
    int caretPos;     // where the caret stands after
  };
  const Case cases[] = {
      {"Down from the last complete line", 40, 0, 2, 25, key::Down, 1, startOf(26) + 1},
      {"Down twice more", 40, 1, 2, 25, key::Down, 2, startOf(27) + 1},
      {"Right at the end of the last complete line", 40, 0, 4, 25, key::Right, 1, startOf(26)},
      {"Up from the first line", 40, 5, 3, 0, key::Up, 4, startOf(4) + 2},
      {"Up at the document's start stays", 40, 0, 3, 0, key::Up, 0, startOf(0) + 2},
      {"Down at the document's end stays", 3, 0, 2, 2, key::Down, 0, startOf(2) + 1},
      {"Down on the last page's last line", 40, 20, 2, 19, key::Down, 20, startOf(39) + 1},
  };
  for (const Case& c : cases) {
    EditPage p;
    p.load(numbered(c.paras));
    Editor ed = p.ed();
    if (c.top > 0) ASSERT_TRUE(gopara(ed, gbk(std::to_string(c.top)))) << c.what;
    p.at(c.col, c.line);
    p.key(c.key);
    EXPECT_EQ(stopPos(p.lay, 1, 0), startOf(c.topAfter)) << c.what;
    EXPECT_EQ(stopPos(p.lay, p.caret.curcol, p.caret.curline), c.caretPos) << c.what;
    EXPECT_EQ(p.doc.selstart, c.caretPos) << c.what;
    EXPECT_LT(p.caret.curline, lastLineStarted(p.lay)) << c.what << ": the caret is on a shown line";
  }
}

TEST(PageKeys, AnEntryNotInUseAsTheTopOfTheIndexShowsTheDocumentsStart) {
  EditPage p;
  p.load({"only"});
  p.doc.paratab[0] = ParaEntry{};
  p.key(key::End);
  EXPECT_EQ(p.doc.toppara, 0);
  EXPECT_EQ(stopPos(p.lay, 1, 0), 1);
  p.key(key::PageUp);
  EXPECT_EQ(stopPos(p.lay, 1, 0), 1);
}

TEST(InputMethodShare, LeftRightAndBackspaceLeaveTheDocumentToPendingElements) {
  EditPage p;
  p.load({"abcdef"});
  std::vector<int> handed;
  p.ime.file3_KeyPress = [&](int c) {
    handed.push_back(c);
    return c;
  };
  struct Case { bool inmode; int zgpos, zgnum, key; int handedCode; int col; std::string doc; };
  const Case cases[] = {
      {true, 1, 2, key::Left, ',', 4, "abcdef"},    // a pending element before the cursor
      {true, 0, 2, key::Left, 0, 3, "abcdef"},      // none before it: the caret moves
      {true, 1, 2, key::Right, '.', 4, "abcdef"},   // elements after the cursor
      {true, 2, 2, key::Right, 0, 5, "abcdef"},     // cursor at the end of the list
      {false, 1, 2, key::Left, 0, 3, "abcdef"},     // input method off
      {true, 1, 2, key::Back, 0, 4, "abcdef"},      // Backspace belongs to the input method
      {false, 0, 0, key::Back, 0, 3, "abdef"},
  };
  for (const Case& c : cases) {
    p.load({"abcdef"});
    p.at(4, 0);
    p.ime.inmode = c.inmode;
    p.ime.zgpos = c.zgpos;
    p.ime.zgnum = c.zgnum;
    handed.clear();
    p.key(c.key);
    EXPECT_EQ(handed, c.handedCode ? std::vector<int>{c.handedCode} : std::vector<int>{}) << c.key << " " << c.zgpos;
    EXPECT_EQ(p.caret.curcol, c.col) << c.key << " " << c.zgpos;
    EXPECT_EQ(p.doc.doctext, gbk(c.doc + "\r\n")) << c.key << " " << c.zgpos;
  }
}

TEST(MouseSelection, ShiftClickWithTheAnchorAboveThePageHighlightsFromItsTop) {
  EditPage p;
  p.load(numbered(40));
  p.at(2, 3);
  const int anchor = p.doc.selstart;
  // The page moves on while the selection keeps its anchor (as an insertion above the page, or
  // a layout from elsewhere, may leave it).
  p.doc.toppara = 25;
  dispfile(p.doc, p.lay, p.caret, p.canvas, p.start(25));
  p.file.setRetained(true);
  Editor e = p.ed();
  const double x = stopX(p.lay, 2, 4) + 3, y = lineTop(p.lay, 4) + 3;
  selectdown(e, kShiftAlone, x, y);
  selectup(e);
  EXPECT_EQ(p.doc.selstart, anchor);
  EXPECT_EQ(p.doc.selend, stopPos(p.lay, 2, 4));
  EXPECT_EQ(p.caret.curcol, 1);
  EXPECT_EQ(p.caret.curline, 0);
  // Lines 0 to 3 are highlighted whole, line 4 up to the pointer.
  auto inverted = [&](int c, int l) {
    const int px = static_cast<int>(stopX(p.lay, c, l) + 3), py = static_cast<int>(lineTop(p.lay, l) + 2);
    return p.file.screenPixel(px, py) == (p.file.pixel(px, py) ^ 0xFFFFFF);
  };
  for (int l = 0; l < 4; ++l) EXPECT_TRUE(inverted(1, l) && inverted(3, l)) << l;
  EXPECT_TRUE(inverted(1, 4));
  EXPECT_FALSE(inverted(2, 4));
  EXPECT_FALSE(inverted(1, 5));
}

TEST(HitTest, TakesTheLastStopAtOrLeftOfThePointerOnLinesBeforeTheLastStarted) {
  EditPage p;
  p.load({"abc", "", "de"});
  struct Case { double x, y; int col, line; };
  const Case cases[] = {
      {0, 0, 1, 0},       {31.25, 20, 2, 0}, {31.24, 20, 1, 0}, {1000, 42.4, 4, 0},
      {1000, 42.5, 1, 1}, {25, 64.9, 1, 1},  {42.5, 65, 3, 2},  {42.5, 700, 3, 2},
  };
  for (const Case& c : cases) {
    const StopRef hit = hitstop(p.lay, c.x, c.y);
    EXPECT_EQ(hit.col, c.col) << c.x << "," << c.y;
    EXPECT_EQ(hit.line, c.line) << c.x << "," << c.y;
  }
}

TEST(DirectEntry, AnEmptyDocumentGetsItsParagraphBreakWithTheFirstCharacters) {
  EditPage p;
  p.load({});
  ASSERT_TRUE(p.doc.doctext.empty());
  Editor e = p.ed();
  entertext(e, gbk("hi"));
  EXPECT_EQ(p.doc.doctext, gbk("hi\r\n"));
  EXPECT_EQ(p.doc.selstart, 3);
  EXPECT_EQ(p.caret.curcol, 3);
  EXPECT_EQ(p.caret.curline, 0);
}


// Where a CR LF pair is split: the first CR not followed by LF or LF not after CR, else 0.
int splitPair(const GText& t) {
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == CR && (i + 1 >= t.size() || t[i + 1] != LF)) return static_cast<int>(i) + 1;
    if (t[i] == LF && (i == 0 || t[i - 1] != CR)) return static_cast<int>(i) + 1;
  }
  return 0;
}

// A seeded run of the window's editing: caret and page keys, typing, Enter, Backspace, clicks and
// drags, cut, copy, paste and clear. Nothing of that may split a paragraph break, and no page may
// begin between the CR and the LF of one (typing at its first stop would split it).
TEST(EditingInvariants, NoSequenceOfEditsSplitsAParagraphBreak) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    EditPage p;
    std::vector<std::string> paras;
    std::mt19937 rng(seed);
    for (int i = 0; i < 60; ++i) paras.push_back(i % 7 == 3 ? "" : std::string(1 + rng() % 90, static_cast<char>('a' + i % 26)));
    p.load(paras);
    const int keys[] = {key::Left, key::Right, key::Up, key::Down, key::Home, key::End,
                        key::PageUp, key::PageDown, key::Back, key::Delete};
    std::string trail;
    for (int step = 0; step < 400; ++step) {
      Editor e = p.ed();
      const int kind = static_cast<int>(rng() % 10);
      switch (kind) {
        case 0: case 1: case 2: {
          const int k = keys[rng() % std::size(keys)];
          trail += " key" + std::to_string(k);
          editkey(e, k);
          break;
        }
        case 3:
          trail += " type";
          entertext(e, gbk(rng() % 2 ? "x" : "字y"));
          break;
        case 4:
          trail += " enter";
          entrykey(e, 13);
          break;
        case 5: {  // a click, or a drag, on the page
          const double x0 = rng() % 1133, y0 = rng() % 709, x1 = rng() % 1133, y1 = rng() % 709;
          trail += " drag";
          selectdown(e, 0, x0, y0);
          if (rng() % 2) selectmove(e, MouseButton::Left, x1, y1);
          selectup(e);
          break;
        }
        case 6:
          trail += " cut";
          cutsel(e);
          break;
        case 7:
          trail += " copy-paste";
          copysel(e);
          pastesel(e);
          break;
        case 8:
          trail += " clear";
          clearsel(e);
          break;
        default: {  // the click at the top of the page and a typed character, as a user resumes
          trail += " top#";
          selectdown(e, 0, 21, 30);
          selectup(e);
          Editor again = p.ed();
          entertext(again, gbk("#"));
          break;
        }
      }
      const int top = p.lay.stop(1, 0).pos;
      ASSERT_EQ(splitPair(p.doc.doctext), 0) << "seed " << seed << ", after" << trail;
      if (top >= 2 && top <= static_cast<int>(p.doc.doctext.size())) {
        ASSERT_FALSE(p.doc.doctext[static_cast<size_t>(top - 1)] == LF && p.doc.doctext[static_cast<size_t>(top - 2)] == CR)
            << "the page begins inside a paragraph break, seed " << seed << ", after" << trail;
      }
    }
  }
}

}  // namespace
