#!/usr/bin/env python3
"""Writes the sample site in sample/site: a small travel notebook whose pages
are stored in Shift_JIS, EUC-JP, ISO-2022-JP and UTF-8, with a page without a
title, a page that has only headings, and a few files that are not pages.

The generated files are checked in; run this again after changing it:
    python3 sample/make_site.py
"""
import os
import shutil
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SITE = os.path.join(HERE, "site")

# Which name each encoding is declared under in a page, and Python's codec.
CHARSETS = {
    "sjis": ("Shift_JIS", "cp932"),
    "euc": ("EUC-JP", "euc_jp"),
    "jis": ("ISO-2022-JP", "iso2022_jp"),
    "utf8": ("UTF-8", "utf-8"),
}


def page(encoding, title, body, declare=True):
    """An HTML page in `encoding`; `title` None leaves the title out."""
    charset, _ = CHARSETS[encoding]
    lines = ["<!DOCTYPE html>", "<html lang=\"ja\">", "<head>"]
    if declare:
        lines.append(f"<meta http-equiv=\"Content-Type\" content=\"text/html; charset={charset}\">")
    if title is not None:
        lines.append(f"<title>{title}</title>")
    lines.append("<link rel=\"stylesheet\" href=\"/style.css\">")
    lines += ["</head>", "<body>"] + body + ["</body>", "</html>", ""]
    return "\n".join(lines)


def write(relative, text, encoding=None):
    path = os.path.join(SITE, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = text if isinstance(text, bytes) else text.encode(CHARSETS[encoding][1] if encoding else "utf-8")
    with open(path, "wb") as out:
        out.write(data)


def tiny_png(width, height, colour):
    """A real PNG of one colour, so that the image looks like one."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\x00" + bytes(colour) * width
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height))
            + chunk(b"IEND", b""))


def main():
    shutil.rmtree(SITE, ignore_errors=True)

    write("welcome.html", page("utf8", "旅の手帖へようこそ", [
        "<h1>旅の手帖</h1>",
        "<p>季節の小さな旅と、旅先で覚えた料理の覚え書きです。</p>",
    ]), "utf8")
    write("about.txt", "旅の手帖\n\n週末に出かけた町と、そこで食べたものの記録です。\n")
    write("style.css", "body { font-family: sans-serif; margin: 2em; }\nh1 { color: #7a3b2e; }\n")

    write("kyoto/kiyomizu.html", page("sjis", "清水寺へ続く坂道", [
        "<h1>清水寺へ続く坂道</h1>",
        "<p>朝早くの二年坂は人も少なく、石畳に足音だけが響きます。</p>",
    ]), "sjis")
    write("kyoto/breakfast.htm", page("euc", None, [
        "<h2>京の朝ごはん</h2>",
        "<p>湯豆腐、だし巻き、ちりめん山椒。</p>",
    ]), "euc")
    write("kyoto/temple.png", tiny_png(4, 3, (196, 120, 72)))

    write("hokkaido/otaru.html", page("jis", "小樽運河の夕暮れ", [
        "<h1>小樽運河</h1>",
        "<p>ガス灯がともる頃、倉庫の壁が橙色に染まります。</p>",
    ]), "jis")
    write("hokkaido/memo.html", page("utf8", None, [
        "<p>次は冬に、雪あかりの路を見に行くこと。</p>",
    ]), "utf8")
    write("hokkaido/お土産.html", page("utf8", "お土産の一覧", [
        "<ul><li>ハスカップのジャム</li><li>昆布</li><li>バターサンド</li></ul>",
    ]), "utf8")

    write("recipes/jingisukan.shtml", page("sjis", None, [
        "<h1>ジンギスカン鍋</h1>",
        "<p>もやしを先に敷いて、羊肉は中央で焼きます。</p>",
    ], declare=False), "sjis")
    write("recipes/okonomiyaki.html", page("euc", "お好み焼き（広島風）", [
        "<h1>お好み焼き</h1>",
        "<p>生地は薄く、キャベツはたっぷり。</p>",
    ]), "euc")
    write("recipes/shopping-list.txt", "キャベツ 1玉\n豚バラ肉 200g\n中華麺 2玉\n")


if __name__ == "__main__":
    main()
