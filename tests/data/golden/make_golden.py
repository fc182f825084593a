#!/usr/bin/env python3
"""Writes the expected contents pages of the worked example (about.html with
the title "About us", the folder docs holding a.htm without a title and
b.txt), listing every file, in the three layouts: Shift_JIS, CR LF.

These bytes are written out by hand from the page's description, not taken
from the program. Run from this folder: python3 make_golden.py
"""

HEAD = [
    "<HTML>",
    "<HEAD>",
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=SHIFT_JIS\">",
    "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">",
    "<TITLE>Zelkat</TITLE>",
    "</HEAD>",
    "<BODY>",
]
TAIL = ["</BODY>", "</HTML>"]

ABOUT = "<a href=\"about.html\">About us</a>"
DOCS = "<a href=\"docs/\">■フォルダ(docs)</a>"
A = "<a href=\"docs/a.htm\">タイトル不明(a.htm)</a>"
B = "<a href=\"docs/b.txt\">HTML以外のファイル(b.txt)</a>"


def div(link, indent=None):
    style = "" if indent is None else f" style = \"text-indent:{indent}em\""
    return f"<div{style}>{link}</div>"


def lines_page(body):
    return "".join(line + "\r\n" for line in HEAD + body + TAIL)


pages = {
    "worked_flat.html": lines_page([div(ABOUT), div(A), div(B)]),
    "worked_indented.html": lines_page([div(ABOUT, 0), div(DOCS, 0), div(A, 2), div(B, 2)]),
    "worked_horizontal.html": "".join(line + "\r\n" for line in HEAD)
    + " ".join([ABOUT, A, B]) + "".join(line + "\r\n" for line in TAIL),
}
for name, text in pages.items():
    with open(name, "wb") as out:
        out.write(text.encode("cp932"))
