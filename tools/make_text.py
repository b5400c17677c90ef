#!/usr/bin/python3
"""Writes data/gbhz.txt and data/samples/*.txt from their UTF-8 sources in tools/text/.

Both become GBK text with CR LF after every line. The sample sources use a small notation for
what a keyboard cannot type directly:
  ◆          the marker byte 0xFF (size marker ◆0..◆9, font marker ◆A..◆D, or the opening and
             closing marker of a composed character);
  【氵】      inside a composed character: the component that depicts 氵, written as its
             element character (lead byte 0xA8 - (n + 1) div 125, trail 0xFE - (n + 1) mod 125);
  【#12】     the same for component 12, by number.
Every other character is written as itself. The converter refuses a composed character that
the editor would read differently from what the source means: one that starts like a size or
font marker, holds a literal character of the component code rows A1..A8, or has more than
101 elements.

    make_text.py OUTDIR
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import inventory  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MARK = "◆"


def component_bytes(n):
    return bytes([0xA8 - (n + 1) // 125, 0xFE - (n + 1) % 125])


def encode_composed(body, by_char, where):
    out = b""
    elements = 0
    first = True
    for m in re.finditer(r"【(#\d+|[^】]+)】|(.)", body, re.S):
        if m.group(1):
            ref = m.group(1)
            if ref.startswith("#"):
                n = int(ref[1:])
            elif ref in by_char:
                n = by_char[ref]
            else:
                raise SystemExit(f"{where}: no component {ref}")
            assert 0 <= n <= 935, where
            b = component_bytes(n)
        else:
            ch = m.group(2)
            b = ch.encode("gbk")
            if first and ch in "0123456789ABCD":
                raise SystemExit(f"{where}: a composed character cannot begin with {ch}")
            if len(b) == 2 and 0xA180 <= (b[0] << 8 | b[1]) <= 0xA8FE:
                raise SystemExit(f"{where}: {ch} would read as a component")
            if len(b) == 1 and b[0] > 0x80:
                raise SystemExit(f"{where}: single byte {b[0]:#x} in a composed character")
        first = False
        out += b
        elements += 1
    if elements > 101:
        raise SystemExit(f"{where}: {elements} elements")
    return out


def encode_line(line, by_char, where):
    out = b""
    i = 0
    while i < len(line):
        ch = line[i]
        if ch != MARK:
            out += ch.encode("gbk")
            i += 1
            continue
        nxt = line[i + 1] if i + 1 < len(line) else ""
        if nxt and nxt in "0123456789ABCD":
            out += b"\xff" + nxt.encode("ascii")
            i += 2
            continue
        close = line.find(MARK, i + 1)
        if close < 0:
            raise SystemExit(f"{where}: composed character not closed")
        out += b"\xff" + encode_composed(line[i + 1:close], by_char, where) + b"\xff"
        i = close + 1
    return out


# The instructions panel shows about 25 Chinese characters (50 single-byte columns) per line.
GBHZ_WIDTH = 50


def convert(src, dst, by_char, samples):
    with open(src, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    with open(dst, "wb") as f:
        for k, line in enumerate(lines, 1):
            where = f"{os.path.basename(src)}:{k}"
            if not samples and len(line.encode("gbk")) > GBHZ_WIDTH:
                raise SystemExit(f"{where}: wider than {GBHZ_WIDTH} columns")
            f.write((encode_line(line, by_char, where) if samples else line.encode("gbk"))
                    + b"\r\n")


def main():
    out = sys.argv[1]
    comps = inventory.read(os.path.join(HERE, "components.tsv"))
    by_char = {c["char"]: c["num"] for c in comps}
    convert(os.path.join(HERE, "text", "gbhz.txt"), os.path.join(out, "gbhz.txt"), by_char, False)
    src_dir = os.path.join(HERE, "text", "samples")
    os.makedirs(os.path.join(out, "samples"), exist_ok=True)
    for name in sorted(os.listdir(src_dir)):
        if name.endswith(".txt"):
            convert(os.path.join(src_dir, name), os.path.join(out, "samples", name), by_char, True)


if __name__ == "__main__":
    main()
