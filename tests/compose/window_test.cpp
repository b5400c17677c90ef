// The editor's window composes the composed characters of a document it opens.
#include "compose_fixture.h"
#include "../support/fixture_data.h"
#include "../support/scripted_dialogs.h"

#include "app/form1.h"
#include "document/readfile.h"
#include "platform/textfile.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace mh {
namespace {


TEST(Window, OpensADocumentAndDrawsItsComposedCharacters) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  testing::writeBlankData(folder);
  // components 1 and 2 are solid black in the atlas; the tables give them no weight, so the
  // first takes the whole box and the second nothing
  ASSERT_TRUE(testing::atlasPicture({1, 2})->savePng((std::filesystem::path(folder) / "zg0.png").string()));

  Form1 form(folder, std::make_unique<mh::testing::ScriptedDialogs>());
  ASSERT_TRUE(form.Form_Load());

  // "a", then a composed character of components 1 and 2, then "b"
  std::string bytes = "a\xff";
  for (int n : {1, 2}) {
    const Code c = componentChar(n);
    bytes += static_cast<char>(c >> 8);
    bytes += static_cast<char>(c & 0xFF);
  }
  bytes += "\xff" "b\r\n";
  const std::string path = (std::filesystem::path(folder) / "doc.txt").string();
  ASSERT_TRUE(writeFileBytes(path, bytes));
  TextReader in;
  ASSERT_TRUE(in.open(path));
  form.caret.curcol = 1;
  readfile(form.doc, form.lay, form.caret, form.canvas, in);

  // font size 15: the box is 18 x 18 pixels with its corner at x 20 + 11 (after "a"), y 20
  const Surface& page = form.file.surface();
  const double x = 20 + 15 * 1.5 / 2, y = 20;
  int inked = 0;
  for (int py = int(y) + 1; py < int(y + 17); ++py)
    for (int px = int(x) + 1; px < int(x + 17); ++px) inked += (page.pixel(px, py) & 0xFF) < 128;
  EXPECT_GT(inked, 15 * 15 * 3 / 4);
  EXPECT_EQ(form.hz.state.zgnum, 2);
  // below the box nothing of it shows
  for (int px = int(x) + 1; px < int(x + 17); ++px) EXPECT_EQ(page.pixel(px, int(y + 19)), kWhite);
  if (const char* out = std::getenv("MOHENG_TEST_PNG")) page.savePng(out);
}

}  // namespace
}  // namespace mh
