// The input method's key stream over the shipped tables: random letters, code digits, Esc, Enter,
// space, Backspace, the question mark and double-byte characters through imekey, as the window
// feeds them. After every key the pending list stays within its bounds; whenever space writes the
// list, the text written reads back through dispfile as exactly one composed character holding
// the list's elements.
//
// Input bytes: a GBK lead byte (0x81..0xFE) followed by a trail byte (0x40..0xFE but 0x7F) is a
// double-byte character; any other byte is that single-byte key.
#include "../support/fuzz_app.h"
#include "document/readfile.h"
#include "ime/ime.h"
#include "tables/tables.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace mh;

namespace {
void check(bool ok) {
  if (!ok) std::abort();
}

// What the page hands the composition for one element of the list: a component as itself; a
// stroke and a character as the element their character stands for (a stroke's letter is a
// single-byte character; a double-byte character in the range of the component characters stands
// for that component); 1000 and more, and -256, write nothing.
void expectedFor(int v, std::vector<int>& out) {
  if (v >= 0 && v < kFirstStroke) out.push_back(v);
  else
    for (Code c : elementText(v)) out.push_back(elementOf(c));
}

struct Page {
  DocumentState doc;
  LayoutState lay;
  CaretState caret{1, 0};
  Surface file{1133, 709};
  Surface bghz{60, 60};
  std::vector<std::vector<int>> handed;
  PageCanvas canvas{file, bghz, [this](const LayoutState& l, Surface&) {
                      check(l.zgnum >= 0 && l.zgnum <= kElementSlots);
                      handed.emplace_back(l.hzlist.begin(), l.hzlist.begin() + l.zgnum);
                    }};
  Page() {
    file.setRecording(true);
    bghz.setRecording(true);
    file.setFontSize(15);
  }
};

void checkBounds(const ImeState& ime) {
  check(ime.zgnum >= 0 && ime.zgnum <= kElementSlots);
  check(ime.zgpos >= 0 && ime.zgpos <= ime.zgnum);
  check(ime.zgcol >= 0 && ime.zgcol < kImeColumns && ime.zgcol <= ime.zgpos);
  for (int i = ime.zgnum; i < kElementSlots; ++i) check(ime.zglist[static_cast<size_t>(i)] == 0);
}

void checkWritten(const ImeState& ime, Page& page) {
  const GText expr = listExpression(ime);
  page.doc = DocumentState{};
  page.doc.doctext = expr + GText{CR, LF};
  page.doc.selstart = page.doc.selend = static_cast<int>(page.doc.doctext.size()) + 1;
  page.handed.clear();
  page.file.setFontSize(15);
  dispfile(page.doc, page.lay, page.caret, page.canvas, 1);
  if (page.handed.size() != 1) {
    for (int i = 0; i < ime.zgnum; ++i) std::fprintf(stderr, "list %d\n", ime.zglist[static_cast<size_t>(i)]);
    std::fprintf(stderr, "handed %zu composed characters\n", page.handed.size());
  }
  check(page.handed.size() == 1);
  std::vector<int> expected;
  if (expr.size() > 2 && expr[1] == u' ') expected.push_back(-' ');
  for (int i = 0; i < ime.zgnum; ++i) expectedFor(ime.zglist[static_cast<size_t>(i)], expected);
  if (expected.size() > static_cast<size_t>(kElementSlots)) expected.resize(kElementSlots);
  if (page.handed[0] != expected) {
    for (int i = 0; i < ime.zgnum; ++i) std::fprintf(stderr, "list %d\n", ime.zglist[static_cast<size_t>(i)]);
    for (Code c : expr) std::fprintf(stderr, "text %04X\n", c);
    for (int v : page.handed[0]) std::fprintf(stderr, "handed %d\n", v);
  }
  check(page.handed[0] == expected);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mh::fuzz::ensureApplication("fuzz_ime");
  static const std::unique_ptr<Tables> tables = [] {
    auto t = std::make_unique<Tables>();
    if (loadTables(MOHENG_DATA_DIR, *t)) std::abort();
    return t;
  }();
  static Page page;

  ImeState ime;
  ime.inmode = true;
  ime.keyletter = u'z';
  for (size_t i = 0; i < size; ++i) {
    int k = data[i];
    // A GBK lead byte and a trail byte are a double-byte character, as the window hands it over.
    if (k >= 0x81 && k <= 0xFE && i + 1 < size && data[i + 1] >= 0x40 && data[i + 1] != 0x7F && data[i + 1] != 0xFF)
      k = ((k << 8) | data[++i]) - 65536;
    const ImeKey r = imekey(ime, *tables, k);
    checkBounds(ime);
    switch (r.action) {
      case ImeAction::Write:
        checkWritten(ime, page);
        clearList(ime);
        break;
      case ImeAction::Enter:
      case ImeAction::Escape:  // switching back on starts from an empty list
        clearList(ime);
        break;
      default:
        break;
    }
  }
  checkWritten(ime, page);
  return 0;
}
