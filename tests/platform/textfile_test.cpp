#include "platform/textfile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace mh;

TEST(TextFiles, LinesEndAtCrOrCrLfAndALoneLfStaysInside) {
  struct Case { GText text; std::vector<GText> lines; } cases[] = {
      {u"ab\r\ncd\r\n", {u"ab", u"cd"}},
      {u"ab\r\ncd", {u"ab", u"cd"}},
      {u"a\rb\r\n\r\n", {u"a", u"b", u""}},
      {u"a\nb\r\n", {u"a\nb"}},
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(splitLines(c.text), c.lines);
}

TEST(TextFiles, WritingReplacesWholeOrReportsWhy) {
  QTemporaryDir dir;
  const std::string path = joinPath(dir.path().toStdString(), "a.txt");
  ASSERT_TRUE(writeFileBytes(path, "old\r\n"));
  ASSERT_TRUE(writeFileBytes(path, "\xba\xba\xff\r\n"));
  std::string bytes;
  ASSERT_TRUE(readFileBytes(path, bytes));
  EXPECT_EQ(bytes, "\xba\xba\xff\r\n");

  std::string why;
  EXPECT_FALSE(writeFileBytes(joinPath(dir.path().toStdString(), "no/such/folder/b.txt"), "x", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(readFileBytes(joinPath(dir.path().toStdString(), "missing.txt"), bytes, &why));
  EXPECT_FALSE(why.empty());
}
