"""The component inventory table (tools/components.tsv): reading, writing and input codes.

Input codes. A code is a letter and two digits.
  - The letter is the initial of the component's pinyin reading (the reading of the character
    it depicts; a radical form is read as its radical). zh, ch and sh, which have no letter of
    their own, take v, i and u (zh -> v, ch -> i, sh -> u); syllables without an initial take
    their first vowel (a, e, o). z also takes v, since the z row holds the basic strokes.
  - The first digit is the stroke count, 0 for ten strokes or more.
  - The second digit counts the components of the same letter and stroke count in order of
    frequency, keyboard order: 1, 2, ..., 9, 0.
  - When the ten places of a letter and stroke count are taken, the component moves on to the
    next stroke count of the same letter that has a free place (..., 9, 0, 1, ...).
  - When every place of a letter is taken, the component goes to the letter o, which no
    component needs otherwise (readings that begin with o are rare).
  - Component 0 has no code: the code table cannot hold element 0, so it is typed with Tab.
  - The letter z, with first digits 1..5, gives the fifty basic strokes (see strokes.py).
"""

DIGIT_ORDER = [1, 2, 3, 4, 5, 6, 7, 8, 9, 0]
COLUMNS = ["num", "char", "codepoint", "strokes", "jg", "zgw", "zgh", "code", "reading", "font",
           "count"]


def assign_codes(comps):
    taken = set()
    for c in comps:
        if c["num"] == 0:
            c["code"] = "Tab"
            continue
        letter = c["letter"]
        first = c["strokes"] if c["strokes"] <= 9 else 0
        start = DIGIT_ORDER.index(first)
        code = None
        for step in range(10):
            d1 = DIGIT_ORDER[(start + step) % 10]
            for d2 in DIGIT_ORDER:
                cand = f"{letter}{d1}{d2}"
                if cand not in taken:
                    code = cand
                    break
            if code:
                break
        if code is None and letter != "o":
            for d1 in DIGIT_ORDER:
                for d2 in DIGIT_ORDER:
                    if code is None and f"o{d1}{d2}" not in taken:
                        code = f"o{d1}{d2}"
        if code is None:
            raise SystemExit(f"letter {letter} is full")
        taken.add(code)
        c["code"] = code


def write(path, comps, total, covered, skipped):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("# The component inventory: components 0..935 in rank order.\n")
        f.write("# Written by select_components.py; read by the data generators.\n")
        f.write("# num: component number (element, atlas cell); char: the character it depicts;\n")
        f.write("# strokes: stroke count (weight, bhs); jg: structure code (default relation);\n")
        f.write("# zgw, zgh: width and height in stroke units; code: input code (letter, two\n")
        f.write("# digits); reading: pinyin the letter is taken from; font: font it is drawn\n")
        f.write("# from; count: occurrences in the decomposition table.\n")
        f.write(f"# Occurrences of drawable parts in the table: {total}; covered by these "
                f"components: {covered} ({covered / total:.4f}).\n")
        for ch, n, why in skipped:
            f.write(f"# skipped: {ch} U+{ord(ch):04X} ({n} occurrences): {why}\n")
        f.write("\t".join(COLUMNS) + "\n")
        for c in comps:
            row = [str(c["num"]), c["ch"], f"U+{ord(c['ch']):04X}", str(c["strokes"]),
                   str(c["jg"]), str(c["zgw"]), str(c["zgh"]), c["code"], c["reading"],
                   c["font"], str(c["count"])]
            f.write("\t".join(row) + "\n")


def read(path):
    comps = []
    header = None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if not line or line.startswith("#"):
            continue
        fields = line.split("\t")
        if header is None:
            header = fields
            continue
        c = dict(zip(header, fields))
        for k in ("num", "strokes", "jg", "zgw", "zgh", "count"):
            c[k] = int(c[k])
        comps.append(c)
    for i, c in enumerate(comps):
        if c["num"] != i:
            raise SystemExit(f"{path}: component {i} out of order")
    return comps
