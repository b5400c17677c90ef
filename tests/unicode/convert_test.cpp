// From a character or a description to the composition expression: the placed boxes of the
// parts, the parts' kinds, the placeholder and the refusals. Runs over the shipped data.
#include "unicode/convert.h"
#include "unicode/describe.h"

#include "compose/grid.h"
#include "document/document.h"

#include <gtest/gtest.h>

#include <map>

namespace mh {
namespace {

struct Box {
  int left, right, top, bottom;
};

class ConvertTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tables_ = new Tables;
    ASSERT_FALSE(loadTables(MOHENG_DATA_DIR, *tables_));
    data_ = &unicodeData(MOHENG_DATA_DIR);
    ASSERT_TRUE(data_->error.empty()) << data_->error;
  }
  static Tables* tables_;
  static const UnicodeData* data_;

  Composition compose(std::u32string_view ids, Shaping s = Shaping::Learned) {
    ComposeAnswer a = composeIds(ids, *data_, *tables_, s);
    EXPECT_TRUE(a.composition) << a.error;
    return a.composition ? *a.composition : Composition{};
  }

  // The placed box of every part (component or character cell), by its element.
  std::map<Element, Box> boxes(const Composition& c) {
    ComposeState s;
    s.zgnum = static_cast<int>(c.elements.size());
    EXPECT_LE(s.zgnum, kElementSlots);
    std::copy(c.elements.begin(), c.elements.end(), s.zglist.begin());
    composeGrid(s, *tables_);
    std::map<Element, Box> out;
    for (int r = 0; r <= s.lastrow; ++r)
      for (int k = 1; k <= s.hzgrid[r][0].rel; ++k) {
        const HzCell& x = s.hzgrid[r][k];
        if (x.kind == CellKind::Component || x.kind == CellKind::Character)
          out[x.code] = Box{x.left, x.right, x.top, x.bottom};
      }
    return out;
  }

  static Element comp(char32_t c) { return static_cast<Element>(data_->table.component(c)); }
  static Element cell(char32_t c) { return static_cast<Element>(gbkCode(c) - 65536); }
};

Tables* ConvertTest::tables_ = nullptr;
const UnicodeData* ConvertTest::data_ = nullptr;

TEST_F(ConvertTest, RowsPutTheirPartsSideBySideOrStackedInOrder) {
  struct Case {
    std::u32string ids;
    std::vector<char32_t> parts;
    bool across;
  };
  const Case cases[] = {
      {U"⿰口木", {U'口', U'木'}, true},
      {U"⿲木口日", {U'木', U'口', U'日'}, true},
      {U"⿱艹日", {U'艹', U'日'}, false},
      {U"⿱口子", {U'口', U'子'}, false},  // a top part whose own relation is side by side
      {U"⿳艹日子", {U'艹', U'日', U'子'}, false},
  };
  for (Shaping shaping : {Shaping::Plain, Shaping::Learned}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(utf8(c.ids) + (shaping == Shaping::Plain ? " plain" : " learned"));
      auto b = boxes(compose(c.ids, shaping));
      const int n = static_cast<int>(c.parts.size());
      for (int i = 0; i < n; ++i) {
        const Box& x = b.at(comp(c.parts[static_cast<size_t>(i)]));
        // Along the row: each part ends where the next begins (a stacked part may reach a fifth
        // of its height into the next one's); the first starts and the last ends at the box's edge.
        const int lo = c.across ? x.left : x.top, hi = c.across ? x.right : x.bottom;
        if (i == 0) EXPECT_EQ(lo, 0);
        if (i == n - 1) EXPECT_EQ(hi, kBoxSize);
        if (i + 1 < n) {
          const Box& y = b.at(comp(c.parts[static_cast<size_t>(i) + 1]));
          const int next = c.across ? y.left : y.top;
          EXPECT_LE(next, hi + 4);
          EXPECT_GE(next, c.across ? hi - 4 : hi - (hi - lo) / 5 - 4);
        }
        // Across the row: the whole box plain; where the part's ink lies in real glyphs learned.
        const int from = c.across ? x.top : x.left, to = c.across ? x.bottom : x.right;
        std::optional<PartShape> shape;
        // (three stacked parts are the first above a stacked pair)
        if (shaping == Shaping::Learned)
          shape = !c.across && n == 3 && i > 0 ? data_->shares.shape(true, 2, i - 1, c.parts[static_cast<size_t>(i)])
                                               : data_->shares.shape(!c.across, n, i, c.parts[static_cast<size_t>(i)]);
        if (shape && (shape->start > 0.05 || shape->end < 0.95)) {
          EXPECT_NEAR(from, shape->start * kBoxSize, 0.05 * kBoxSize);
          EXPECT_NEAR(to, shape->end * kBoxSize, 0.05 * kBoxSize);
        } else {
          EXPECT_EQ(from, 0);
          EXPECT_EQ(to, kBoxSize);
        }
      }
    }
  }
}

TEST_F(ConvertTest, EachEnclosureLeavesTheInnerPartOnItsOpenSide) {
  struct Case {
    std::u32string ids;
    char32_t outer, inner;
    // which sides of the inner part move in from the box: left, right, top, bottom
    bool l, r, t, b;
  };
  const Case cases[] = {
      {U"⿴囗玉", U'囗', U'玉', true, true, true, true},  {U"⿵门口", U'门', U'口', true, true, true, false},
      {U"⿶凵乂", U'凵', U'乂', true, true, false, true}, {U"⿷匚乂", U'匚', U'乂', true, false, true, true},
      {U"⿸广木", U'广', U'木', true, false, true, false}, {U"⿹勹口", U'勹', U'口', false, true, true, false},
      {U"⿺辶文", U'辶', U'文', true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.ids));
    auto b = boxes(compose(c.ids));
    const Box& o = b.at(comp(c.outer));
    const Element inner = comp(c.inner) >= 0 ? comp(c.inner) : cell(c.inner);
    const Box& i = b.at(inner);
    EXPECT_EQ(o.left, 0);
    EXPECT_EQ(o.right, kBoxSize);
    EXPECT_EQ(o.bottom, kBoxSize);
    EXPECT_EQ(i.left > 0, c.l);
    EXPECT_EQ(i.right < kBoxSize, c.r);
    EXPECT_EQ(i.top > 0, c.t);
    EXPECT_EQ(i.bottom < kBoxSize, c.b);
  }
}

TEST_F(ConvertTest, AFrameOfTwoPartsSideBySideHoldsItsPartUnderTheLeftOne) {
  // 穀, 殻, 敳: a top-right frame that is a row of two parts is drawn as that row, its left part
  // over the enclosed one; not as one block with the enclosed part in its middle.
  const std::pair<std::u32string, std::u32string> cases[] = {
      {U"⿹⿰士殳冗", U"⿰⿱士冗殳"},
      {U"⿹⿰⿱士⿱冖一殳禾", U"⿰⿱⿱士⿱冖一禾殳"},
      {U"⿹⿰山⺙豆", U"⿰⿱山豆⺙"},
  };
  for (const auto& [framed, row] : cases) {
    SCOPED_TRACE(utf8(framed));
    const Composition c = compose(framed);
    EXPECT_EQ(c.elements, compose(row).elements);
  }
  auto b = boxes(compose(U"⿹⿰士殳冗"));
  const Box& top = b.at(comp(U'士')), right = b.at(comp(U'殳'));
  const Element inner = comp(U'冗') >= 0 ? comp(U'冗') : cell(U'冗');
  const Box& i = b.at(inner);
  EXPECT_LE(i.right, right.left + (right.right - right.left) / 5) << "beside the right part";
  EXPECT_GE(i.top, top.bottom - (top.bottom - top.top) / 5) << "under the left part";
  EXPECT_EQ(right.top, 0);
  EXPECT_EQ(right.bottom, kBoxSize);
}

TEST_F(ConvertTest, AFrameBuiltOfPartsHoldsItsPartInTheBottomLeft) {
  // 岛 (strokes), 武 (一 and 弋): a top-right frame that is a group overlays its part, which stands
  // where top-right frames hold theirs (x 0 .. 0.7, y 0.4 .. 1), not inset a fifth on every side.
  for (const std::u32string ids : {U"⿹⿻⿻⿻㇆㇉丶丶山", U"⿹⿹一弋山"}) {
    SCOPED_TRACE(utf8(ids));
    const Box& i = boxes(compose(ids)).at(comp(U'山'));
    EXPECT_LE(i.left, kBoxSize / 20);
    EXPECT_NEAR(i.right, 0.7 * kBoxSize, 0.05 * kBoxSize);
    EXPECT_NEAR(i.top, 0.4 * kBoxSize, 0.05 * kBoxSize);
    EXPECT_GE(i.bottom, kBoxSize * 19 / 20);
  }
}

TEST_F(ConvertTest, OverlaidPartsBothTakeTheWholeBox) {
  auto b = boxes(compose(U"⿻工从"));
  for (char32_t p : {U'工', U'从'}) {
    const Box& x = b.at(comp(p));
    EXPECT_EQ(x.left, 0);
    EXPECT_EQ(x.right, kBoxSize);
    EXPECT_EQ(x.top, 0);
    EXPECT_EQ(x.bottom, kBoxSize);
  }
}

TEST_F(ConvertTest, NestedDescriptionsBecomeGroups) {
  const Composition c = compose(U"⿰口⿱艹日");
  EXPECT_NE(std::find(c.elements.begin(), c.elements.end(), -'('), c.elements.end());
  auto b = boxes(c);
  const Box& k = b.at(comp(U'口'));
  const Box& top = b.at(comp(U'艹'));
  const Box& bottom = b.at(comp(U'日'));
  EXPECT_LE(k.right, std::min(top.left, bottom.left) + 1);
  EXPECT_LE(bottom.top, top.bottom);
  EXPECT_GE(bottom.top, top.bottom - (top.bottom - top.top) / 5 - 4);
  EXPECT_GT(bottom.right, k.right);
}

TEST_F(ConvertTest, APartOnlyGbkHoldsIsACharacterCell) {
  // 㵆 is ⿰氵晧 in the table; the atlas has 氵 but not 晧.
  ASSERT_LT(data_->table.component(U'晧'), 0);
  const auto c = composeCharacter(U'㵆', *data_, *tables_);
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->placeholder);
  EXPECT_EQ(c->ids, U"⿰氵晧");
  auto b = boxes(*c);
  ASSERT_TRUE(b.count(cell(U'晧')));
  EXPECT_LE(b.at(comp(U'氵')).right, b.at(cell(U'晧')).left + 1);
}

TEST_F(ConvertTest, ListedPartsAreExpandedFromTheTable) {
  // A description naming a character outside GBK that the table describes in turn.
  const std::u32string_view inner = data_->table.ids(U'𩽾');
  ASSERT_FALSE(inner.empty());
  const Composition c = compose(U"⿱艹𩽾");
  EXPECT_EQ(c.ids, U"⿱艹" + std::u32string(inner));
}

TEST_F(ConvertTest, ACharacterNothingHoldsBecomesTheVisiblePlaceholder) {
  const char32_t c = 0x20006;  // no record in the table: every source describes it only as itself
  ASSERT_TRUE(data_->table.ids(c).empty());
  const auto p = composeCharacter(c, *data_, *tables_);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->placeholder);
  EXPECT_EQ(p->missing, std::vector<char32_t>{c});
  // A box, with the code point (131,078) in numerals inside it.
  EXPECT_EQ(p->elements.front(), comp(U'囗'));
  std::u32string numerals;
  for (Element e : p->elements)
    if (e < -256) numerals += std::u32string(1, utf32(toUtf8(GText(1, static_cast<Code>(e + 65536))))[0]);
  EXPECT_EQ(numerals, U"一三一〇七八");
  auto b = boxes(*p);
  EXPECT_GT(b.at(cell(U'一')).left, 0);
  EXPECT_GT(b.at(cell(U'一')).top, 0);
  EXPECT_LT(b.at(cell(U'八')).right, kBoxSize);
  EXPECT_LT(b.at(cell(U'八')).bottom, kBoxSize);
}

TEST_F(ConvertTest, BadDescriptionsAreRefusedWithTheReason) {
  struct Case {
    std::u32string text;
    std::string says;
  };
  const Case cases[] = {
      {U"⿰鱼", "需要 2 个部件，只有 1 个"},
      {U"⿳艹日", "需要 3 个部件，只有 2 个"},
      {U"⿿鱼安", "无法组字"},
      {U"⿰鱼安木", "多出的部分"},
      {U"", "没有输入"},
      {U"a", "不是汉字"},
      {U"⿰鱼😀", "无法组成"},
      {std::u32string(40, U'⿰') + std::u32string(41, U'口'), "嵌套太深"},
      // 32 levels read, but 2^5 parts in every row need more than 101 elements
      {U"⿰⿰⿰⿰⿰口口⿰口口⿰⿰口口⿰口口⿰⿰⿰口口⿰口口⿰⿰口口⿰口口⿰⿰⿰⿰口口⿰口口⿰⿰口口⿰口口⿰⿰⿰口口⿰口口⿰⿰口口⿰口口", "太复杂"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utf8(c.text));
    const ComposeAnswer a = composeIds(c.text, *data_, *tables_);
    EXPECT_FALSE(a.composition);
    EXPECT_NE(a.error.find(c.says), std::string::npos) << a.error;
  }
}

TEST_F(ConvertTest, ATableThatRefersToItselfEndsInThePlaceholder) {
  UnicodeData d;
  d.table.parse("@\t口木\n𠀀\t⿰𠀀木\n𠀁\t⿱𠀂口\n𠀂\t⿰𠀁木\n");
  for (char32_t c : {U'𠀀', U'𠀁'}) {
    const auto p = composeCharacter(c, d, *tables_);
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->placeholder);
    EXPECT_LE(p->elements.size(), static_cast<size_t>(kElementSlots));
  }
}

TEST_F(ConvertTest, CodePointsAndCharactersAskForTheSameComposition) {
  const auto byChar = composeInput(U"𩽾", *data_, *tables_);
  for (std::u32string t : {U"U+29F7E", U"u+29f7e", U"29F7E", U" 29F7E "}) {
    const auto a = composeInput(t, *data_, *tables_);
    ASSERT_TRUE(a.composition) << utf8(t) << a.error;
    EXPECT_EQ(a.composition->elements, byChar.composition->elements);
  }
}

TEST_F(ConvertTest, TheExpressionReadsBackAsItsElements) {
  for (char32_t c : {U'𩽾', U'㵆', U'䓣', char32_t(0x2A6D6), U'𠀀'}) {
    const auto comp = composeCharacter(c, *data_, *tables_);
    ASSERT_TRUE(comp);
    const GText& ex = comp->expression;
    ASSERT_GE(ex.size(), 2u);
    EXPECT_EQ(ex.front(), kMarker);
    EXPECT_EQ(ex.back(), kMarker);
    std::vector<Element> back;
    for (size_t i = 1; i + 1 < ex.size(); ++i) back.push_back(static_cast<Element>(elementOf(ex[i])));
    EXPECT_EQ(back, comp->elements);
  }
}

TEST_F(ConvertTest, LearnedSharesNarrowAThinLeftPart) {
  // 氵 takes well under half of the width in real glyphs; by stroke count it would take 3/9.
  const auto learned = boxes(compose(U"⿰氵安"));
  const double s = *data_->shares.share(false, 2, 0, U'氵');
  EXPECT_NEAR(learned.at(comp(U'氵')).right, s * kBoxSize, 0.06 * kBoxSize);
  // A wide left part is not stretched: 金 keeps a larger share than 氵.
  const auto wide = boxes(compose(U"⿰金安"));
  EXPECT_GT(wide.at(comp(U'金')).right, learned.at(comp(U'氵')).right);
}

TEST_F(ConvertTest, NotIdeographsAreNotComposed) {
  for (char32_t c : {U'a', U'é', char32_t(0x1F600), U'⿰'}) EXPECT_FALSE(composeCharacter(c, *data_, *tables_));
}

TEST_F(ConvertTest, EveryTableEntryFitsTheComposition) {
  // Every listed character composes within the grid's room, and none needs the placeholder.
  int placeholders = 0;
  for (char32_t c : data_->table.characters()) {
    const auto comp = composeCharacter(c, *data_, *tables_);
    ASSERT_TRUE(comp);
    ASSERT_LE(comp->elements.size(), static_cast<size_t>(kElementSlots));
    placeholders += comp->placeholder;
  }
  EXPECT_EQ(placeholders, 0);
}

// ---- back to Unicode ----

// ⿳ and ⿲ of more than one level, and every enclosure, as one symbol: a description read back
// from the grid names nested runs as pairs, and an enclosing part that cannot carry its own
// relation comes back as ⿴. A top-right frame of two parts side by side is drawn, and read back,
// as that row with the enclosed part under its left part; any other top-right frame built of parts
// overlays its part (⿻).
std::u32string loosely(std::u32string ids) {
  for (char32_t& c : ids)
    if (c == U'⿵' || c == U'⿶' || c == U'⿷' || c == U'⿸' || c == U'⿹' || c == U'⿺') c = U'⿴';
  return ids;
}

std::u32string nestedRuns(const IdsNode& n) {
  if (n.leaf()) return std::u32string(1, n.ch);
  if (n.op == U'⿳')
    return U"⿱" + nestedRuns(n.parts[0]) + U"⿱" + nestedRuns(n.parts[1]) + nestedRuns(n.parts[2]);
  if (n.op == U'⿹' && n.parts[0].op == U'⿰' && n.parts[0].parts.size() == 2)
    return U"⿰⿱" + nestedRuns(n.parts[0].parts[0]) + nestedRuns(n.parts[1]) + nestedRuns(n.parts[0].parts[1]);
  if (n.op == U'⿹' && !n.parts[0].leaf()) return U"⿻" + nestedRuns(n.parts[0]) + nestedRuns(n.parts[1]);
  std::u32string s(1, n.op);
  for (const IdsNode& p : n.parts) s += nestedRuns(p);
  return s;
}

TEST_F(ConvertTest, AComposedCharacterDescribesItselfFromItsGrid) {
  struct Case {
    std::vector<Element> elements;
    std::u32string ids;
  };
  const Case cases[] = {
      {{comp(U'口'), comp(U'木')}, U"⿰口木"},
      {{comp(U'艹'), comp(U'日')}, U"⿱艹日"},  // 艹 stacks by its own relation
      {{comp(U'囗'), comp(U'玉')}, U"⿴囗玉"},
      {{comp(U'辶'), comp(U'文')}, U"⿺辶文"},
      {{comp(U'广'), comp(U'木')}, U"⿸广木"},
      {{comp(U'工'), -'=', comp(U'从')}, U"⿻工从"},
      {{comp(U'口'), -'(', comp(U'艹'), comp(U'日'), -')'}, U"⿰口⿱艹日"},
      {{comp(U'口'), -'Z', -'5', comp(U'木')}, U"⿰口木"},  // a blank is no part
  };
  for (const Case& c : cases) EXPECT_EQ(describeElements(c.elements, data_->table, *tables_), c.ids) << utf8(c.ids);

  // Every 97th character of the table reads back as the description it was composed from.
  int checked = 0, differ = 0;
  const auto all = data_->table.characters();
  for (size_t i = 0; i < all.size(); i += 97) {
    const auto comp = composeCharacter(all[i], *data_, *tables_);
    ASSERT_TRUE(comp);
    const IdsParse want = parseIds(comp->ids);
    ASSERT_TRUE(want.node);
    const std::u32string got = describeElements(comp->elements, data_->table, *tables_);
    ++checked;
    if (loosely(got) != loosely(nestedRuns(*want.node))) {
      ++differ;
      ADD_FAILURE() << utf8(std::u32string(1, all[i])) << " " << utf8(comp->ids) << " read back as " << utf8(got);
      if (differ > 10) break;
    }
  }
  EXPECT_GT(checked, 500);
}

TEST_F(ConvertTest, TheReverseIndexFindsTheCharacterOfACanonicalExpression) {
  ReverseIndex index;
  for (char32_t c : {U'𩽾', U'㵆'}) {
    const auto comp = composeCharacter(c, *data_, *tables_);
    EXPECT_EQ(index.find(comp->expression, *data_, *tables_), c);
  }
  // 䓣 and 㒼 are both ⿱艹兩: the expression names the first of them.
  const auto shared = composeCharacter(U'䓣', *data_, *tables_);
  EXPECT_EQ(index.find(shared->expression, *data_, *tables_), U'㒼');
  EXPECT_EQ(composeCharacter(U'㒼', *data_, *tables_)->expression, shared->expression);
  EXPECT_GT(index.size(), 40000u);
  // A hand-made expression of the same parts is not the canonical one.
  const auto plain = composeCharacter(U'㵆', *data_, *tables_, Shaping::Plain);
  EXPECT_EQ(index.find(plain->expression, *data_, *tables_), 0u);
}

TEST_F(ConvertTest, CharactersAreFoundByTheirParts) {
  // 𩽾 is ⿰鱼安: both parts find it; 鮟 is in GBK and not listed.
  const auto both = charactersWithParts(U"鱼 安", data_->table, 1000);
  EXPECT_NE(std::find(both.begin(), both.end(), U'𩽾'), both.end());
  for (char32_t c : both) {
    const auto comp = composeCharacter(c, *data_, *tables_);
    EXPECT_NE(comp->ids.find(U'鱼'), std::u32string::npos) << utf8(std::u32string(1, c));
    EXPECT_NE(comp->ids.find(U'安'), std::u32string::npos) << utf8(std::u32string(1, c));
  }
  // A part deeper down: a character whose description names another listed character is found
  // by that character's own parts.
  bool tried = false;
  for (char32_t c : data_->table.characters()) {
    for (char32_t x : data_->table.ids(c)) {
      const std::u32string_view inner = data_->table.ids(x);
      if (x == c || inner.empty()) continue;
      for (char32_t p : inner) {
        if (isIdsCharacter(p) || data_->table.ids(c).find(p) != std::u32string_view::npos) continue;
        const auto deep = charactersWithParts(std::u32string(1, p), data_->table, 100000);
        EXPECT_NE(std::find(deep.begin(), deep.end(), c), deep.end()) << utf8(std::u32string(1, c));
        tried = true;
        break;
      }
      if (tried) break;
    }
    if (tried) break;
  }
  EXPECT_TRUE(tried);
  EXPECT_TRUE(charactersWithParts(U"", data_->table, 10).empty());
  EXPECT_EQ(charactersWithParts(U"口", data_->table, 7).size(), 7u);
}

}  // namespace
}  // namespace mh
