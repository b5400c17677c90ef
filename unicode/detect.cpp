#include "unicode/detect.h"

#include "platform/gbk.h"

#include <array>
#include <cstdint>
#include <vector>

namespace mh {
namespace {

// The hanzi met most often in running Chinese text, most frequent first. A text made of them is
// the likeliest text there is; that is all this list is for.
constexpr std::u32string_view kFrequent =
    U"的一是不了在人有我他这个们中来上大为和国地到以说时要就出会可也你对生能而子那得于着下自之年过发后作"
    U"里用道行所然家种事成方多经么去法学如都同现当没动面起看定天分还进好小部其些主样理心她本前开但因只从"
    U"想实日军者意无力它与长把机十民第公此已工使情明性知全三又关点正业外将两高间由问很最重并物手应战向头"
    U"文体政美相见被利什二等产或新己制身果加西斯月话合回特代内信表化老给世位次度门任常先海通教儿原东声提"
    U"立及比员解水名真论处走义各入几口认条平系气题活尔更别打女变四神总何电数安少报才结反受目太量再感建务"
    U"做接必场件计管期市直德资命山金指克许统区保至队形社便空决治展马科司五基眼书非则听白却界达光放强即像"
    U"难且权思王象完设式色路记南品住告类求据程北边死张该交规万取拉格望觉术领共确传师观清今切院让识候带导"
    U"争运笑飞风步改收根干造言联持组每济车亲极林服快办议往元英士证近失转夫令准布始怎呢存未远叫台单影具罗"
    U"字爱击流备兵连调深商算质团集百需价花党华城石级整府离况亚请技际约示复病息究线似官火断精满支视消越器"
    U"容照须九增研写称企八功吗包片史委乎查轻易早曾除农找装广显吧阿李标谈吃图念六引历首医局突专费号尽另周"
    U"较注语仅考落青随选列武红响虽推势参希古众构房半节土投某案黑维革划敌致陈律足态护七兴派孩验责营星够章"
    U"音跟志底站严巴例防族供效续施留讲型料终答紧黄绝奇察母京段依批群项故按河米围江织害斗双境客纪采举杀攻"
    U"父苏密低朝友诉止细愿千值仍男钱破网热助倒育属坐帝限船脸职速刻乐否刚威毛状率甚独球般普怕弹校苦创假久"
    U"错承印晚兰试股拿脑预谁益阳若哪微尼继送急血惊伤素药适波夜省初喜卫源食险待述陆习置居劳财环排福纳欢雷"
    U"警获模充负云停木游龙树疑层冷洲冲射略范竟句室异激汉村哈策演简卡罪判担州静退既衣您宗积余痛检差富灵协"
    U"角占配征修皮挥胜降阶审沉坚善妈刘读啊超免压银买皇养伊怀执副乱抗犯追帮宣佛岁航优怪香著田铁控税左右份"
    U"穿艺背阵草脚概恶块顿敢守酒岛托央户烈洋哥索胡款靠评版宝座释景顾弟登货互付伯慢欧换闻危忙核暗姐介坏讨"
    U"丽良序升监临亮露永呼味野架域沙掉括舰鱼杂误湾吉减编楚肯测败屋跑梦散温困剑渐封救贵枪缺楼县尚毫移娘朋"
    U"画班智亦耳恩短掌恐遗固席松秘谢鲁遇康虑幸均销钟诗藏赶剧票损忽巨炮旧端探湖录叶春乡附吸予礼港雨呀板庭"
    U"妇归睛饭额含顺输摇招婚脱补谓督毒油疗旅泽材灭逐莫笔亡鲜词圣择寻厂睡博勒烟授诺伦岸奥唐卖俄炸载洛健堂"
    U"旁宫喝借君禁阴园谋宋避抓荣姑孙逃牙束跳顶玉镇雪午练迫爷篇肉嘴馆遍凡础洞卷坦牛宁纸诸训私庄祖丝翻暴森"
    U"塔默握戏隐熟骨访弱蒙歌店鬼软典欲萨伙遭盘爸扩盖弄雄稳忘亿刺拥徒姆杨齐赛趣曲刀床迎冰虚玩析窗醒妻透购"
    U"替塞努休虎扬途侵刑绿兄迅套贸毕唯谷轮库迹尤竞街促延震弃甲伟麻川申缓潜闪售灯针哲络抵朱埃抱鼓植纯夏忍"
    U"页杰筑折郑贝尊吴秀混臣雅振染盛怒舞圆搞狂措姓残秋培迷诚宽宇猛摆梅毁伸摩盟末乃悲拍丁赵侧";

// Prices in half bits.
constexpr int kAscii = 8;            // a printable ASCII character, a tab or a line end
constexpr int kControl = 36;         // any other control character
constexpr int kStray = 48;           // a byte that is no character of the reading
constexpr int kFrequentHanzi = 14;
constexpr int kLevel1 = 19;          // the rest of GBK level 1, the common hanzi
constexpr int kLevel2 = 24;
constexpr int kRareHanzi = 28;       // GBK's extensions, CJK extension A and beyond
constexpr int kPunctuation = 15;     // Chinese and general punctuation
constexpr int kFullwidth = 18;
constexpr int kSymbol = 24;
constexpr int kUserDefined = 40;     // user-defined codes, private use, no character
constexpr int kBesideAsciiLetter = 3;  // a hanzi glued to a Latin letter

// What a character is, for the prices its neighbours change.
enum class Kind : std::uint8_t { AsciiLetter, Ascii, Hanzi, Latin1Letter, LatinExtended, Greek, Cyrillic, Script, Other };

struct Token {
  Kind kind;
  int price;
  char32_t block = 0;  // for Kind::Script, the 128-character block it belongs to
};

// The price of each GBK double-byte code, and whether it is a hanzi.
struct GbkPrices {
  std::vector<std::uint8_t> price = std::vector<std::uint8_t>(65536, kUserDefined);
  std::vector<bool> hanzi = std::vector<bool>(65536, false);
};

const GbkPrices& gbkPrices() {
  static const GbkPrices p = [] {
    GbkPrices g;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const auto code = static_cast<Code>(lead * 256 + trail);
        const char32_t u = toUnicode(code);
        int price = kUserDefined;
        bool hanzi = false;
        if (u == 0xFFFD || (u >= 0xE000 && u <= 0xF8FF)) {
          price = kUserDefined;
        } else if (lead >= 0xB0 && lead <= 0xD7 && trail >= 0xA1) {
          price = kLevel1, hanzi = true;
        } else if (lead >= 0xD8 && lead <= 0xF7 && trail >= 0xA1) {
          price = kLevel2, hanzi = true;
        } else if (lead == 0xA1 || (lead == 0xA3 && trail >= 0xA1)) {
          price = lead == 0xA1 ? kPunctuation : kFullwidth;
        } else if (lead >= 0xA2 && lead <= 0xA9) {
          price = kSymbol;
        } else {
          price = kRareHanzi, hanzi = u >= 0x3400;
        }
        g.price[code] = static_cast<std::uint8_t>(price);
        g.hanzi[code] = hanzi;
      }
    }
    for (char32_t c : kFrequent)
      if (const Code code = codeOf(c)) g.price[code] = kFrequentHanzi;
    return g;
  }();
  return p;
}

Token asciiToken(unsigned char b) {
  const bool letter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
  if (letter) return {Kind::AsciiLetter, kAscii};
  if (b >= 0x20 && b < 0x7F) return {Kind::Ascii, kAscii};
  if (b == '\t' || b == '\r' || b == '\n' || b == '\f') return {Kind::Ascii, kAscii};
  return {Kind::Other, kControl};
}

// A Unicode character of the UTF-8 reading.
Token unicodeToken(char32_t u) {
  if (u < 0x80) return asciiToken(static_cast<unsigned char>(u));
  if (u < 0xA0) return {Kind::Other, kControl};
  if (u < 0xC0 || u == 0xD7 || u == 0xF7) return {Kind::Other, kSymbol};
  if (u < 0x100) return {Kind::Latin1Letter, 26};
  if (u < 0x180) return {Kind::LatinExtended, 30};
  if (u < 0x300) return {Kind::Other, 32};  // Latin extended B, IPA, spacing modifiers
  if (u < 0x370) return {Kind::Other, 36};  // combining marks
  // The letters of modern Greek and Russian run in words; the rest of their blocks is rare.
  if (u >= 0x386 && u < 0x3D0) return {Kind::Greek, 28};
  if (u >= 0x400 && u < 0x460) return {Kind::Cyrillic, 28};
  if (u < 0x500) return {Kind::Other, 32};
  if (u < 0x800) return {Kind::Script, 32, u >> 7};
  if (u < 0x2000) return {Kind::Script, 28, u >> 7};
  if (u < 0x2070) return {Kind::Other, kPunctuation};
  if (u < 0x2E80) return {Kind::Other, kSymbol};
  if (u < 0x3000) return {Kind::Other, kRareHanzi};  // radicals, description characters
  if (u < 0x3040) return {Kind::Other, kPunctuation};
  if (u < 0x3100) return {Kind::Script, 20, 0x3040 >> 7};  // kana
  if (u < 0x3400) return {Kind::Other, kSymbol};
  if (u < 0xA000) {
    if (const Code g = codeOf(u); isDoubleByte(g)) return {Kind::Hanzi, gbkPrices().price[g]};
    return {Kind::Hanzi, kRareHanzi};
  }
  if (u >= 0xAC00 && u < 0xD7B0) return {Kind::Script, 20, 0xAC00 >> 7};  // hangul
  if (u >= 0xE000 && u < 0xF900) return {Kind::Other, kUserDefined};
  if (u >= 0xF900 && u < 0xFB00) return {Kind::Hanzi, kRareHanzi};
  if (u >= 0xFF01 && u < 0xFF5F) return {Kind::Other, kFullwidth};
  if (u >= 0xFFF0 && u < 0x10000) return {Kind::Other, kUserDefined};
  if (u >= 0x20000 && u < 0x40000) return {Kind::Hanzi, kRareHanzi};
  if (u >= 0x1F300 && u < 0x1FB00) return {Kind::Other, kSymbol};  // emoji
  return {Kind::Other, 32};
}

// The prices that depend on the neighbours: an accented Latin letter beside ASCII letters is
// ordinary European text, alone it is unusual; Greek, Cyrillic and other scripts run in words;
// a hanzi glued to a Latin letter is less usual than one among hanzi.
int total(const std::vector<Token>& t) {
  int sum = 0;
  const size_t n = t.size();
  for (size_t i = 0; i < n; ++i) {
    const Token& x = t[i];
    const Token* prev = i > 0 ? &t[i - 1] : nullptr;
    const Token* next = i + 1 < n ? &t[i + 1] : nullptr;
    auto beside = [&](auto pred) { return (prev && pred(*prev)) || (next && pred(*next)); };
    auto asciiLetter = [](const Token& y) { return y.kind == Kind::AsciiLetter; };
    int price = x.price;
    switch (x.kind) {
      case Kind::Latin1Letter:
        if (beside(asciiLetter)) price = 14;
        break;
      case Kind::LatinExtended:
        if (beside(asciiLetter)) price = 18;
        break;
      case Kind::Greek:
      case Kind::Cyrillic:
        if (beside([&](const Token& y) { return y.kind == x.kind; })) price = 18;
        break;
      case Kind::Script:
        if (beside([&](const Token& y) { return y.kind == Kind::Script && y.block == x.block; })) price -= 8;
        break;
      case Kind::Hanzi:
        if (beside(asciiLetter)) price += kBesideAsciiLetter;
        break;
      default:
        break;
    }
    sum += price;
  }
  return sum;
}

// GB18030's four-byte form at i.
bool fourByte(std::string_view s, size_t i) {
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  return i + 3 < s.size() && isLeadByte(at(0)) && at(1) >= 0x30 && at(1) <= 0x39 && isLeadByte(at(2)) &&
         at(3) >= 0x30 && at(3) <= 0x39;
}

int gbkReading(std::string_view s) {
  const GbkPrices& p = gbkPrices();
  std::vector<Token> t;
  t.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      t.push_back(asciiToken(b));
      ++i;
    } else if (isLeadByte(b) && i + 1 < s.size() && isTrailByte(static_cast<unsigned char>(s[i + 1]))) {
      const auto code = static_cast<Code>(b * 256 + static_cast<unsigned char>(s[i + 1]));
      t.push_back({p.hanzi[code] ? Kind::Hanzi : Kind::Other, p.price[code]});
      i += 2;
    } else if (fourByte(s, i)) {
      t.push_back({Kind::Other, kRareHanzi + 4});
      i += 4;
    } else {
      t.push_back({Kind::Other, kStray});
      ++i;
    }
  }
  return total(t);
}

int utf8Reading(std::string_view s) {
  std::vector<Token> t;
  t.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int more = 0;
    char32_t cp = 0;
    if (b < 0x80) more = 0, cp = b;
    else if (b >= 0xC2 && b <= 0xDF) more = 1, cp = b & 0x1F;
    else if (b >= 0xE0 && b <= 0xEF) more = 2, cp = b & 0x0F;
    else if (b >= 0xF0 && b <= 0xF4) more = 3, cp = b & 0x07;
    else more = -1;
    bool ok = more >= 0 && i + static_cast<size_t>(more) < s.size();
    for (int k = 1; ok && k <= more; ++k) {
      const auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      t.push_back({Kind::Other, kStray});
      ++i;
      continue;
    }
    t.push_back(unicodeToken(cp));
    i += static_cast<size_t>(more) + 1;
  }
  return total(t);
}

}  // namespace

ReadingCost readingCost(std::string_view bytes, size_t limit) {
  if (bytes.size() > limit) {
    // Cut before a byte that starts a character in both readings, when one is near.
    size_t cut = limit;
    while (cut > limit - 16 && cut > 0 && static_cast<unsigned char>(bytes[cut]) >= 0x80) --cut;
    bytes = bytes.substr(0, cut);
  }
  return {gbkReading(bytes) / 2.0, utf8Reading(bytes) / 2.0};
}

bool plausiblyUtf8(std::string_view bytes) {
  const ReadingCost c = readingCost(bytes);
  return c.utf8 < c.gbk;
}

}  // namespace mh
