#include "document/readfile.h"
#include "page.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace mh;
using namespace mh::test;

namespace {

// Writes bytes to a file in a temporary folder and opens it for reading.
struct FileFixture {
  QTemporaryDir dir;
  std::string path;
  TextReader in;
  explicit FileFixture(const std::string& bytes) {
    path = (std::filesystem::path(dir.path().toStdString()) / "doc.txt").string();
    EXPECT_TRUE(writeFileBytes(path, bytes));
    EXPECT_TRUE(in.open(path));
  }
};

}  // namespace

TEST(Readfile, ThreeLineFileIsIndexedByParagraphThenByDisplayLine) {
  const std::string bytes = "ab\r\n\xba\xba\xd7\xd6\xd7\xd6\r\nxyz\r\n";  // ab / 汉字字 / xyz
  {
    FileFixture f(bytes);
    DocumentState doc;
    doc.paratab[5] = {9, 9};
    doc.toppara = 4;
    loadDocument(doc, f.in);
    EXPECT_EQ(doc.doctext, T({u"ab\r\n", gbk("汉字字"), u"\r\nxyz\r\n"}));
    EXPECT_EQ(doc.toppara, 0);
    const ParaEntry want[] = {{4, 0}, {5, 5}, {5, 10}};
    for (int e = 0; e <= lastEntry(doc); ++e) {
      const ParaEntry w = e < 3 ? want[e] : ParaEntry{};
      EXPECT_EQ(doc.paratab[e].extent, w.extent) << e;
      EXPECT_EQ(doc.paratab[e].start, w.start) << e;
    }
  }
  {
    FileFixture f(bytes);
    TestPage page;
    readfile(page.doc, page.lay, page.caret, page.canvas, f.in);
    // The first page's three lines are recorded from entry 0: entry 0 gets its start 1.
    const ParaEntry want[] = {{22.5, 1}, {22.5, 5}, {22.5, 10}};
    for (int e = 0; e <= lastEntry(page.doc); ++e) {
      const ParaEntry w = e < 3 ? want[e] : ParaEntry{};
      EXPECT_EQ(page.doc.paratab[e].extent, w.extent) << e;
      EXPECT_EQ(page.doc.paratab[e].start, w.start) << e;
    }
    EXPECT_EQ(page.lay.stop(1, 3).pos, 15);  // the empty line after the final break
    EXPECT_TRUE(page.inked(20, 20, 60, 42));
  }
}

TEST(Readfile, LastLineWithoutLineEndReadsTheSame) {
  FileFixture with("ab\r\ncd\r\n"), without("ab\r\ncd"), crOnly("ab\rcd\r");
  DocumentState a, b, c;
  loadDocument(a, with.in);
  loadDocument(b, without.in);
  loadDocument(c, crOnly.in);
  EXPECT_EQ(a.doctext, u"ab\r\ncd\r\n");
  EXPECT_EQ(b.doctext, a.doctext);
  EXPECT_EQ(c.doctext, a.doctext);
  ASSERT_EQ(b.paratab.size(), a.paratab.size());
  for (int e = 0; e <= lastEntry(a); ++e) {
    EXPECT_EQ(b.paratab[e].start, a.paratab[e].start);
    EXPECT_EQ(b.paratab[e].extent, a.paratab[e].extent);
  }
}

TEST(Readfile, EmptyFileGivesAnEmptyDocumentAndABlankPage) {
  FileFixture f("");
  TestPage page;
  page.layout(u"old\r\n");
  page.doc.paratab.resize(5000);  // an index grown by a long document read before
  page.doc.paratab[4000] = {1, 1};
  readfile(page.doc, page.lay, page.caret, page.canvas, f.in);
  EXPECT_TRUE(page.doc.doctext.empty());
  EXPECT_EQ(lastEntry(page.doc), kParaIndexMin) << "a new index";
  for (int e = 0; e <= lastEntry(page.doc); ++e) EXPECT_EQ(page.doc.paratab[e].start, 0) << e;
  for (int e = 0; e <= lastEntry(page.doc); ++e) EXPECT_EQ(page.doc.paratab[e].extent, 0) << e;
  EXPECT_FALSE(page.inked(0, 0, 1133, 709));
}

TEST(Readfile, FileOfMoreLinesThanANewIndexHoldsIsIndexedToItsLastLine) {
  std::string bytes;
  for (int i = 0; i < 2500; ++i) bytes += std::to_string(i) + "\r\n";
  FileFixture f(bytes);
  DocumentState doc;
  loadDocument(doc, f.in);
  EXPECT_EQ(textToBytes(doc.doctext), bytes);
  // Line k starts after lines 0..k-1; the index grows to hold every line and one free entry.
  auto startOf = [&](int k) { return static_cast<double>(bytes.find(std::to_string(k) + "\r\n", k == 0 ? 0 : bytes.find("\n" + std::to_string(k) + "\r") + 1) + 1); };
  EXPECT_EQ(doc.paratab[1].start, startOf(1));
  EXPECT_EQ(doc.paratab[1999].start, startOf(1999));
  EXPECT_EQ(doc.paratab[1999].extent, 6);
  EXPECT_EQ(doc.paratab[2499].start, startOf(2499));
  EXPECT_EQ(doc.paratab[2499].extent, 6);
  ASSERT_GT(lastEntry(doc), 2500);
  EXPECT_EQ(doc.paratab[2500].start, 0);
  EXPECT_EQ(doc.paratab[2500].extent, 0);
}

TEST(Readfile, BytesThatAreNotGbkAreKeptAsTheyAre) {
  // A lone lead byte before CR, a lead byte with a bad trail, a lone lead byte at the very end.
  const std::string bytes = "\x81\r\n\x81 x\xba\r\n\xff\xff\xba\xba\r\n\xfe";
  FileFixture f(bytes);
  DocumentState doc;
  loadDocument(doc, f.in);
  EXPECT_EQ(doc.doctext.substr(0, 3), (GText{0x81, CR, LF}));
  EXPECT_EQ(textToBytes(doc.doctext), bytes + "\r\n");
  TestPage page;
  page.layout(doc.doctext);  // laid out and drawn without harm
  EXPECT_EQ(page.lay.stop(1, 1).pos, 4);
}

// A text read whole, as the document holds it, indexes as the same paragraphs given one by one,
// and can still be read line by line.
TEST(Readfile, ADocumentTextReadWholeIndexesAsItsParagraphsDo) {
  std::vector<GText> many;
  for (int i = 0; i < 3000; ++i) many.push_back(GText(static_cast<size_t>(i % 23), u'x') + gbk("汉字"));
  const std::vector<std::vector<GText>> cases = {
      {}, {u""}, {u"ab", u"", gbk("汉字字")}, {u"a lone\nfeed stays", u"\n"}, many};
  for (const auto& lines : cases) {
    GText whole;
    for (const GText& l : lines) whole += l + GText{CR, LF};
    TextReader byLines, byText, readBack;
    byLines.openLines(lines);
    byText.openDocumentText(whole, lines.size());
    EXPECT_EQ(byText.linesLeft(), lines.size());
    EXPECT_EQ(byText.charactersLeft(), byLines.charactersLeft());
    DocumentState a, b;
    loadDocument(a, byLines);
    loadDocument(b, byText);
    EXPECT_TRUE(b.doctext == a.doctext) << lines.size();
    ASSERT_EQ(b.paratab.size(), a.paratab.size()) << lines.size();
    for (size_t e = 0; e < a.paratab.size(); ++e) {
      EXPECT_EQ(b.paratab[e].extent, a.paratab[e].extent) << lines.size() << " entry " << e;
      EXPECT_EQ(b.paratab[e].start, a.paratab[e].start) << lines.size() << " entry " << e;
    }
    readBack.openDocumentText(whole, lines.size());
    std::vector<GText> read;
    for (GText l; readBack.readLine(l);) read.push_back(l);
    EXPECT_TRUE(read == lines) << lines.size();
    EXPECT_TRUE(readBack.eof());
  }
}
