#!/usr/bin/env python3
"""Generates a synthetic folder tree for the benchmark, deterministically.

    bench/make_tree.py SIZE [OUT_DIR]

SIZE is the number of entries (files and folders below the tree's root):
10k, 100k, 1m or a plain number. The tree goes to OUT_DIR/tree-SIZE (default
OUT_DIR: /tmp/zelkat-bench) and is reused when its stamp file
OUT_DIR/tree-SIZE.stamp says it was made by this generator with the same
settings. The path of the tree is printed on stdout.

What a tree holds: folders nested a few levels deep with a realistic fan-out
(and a few large folders), names in Japanese and English with spaces, &, #,
%, parentheses and apostrophes; about 30% of the files are HTML pages
(.html, .htm, .shtml) of 1 to 40 KB declaring Shift_JIS, EUC-JP, UTF-8 or
ISO-2022-JP and encoded in it, most with a title in the first lines, some
with the title only in a heading, some with no title at all, a few without a
charset declaration, some with CR LF line ends; the rest are small other
files (.txt, .jpg, .css, .pdf, ...).

Speed: page bodies are slices of filler text encoded once per charset, and
titles come from a pool encoded once, so a file costs one write.
"""

import bisect
import os
import random
import shutil
import sys

GENERATOR_VERSION = 3
SEED = 20090401

CHARSETS = [
    # (declared name, Python codec)
    ("Shift_JIS", "cp932"),
    ("EUC-JP", "euc_jp"),
    ("UTF-8", "utf-8"),
    ("ISO-2022-JP", "iso2022_jp"),
]

JA_WORDS = [
    "資料", "議事録", "写真", "お知らせ", "製品紹介", "会社概要", "採用情報", "日記", "旅行記",
    "京都", "東京", "北海道", "新着情報", "ダウンロード", "リンク集", "掲示板", "過去ログ",
    "プロフィール", "サイトマップ", "料理", "レシピ", "音楽", "映画", "読書感想文", "実験",
    "報告書", "会議", "予定表", "トップページ", "索引", "年表", "地図", "よくある質問",
    "ｶﾀｶﾅ", "第一章", "第二章", "目次", "表紙", "あとがき", "夏休み", "運動会", "文化祭",
]
EN_WORDS = [
    "index", "about", "news", "photos", "archive", "docs", "readme", "report", "minutes",
    "products", "contact", "links", "diary", "travel", "recipes", "music", "faq", "help",
    "old", "new", "draft", "final", "backup", "misc", "img", "css", "js", "data", "2009",
    "2010", "v1", "v2", "summer", "winter", "Tokyo", "Osaka", "Q&A", "R&D", "50%",
    "#1", "#2", "it's", "Tom's", "(copy)", "(1)", "(2)", "[old]", "A & B",
]
SEPARATORS = [" ", "_", "-", "", " - ", "・", " & ", "　"]

PAGE_EXTENSIONS = [".html"] * 6 + [".htm"] * 3 + [".shtml"]
OTHER_EXTENSIONS = [".txt", ".jpg", ".jpg", ".jpg", ".png", ".gif", ".css", ".pdf", ".js",
                    ".zip", ".doc", ".csv", ".jpg", ".jpg", ".txt", ".png", ".css",
                    ".pdf", ".mp3", ".HTML", ".Htm"]  # upper case: not pages

TITLE_WORDS_JA = [
    "ようこそ", "私のホームページ", "会社概要", "新製品のご案内", "お問い合わせ", "旅行記",
    "実験ノート", "第3回 定例会議 議事録", "夏休みの思い出", "株式会社サンプル", "リンク集",
    "更新履歴", "①はじめに", "～準備中～", "髙橋さんの日記", "ﾊﾝｶｸ ﾀｲﾄﾙ", "表計算の使い方",
]
TITLE_WORDS_EN = [
    "Welcome", "My Home Page", "About us", "Products", "News &amp; Events", "Q&amp;A",
    "Tom's diary", "Photos (2009)", "100% pure", "Issue #42", "Links", "Draft",
]

FILLER_JA = (
    "この文書はベンチマーク用に作られた見本の文章です。実際の内容には意味がありません。"
    "東京都千代田区の会議室で、第三回の定例会議が開かれました。出席者は十二名でした。"
    "新しい製品の発売は来年の春を予定しています。詳しくはお問い合わせください。"
    "夏休みには家族で京都へ旅行に行きました。金閣寺と清水寺を見学しました。"
    "表の中の数値は概算です。正確な値は報告書の付録を参照してください。"
)
FILLER_EN = (
    "The quick brown fox jumps over the lazy dog. Lorem ipsum dolor sit amet, "
    "consectetur adipiscing elit. Sample text for a synthetic page; it means nothing. "
)


def parse_size(text):
    lowered = text.lower()
    for suffix, factor in (("k", 1000), ("m", 1000000)):
        if lowered.endswith(suffix):
            return int(lowered[:-1]) * factor
    return int(lowered)


class Filler:
    """Body text of pages, encoded once: one long byte string per (charset,
    line end) made of whole lines, and the offsets where lines start."""

    def __init__(self, rng, codec, eol):
        lines = []
        size = 0
        while size < 120 * 1024:
            kind = rng.random()
            if kind < 0.55:
                length = rng.randint(10, 70)
                start = rng.randint(0, len(FILLER_JA) - length)
                text = "<p>" + FILLER_JA[start:start + length] + "</p>"
            elif kind < 0.75:
                length = rng.randint(30, 160)
                start = rng.randint(0, len(FILLER_EN) - 1)
                text = (FILLER_EN * 3)[start:start + length]
            elif kind < 0.85:
                text = '<tr><td class="c%d">%d</td><td>%s</td></tr>' % (
                    rng.randint(1, 9), rng.randint(1, 99999), rng.choice(JA_WORDS))
            elif kind < 0.92:
                text = '<a href="page%d.html">%s</a><br>' % (rng.randint(1, 999), rng.choice(JA_WORDS))
            elif kind < 0.97:
                # a long line, as editors that do not wrap leave behind
                text = "<p>" + FILLER_JA * rng.randint(2, 8) + "</p>"
            else:
                text = ""
            encoded = text.encode(codec, "xmlcharrefreplace") + eol
            lines.append(encoded)
            size += len(encoded)
        self.data = b"".join(lines)
        self.starts = []
        offset = 0
        for line in lines:
            self.starts.append(offset)
            offset += len(line)

    def slice(self, rng, length):
        """About `length` bytes of whole lines, from a random line on."""
        limit = len(self.data) - length
        first = self.starts[bisect.bisect_right(self.starts, rng.randint(0, max(limit, 0))) - 1]
        end_index = bisect.bisect_left(self.starts, first + length)
        end = self.starts[end_index] if end_index < len(self.starts) else len(self.data)
        return self.data[first:end]


class PageMaker:
    def __init__(self, rng):
        self.rng = rng
        self.fillers = {}
        self.titles = {}
        for declared, codec in CHARSETS:
            for eol in (b"\n", b"\r\n"):
                self.fillers[(codec, eol)] = Filler(rng, codec, eol)
            pool = []
            for _ in range(400):
                pool.append(self.make_title_text().encode(codec, "xmlcharrefreplace"))
            self.titles[codec] = pool

    def make_title_text(self):
        rng = self.rng
        words = [rng.choice(TITLE_WORDS_JA if rng.random() < 0.7 else TITLE_WORDS_EN)
                 for _ in range(rng.randint(1, 3))]
        text = rng.choice([" - ", " ", "：", " | "]).join(words)
        shape = rng.random()
        if shape < 0.05:
            text = "  " + text + " "  # spaces to trim
        elif shape < 0.10:
            text = text.replace(words[0], "<b>" + words[0] + "</b>", 1)  # inner markup
        elif shape < 0.13:
            text = text + " &lt;new&gt;"
        return text

    def page(self):
        rng = self.rng
        declared, codec = rng.choice(CHARSETS)
        eol = b"\r\n" if rng.random() < 0.3 else b"\n"
        size = int(1024 * 40 ** rng.random())  # 1 to 40 KB, smaller ones more often
        title = rng.choice(self.titles[codec])
        shape = rng.random()

        def line(text):
            return text.encode("ascii") + eol

        head = [line('<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN">'),
                line('<html lang="ja">'), line("<head>")]
        if shape < 0.97:  # a few old pages declare no charset
            style = rng.random()
            if style < 0.6:
                head.append(line('<meta http-equiv="Content-Type" content="text/html; charset=%s">'
                                 % declared))
            elif style < 0.8:
                head.append(line('<META HTTP-EQUIV="Content-Type" CONTENT="text/html; CHARSET=%s">'
                                 % declared.lower()))
            else:
                head.append(line('<meta charset="%s">' % declared))
        head.append(line('<meta name="generator" content="bench">'))
        heading_level = rng.choice("123")
        if shape < 0.80:
            open_tag = b"<title>" if rng.random() < 0.8 else b'<TITLE lang="ja">'
            close_tag = b"</title>" if open_tag == b"<title>" else b"</TITLE>"
            head.append(open_tag + title + close_tag + eol)
            body_title = rng.choice(self.titles[codec])
        elif shape < 0.90:
            head.append(line("<title></title>") if rng.random() < 0.5 else b"")
            body_title = title  # the title only in a heading
        else:
            body_title = None  # no title and no heading at all
        head.append(line('<link rel="stylesheet" href="style.css">'))
        head.append(line("</head>"))
        head.append(line("<body>"))
        if body_title is not None:
            head.append(("<h%s>" % heading_level).encode("ascii") + body_title
                        + ("</h%s>" % heading_level).encode("ascii") + eol)
        start = b"".join(head)
        tail = line("</body>") + line("</html>")
        body = self.fillers[(codec, eol)].slice(rng, max(size - len(start) - len(tail), 0))
        return start + body + tail


class Namer:
    def __init__(self, rng):
        self.rng = rng

    def word(self):
        rng = self.rng
        return rng.choice(JA_WORDS) if rng.random() < 0.45 else rng.choice(EN_WORDS)

    def stem(self):
        rng = self.rng
        parts = [self.word() for _ in range(rng.choice((1, 1, 2, 2, 3)))]
        stem = rng.choice(SEPARATORS).join(parts)
        if rng.random() < 0.25:
            stem += "%s%02d" % (rng.choice(("", "_", " ", "-")), rng.randint(0, 99))
        return stem


def plan_tree(rng, total):
    """The tree's shape: a list of folders, each a dict with its relative
    path, its subfolder names and its file names, filled breadth first
    until `total` entries exist."""
    namer = Namer(rng)
    root = {"path": "", "depth": 0, "folders": [], "files": []}
    folders = [root]
    queue = [root]
    count = 0
    head = 0
    while count < total and head < len(queue):
        folder = queue[head]
        head += 1
        taken = set()

        def unique(name):
            base, extension = os.path.splitext(name) if "." in name[1:] else (name, "")
            candidate = name
            number = 2
            while candidate in taken:
                candidate = "%s (%d)%s" % (base, number, extension)
                number += 1
            taken.add(candidate)
            return candidate

        depth = folder["depth"]
        big = rng.random() < 0.02
        file_count = rng.randint(200, 1500) if big else int(rng.expovariate(1 / 18.0)) + 1
        if depth == 0:
            sub_count = rng.randint(8, 14)
        elif depth < 8:
            sub_count = rng.choice((0, 1, 2, 3, 3, 4, 5, 6))
        else:
            sub_count = 0
        for _ in range(sub_count):
            if count >= total:
                break
            name = unique(namer.stem())
            path = name if not folder["path"] else folder["path"] + "/" + name
            child = {"path": path, "depth": depth + 1, "folders": [], "files": []}
            folder["folders"].append(name)
            folders.append(child)
            queue.append(child)
            count += 1
        for _ in range(file_count):
            if count >= total:
                break
            if rng.random() < 0.30:
                extension = rng.choice(PAGE_EXTENSIONS)
            else:
                extension = rng.choice(OTHER_EXTENSIONS)
            folder["files"].append(unique(namer.stem() + extension))
            count += 1
        if head == len(queue) and count < total:
            # Every folder is full: open one more level under the last folder.
            name = unique(namer.stem())
            path = name if not folder["path"] else folder["path"] + "/" + name
            child = {"path": path, "depth": depth + 1, "folders": [], "files": []}
            folder["folders"].append(name)
            folders.append(child)
            queue.append(child)
            count += 1
    return folders, count


def generate(size, out_dir):
    tree = os.path.join(out_dir, "tree-%d" % size)
    stamp = tree + ".stamp"
    stamp_text = "zelkat-bench generator %d seed %d entries %d\n" % (GENERATOR_VERSION, SEED, size)
    if os.path.isdir(tree) and os.path.exists(stamp):
        with open(stamp, encoding="utf-8") as handle:
            if handle.read() == stamp_text:
                return tree
    if os.path.exists(stamp):
        os.remove(stamp)
    if os.path.exists(tree):
        shutil.rmtree(tree)
    os.makedirs(tree)

    rng = random.Random(SEED)
    pages = PageMaker(random.Random(SEED + 1))
    other_pool = [bytes(random.Random(SEED + 2).getrandbits(8) for _ in range(4096))]
    other_rng = random.Random(SEED + 3)
    folders, count = plan_tree(rng, size)

    page_count = 0
    for folder in folders:
        base = os.path.join(tree, folder["path"]) if folder["path"] else tree
        for name in folder["folders"]:
            os.mkdir(os.path.join(base, name))
        for name in folder["files"]:
            extension = os.path.splitext(name)[1]
            if extension in (".html", ".htm", ".shtml"):
                data = pages.page()
                page_count += 1
            else:
                length = other_rng.randint(16, 2048)
                data = other_pool[0][:length]
            with open(os.path.join(base, name), "wb") as handle:
                handle.write(data)

    with open(stamp, "w", encoding="utf-8") as handle:
        handle.write(stamp_text)
    print("made %s: %d entries, %d folders, %d pages" % (tree, count, len(folders) - 1, page_count),
          file=sys.stderr)
    return tree


def main(argv):
    if len(argv) < 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) >= 2 else 2
    try:
        size = parse_size(argv[1])
    except ValueError:
        print("make_tree.py: not a size: %s" % argv[1], file=sys.stderr)
        return 2
    if size <= 0:
        print("make_tree.py: the size must be positive", file=sys.stderr)
        return 2
    out_dir = os.path.abspath(argv[2] if len(argv) > 2 else "/tmp/zelkat-bench")
    os.makedirs(out_dir, exist_ok=True)
    print(generate(size, out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
