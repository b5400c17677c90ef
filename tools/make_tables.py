#!/usr/bin/python3
"""Writes the three tables data/zgin.txt, data/zgdata.txt and data/bhdata.txt.

All three are GBK text with CR LF line ends, in the fixed column layout the editor reads:
  zgin.txt    1 header line + 255 rows: columns 1-5 a row label, then ten fields of five
              characters (the element of the code letter, first digit, second digit 0..9);
  zgdata.txt  2 header lines + 936 records: columns 1-14 a label (number and character),
              then zgw, zgh, bhs and jg in fields of 21 characters;
  bhdata.txt  1 header line + 52 records: column 1 the stroke's formula letter, columns 2 and
              3 its width and height in stroke units (one digit each), then its name.
Columns count characters, not bytes: a Chinese character is one column.

    make_tables.py OUTDIR
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import inventory  # noqa: E402
import strokes  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
LETTERS = "abcdefghijklmnopqrstuvwxy"


def gbk_label(ch):
    """The character itself where GBK has it, else its code point."""
    try:
        ch.encode("gbk")
        return ch
    except UnicodeEncodeError:
        return f"U+{ord(ch):04X}"


def write_gbk(path, lines):
    with open(path, "wb") as f:
        for line in lines:
            f.write(line.encode("gbk") + b"\r\n")


def code_row(code):
    """zgin row and field of a code such as 'k31' or 'z15'."""
    letter, d1, d2 = code[0], int(code[1]), int(code[2])
    li = 25 if letter == "z" else LETTERS.index(letter)
    return 10 * li + (9 if d1 == 0 else d1 - 1), d2


def zgin_rows(comps):
    rows = [[0] * 10 for _ in range(255)]
    for c in comps:
        if c["code"] == "Tab":
            continue
        r, f = code_row(c["code"])
        assert rows[r][f] == 0, c["code"]
        rows[r][f] = c["num"]
    for s in range(50):
        r, f = code_row(strokes.code_of(s))
        assert rows[r][f] == 0
        rows[r][f] = 950 + s
    return rows


def zgin_lines(comps):
    lines = ["墨衡部件码表: 行 = 字母与第一位数字, 列 = 第二位数字 0..9, 值 = 部件号 (950-999 为基本笔画)"]
    for r, row in enumerate(zgin_rows(comps)):
        letter = "z" if r >= 250 else LETTERS[r // 10]
        d1 = (r % 10) + 1 if r % 10 < 9 else 0
        label = f"{letter}{d1}".ljust(5)
        fields = "".join(f"{v:5d}" if v else " " * 5 for v in row)
        lines.append((label + fields).rstrip())
    return lines


def zgdata_lines(comps):
    lines = ["墨衡部件表: 部件号与字, 宽, 高 (笔画单位), 笔画数, 结构码",
             "部件".ljust(12) + "宽".rjust(20) + "高".rjust(20) + "笔画数".rjust(18) + "结构码".rjust(18)]
    for c in comps:
        label = f"{c['num']:03d} {gbk_label(c['char'])}".ljust(14)
        assert len(label) == 14, label
        lines.append(label + "".join(f"{v:21d}" for v in (c["zgw"], c["zgh"], c["strokes"], c["jg"])))
    assert len(lines) == 2 + 936
    return lines


def bhdata_lines():
    lines = ["字宽高 基本笔画 (公式字母, 宽与高以笔画单位计)"]
    for letter, name, w, h, _ in strokes.STROKES:
        lines.append(f"{letter}{w}{h} {name}")
    lines += ["-00 (空)", "-00 (空)"]
    assert len(lines) == 1 + 52
    return lines


def main():
    out = sys.argv[1]
    comps = inventory.read(os.path.join(HERE, "components.tsv"))
    assert len(comps) == 936
    write_gbk(os.path.join(out, "zgin.txt"), zgin_lines(comps))
    write_gbk(os.path.join(out, "zgdata.txt"), zgdata_lines(comps))
    write_gbk(os.path.join(out, "bhdata.txt"), bhdata_lines())


if __name__ == "__main__":
    main()
