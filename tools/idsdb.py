"""The ideographic descriptions of the npm package `@mandel59/idsdb` (SQLite), resolved into
descriptions whose parts the editor can draw.

The package's `idsdecompose.db` holds, in table `tempids`, one or more descriptions per
character and per source (G China, T Taiwan, H Hong Kong, M Macao, J Japan, K Korea, P North
Korea, V Vietnam, U UTC, S SAT, B United Kingdom, UCS2003 the description printed in ISO 10646
of 2003, X alternatives, Z variants), written as tokens separated by blanks: description
characters, characters, and names of unencoded parts (`{12}`, `&CDP-8B7C;`).

A description is used when every part resolves to something the editor draws: a held part
(an atlas component or a GBK character), a radical or stroke form replaced by the held part
that looks like it (FORMS), or a character that has a description of its own (kept as a
reference, written once). Candidates are tried source by source in PREFERENCE order, first
without approximations, then allowing them: 〾 "a variant of" and "&s-X-Y;" (X less Y) taken as
their base part, ⿼ ⿽ drawn as ⿻.
"""
import os
import sqlite3
import unicodedata

import decomp

HERE = os.path.dirname(os.path.abspath(__file__))
IDSDB_DIR = os.path.join(HERE, "npm", "node_modules", "@mandel59", "idsdb")
IDSDB_VERSION = "1.7.0"

# The simplified forms of China first: the editor writes simplified Chinese, and the G source
# describes the form a reader of it expects. Then the traditional forms (T, H, M), then Japan,
# Korea, Vietnam, and the sources that describe a character only where no region does.
PREFERENCE = ["G", "T", "H", "M", "J", "K", "P", "V", "U", "S", "B", "UCS2003", "X", "Z"]

# The blocks of CJK Unified Ideographs and CJK Compatibility Ideographs, as assigned in Unicode
# 17.0 (the editor's own table is unicode/ids.cpp; the test IdeographBlocksMatchTheGenerator
# compares them).
BLOCKS = [
    ("URO", 0x4E00, 0x9FFF), ("A", 0x3400, 0x4DBF), ("B", 0x20000, 0x2A6DF),
    ("C", 0x2A700, 0x2B73F), ("D", 0x2B740, 0x2B81D), ("E", 0x2B820, 0x2CEAD),
    ("F", 0x2CEB0, 0x2EBE0), ("I", 0x2EBF0, 0x2EE5D), ("G", 0x30000, 0x3134A),
    ("H", 0x31350, 0x323AF), ("J", 0x323B0, 0x33479),
    ("Compatibility", 0xF900, 0xFA6D), ("Compatibility", 0xFA70, 0xFAD9),
    ("Compatibility Supplement", 0x2F800, 0x2FA1D),
]

# Radical and stroke forms that neither the atlas nor GBK holds, and the held part (or a
# description of held parts) drawn for each: the same shape, or the character the form is
# written in.
FORMS = {
    "⺼": "月", "⺝": "月", "⺆": "冂", "⺌": "⺍", "⺗": "小", "⺄": "乙", "⺻": "肀",
    "⺀": "冫", "⺅": "亻", "⺉": "刂", "⺋": "卩", "⺏": "尢", "⺐": "尢", "⺑": "尢", "⺒": "巳",
    "⺓": "幺", "⺔": "彑", "⺖": "忄", "⺘": "扌", "⺙": "攵", "⺛": "旡", "⺞": "歺", "⺟": "母",
    "⺠": "民", "⺡": "氵", "⺢": "氺", "⺣": "灬", "⺤": "爫", "⺥": "爫", "⺦": "丬", "⺧": "牜",
    "⺨": "犭", "⺩": "王", "⺪": "疋", "⺫": "罒", "⺬": "示", "⺭": "礻", "⺮": "⺮", "⺯": "糸",
    "⺰": "纟", "⺱": "罒", "⺲": "罒", "⺳": "罒", "⺴": "罒", "⺵": "罒", "⺶": "⺶", "⺷": "羊",
    "⺸": "羊", "⺹": "耂", "⺺": "聿", "⺽": "臼", "⺾": "艹", "⺿": "艹", "⻀": "艹", "⻁": "虎",
    "⻂": "衤", "⻃": "覀", "⻄": "西", "⻅": "见", "⻆": "角", "⻇": "角", "⻈": "讠", "⻉": "贝",
    "⻊": "⻊", "⻋": "车", "⻌": "辶", "⻍": "辶", "⻎": "辶", "⻏": "阝", "⻐": "钅", "⻑": "長",
    "⻒": "镸", "⻓": "长", "⻔": "门", "⻕": "龰", "⻖": "阝", "⻗": "雨", "⻘": "青", "⻙": "韦",
    "⻚": "页", "⻛": "风", "⻜": "飞", "⻝": "食", "⻞": "食", "⻟": "饣", "⻠": "饣", "⻡": "首",
    "⻢": "马", "⻣": "骨", "⻤": "鬼", "⻥": "鱼", "⻦": "鸟", "⻧": "卤", "⻨": "麦", "⻩": "黄",
    "⻪": "黾", "⻫": "斉", "⻬": "齐", "⻭": "歯", "⻮": "齿", "⻯": "竜", "⻰": "龙", "⻱": "龜",
    "⻲": "亀", "⻳": "龟", "⺁": "厂", "⺂": "乛", "⺃": "乚", "⺇": "几", "⺈": "⺈", "⺊": "⺊",
    "⺍": "⺍", "⺎": "兀", "⺕": "彐", "⺚": "攵", "⺜": "日",
    # CJK strokes
    "㇀": "㇀", "㇁": "亅", "㇂": "乀", "㇃": "乛", "㇄": "乚", "㇅": "𠃍", "㇆": "㇆", "㇇": "㇇",
    "㇈": "乙", "㇉": "㇉", "㇊": "㇉", "㇋": "乙", "㇌": "阝", "㇍": "乛", "㇎": "乙", "㇏": "乀",
    "㇐": "一", "㇑": "丨", "㇒": "丿", "㇓": "丿", "㇔": "丶", "㇕": "𠃍", "㇖": "乛", "㇗": "𠃊",
    "㇘": "乚", "㇙": "𠄌", "㇚": "亅", "㇛": "𡿨", "㇜": "𠃋", "㇝": "乀", "㇞": "𠃑", "㇟": "乚",
    "㇠": "乙", "㇡": "㇉", "㇢": "乀", "㇣": "〇",
    # Stroke-shaped ideographs that have no description of their own
    "𠃍": "㇕", "𠃊": "㇗", "𠃌": "㇆", "𠄎": "㇉", "𠃑": "㇉", "𠄌": "㇗", "𠃋": "㇗",
    # Forms a character is written in as a part: the dotless jade on the left, the top of 學
    # (臼 with crossed strokes inside), 彐 open to the left
    "𤣩": "王", "𦥑": "臼", "𫜹": "彐",
    # Unencoded parts the source numbers (as BabelStone's IDS.TXT names them), drawn as the held
    # part or description of the same shape, looked at beside characters that hold them:
    "{50}": "コ",          # top right of 叚
    "{43}": "彐",          # the middle of 争 and 事, which 亅 crosses
    "{49}": "⿰丨丿",       # left of 帅
    "{67}": "口",          # middle of 髙
    "{88}": "亼",          # top of 今 and 令
    "{95}": "户",          # the top-left enclosure of 倉
    "{96}": "户",          # a top-left enclosure like 戸
    "{86}": "⿲丶丶丶",     # the three dots of 州
    "{1}": "灬",           # bottom of 焉
    "{7}": "叀",           # top of 專 and 惠
    "{11}": "氺",          # bottom of 录, the ticks of 兆
    "{25}": "𧘇",          # bottom of 丧
    "{70}": "业",          # inside of 虛
    "{114}": "⿱土儿",      # top of 坴 and 夌
    "{36}": "⿱百冖",       # top of 憂
    "{38}": "⿱士冖",       # top of 橐 and 櫜
    "{9}": "亇",           # the mark on the right of Vietnamese characters such as 𩵜
    "{41}": "彐",          # top of 寻
    "{42}": "彐",          # top of 录
}
# Used only where nothing better is found: surrounded from the right or the lower right (⿼ ⿽)
# drawn as overlaid (⿻), both parts taking the whole box.
LOOSE_OPS = {"⿼": "⿻", "⿽": "⿻"}

# This project's own descriptions of characters that every source describes only as themselves,
# read from the reference glyph: U+20000 is 一 above a bar that the stroke ㇗ runs down from.
OWN = {"𠀀": "⿳一一㇗"}

ARITY = dict(decomp.ARITY)
VARIANT = "〾"  # "a variant of" the part that follows


def gbk_cell(ch):
    """Whether the editor draws ch as a GBK character cell: a double-byte GBK code outside
    A180..A8FE, whose codes an expression reads as components (so ？, the source's mark of an
    unrepresentable part, is none)."""
    try:
        b = ch.encode("gbk")
    except UnicodeEncodeError:
        return False
    return len(b) == 2 and not (0xA180 <= (b[0] << 8 | b[1]) <= 0xA8FE)


def is_ideograph(ch):
    cp = ord(ch)
    return any(a <= cp <= b for _, a, b in BLOCKS)


def block_of(cp):
    for name, a, b in BLOCKS:
        if a <= cp <= b:
            return name
    return None


def read_descriptions(idsdb_dir=IDSDB_DIR):
    """{character: [(source, [tokens])]} in the database's order."""
    path = os.path.join(idsdb_dir, "idsdecompose.db")
    if not os.path.isfile(path):
        raise FileNotFoundError(path)
    con = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    table = {}
    for ucs, source, tokens in con.execute("SELECT UCS, source, IDS_tokens FROM tempids ORDER BY rowid"):
        table.setdefault(ucs, []).append((source, tokens.split()))
    con.close()
    return table


def ranked(candidates):
    """The candidates in order of preference of their sources, each description once."""
    order = {s: i for i, s in enumerate(PREFERENCE)}
    seen = set()
    out = []
    for source, tokens in sorted(candidates, key=lambda c: order.get(c[0], len(PREFERENCE))):
        key = " ".join(tokens)
        if key not in seen:
            seen.add(key)
            out.append((source, tokens))
    return out


class Resolver:
    """Descriptions for characters from the database.

    held(ch): drawn as it stands. listed(ch): has a description of its own in the table being
    made (so a part may refer to it); the resolver itself answers for characters of the
    database that it resolves (resolve()).
    """

    def __init__(self, descriptions, held, listed):
        self.desc = descriptions
        self.held = held
        self.listed = listed
        self.memo = {}
        self.source = {}  # character -> source of the description chosen

    def resolve(self, ch):
        """The description of ch with every part held or listed, or None."""
        if ch in self.memo:
            return self.memo[ch]
        self.memo[ch] = None  # a cycle resolves to nothing
        found = None
        for loose in (False, True):
            for source, tokens in ranked(self.desc.get(ch, [])):
                ids = self._tree(tokens, ch, loose)
                if ids is not None and ids != ch:
                    found = ids
                    self.source[ch] = source
                    break
            if found:
                break
        if found is None and ch in OWN:
            found = OWN[ch]
            self.source[ch] = "own"
        self.memo[ch] = found
        return found

    def _tree(self, tokens, ch, loose):
        pos = [0]

        def node():
            if pos[0] >= len(tokens):
                return None
            t = tokens[pos[0]]
            pos[0] += 1
            if t in ARITY:
                parts = []
                for _ in range(ARITY[t]):
                    p = node()
                    if p is None:
                        return None
                    parts.append(p)
                return t + "".join(parts)
            if loose and t in LOOSE_OPS:
                a = node()
                b = node() if a is not None else None
                return None if b is None else LOOSE_OPS[t] + a + b
            if loose and t.startswith("&s-") and t.endswith(";"):
                # "&s-X-Y;": X with its stroke or part Y taken away, drawn as X.
                base = t[3:-1].rsplit("-", 1)[0]
                return self.part(base, ch) if base else None
            if t == VARIANT:
                if not loose:
                    return None
                return node()
            return self.part(t, ch)

        ids = node()
        if ids is None or pos[0] != len(tokens):
            return None
        return ids

    def part(self, t, whole):
        """A part as written in a description: itself when held or listed, its held form, or
        its own description inlined."""
        if t == whole:
            return None
        if len(t) == 1 and self.held(t):
            return t
        if len(t) == 1 and (self.listed(t) or (is_ideograph(t) and self.resolve(t) is not None)):
            return t
        if t in FORMS and all(c in ARITY or self.held(c) for c in FORMS[t]):
            return FORMS[t]
        # An unencoded part, or a character outside the blocks: its own description, inlined.
        if t in self.desc:
            return self.resolve(t)
        return None


def compatibility_equivalent(ch):
    """The unified ideograph a compatibility ideograph stands for, or None."""
    d = unicodedata.normalize("NFD", ch)
    return d if len(d) == 1 and d != ch else None
