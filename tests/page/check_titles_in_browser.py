#!/usr/bin/env python3
"""Checks that every link text of the contents page reads as Chromium shows the page's title.

Usage: check_titles_in_browser.py ZELKAT_EXECUTABLE [--keep DIR]
       check_titles_in_browser.py --make DIR   (only writes the pages into DIR)

Makes a tree of pages in the charsets a page can declare: each declaration
form and family of labels (Korean, Chinese, Cyrillic, Greek, windows-125x,
the Japanese ones), byte-order marks, an XML declaration, undeclared UTF-8
and Shift_JIS; titles over lines, with markup-like text, references,
commented out or in SVG; untitled pages with headings; and pages whose titles
hold every two-byte sequence of Shift_JIS, EUC-JP (JIS X 0208 and 0212) and
ISO-2022-JP and samples of EUC-KR, Big5 and GBK. Writes the contents page in
Shift_JIS and in UTF-8, opens every page and both contents pages in Chromium
(headless) and compares each link text with the page's document.title, or
its first h1-h3 heading where the title is empty, as the reader sees them:
ASCII whitespace collapsed, invisible C1 controls left out, and a title
longer than a link holds cut after a whole character.

Prints the counts; exits 0 when every link reads as its page, 1 otherwise,
77 (skipped) when Chromium is missing.
"""
import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

CHROMIUM = shutil.which("chromium")
TIMEOUT = 600  # seconds for one program or browser run
BATCH = 200  # pages opened in one browser run
UNKNOWN_TITLE = "タイトル不明("
ESC = b"\x1b"


def declared(charset, title, form="meta"):
    head = {
        "meta": b"<meta charset=%s>" % charset,
        "http-equiv": b'<meta http-equiv="Content-Type" content="text/html; charset=%s">' % charset,
        "xml": b'<?xml version="1.0" encoding="%s"?>' % charset,
    }[form]
    return head + b"\n<html><head><title>" + title + b"</title></head><body><p>x</p></body></html>\n"


def pages():
    """(file name, bytes) of every page of the tree"""
    made = []

    def add(name, data):
        made.append((name, data))

    # Declarations and labels.
    add("euc-kr.html", declared(b"euc-kr", "한국어 문서".encode("euc-kr")))
    add("ks_c_5601.html", declared(b"ks_c_5601-1987", "아파치".encode("euc-kr"), "http-equiv"))
    add("big5.html", declared(b"big5", "中文文件".encode("big5")))
    add("big5-hkscs.html", declared(b"big5-hkscs", "繁體".encode("big5"), "http-equiv"))
    add("gbk.html", declared(b"gbk", "简体中文".encode("gbk")))
    add("gb2312.html", declared(b"gb2312", "文档".encode("gbk"), "http-equiv"))
    add("gb18030.html", declared(b"gb18030", "𠀀€中".encode("gb18030")))
    add("koi8-r.html", declared(b"koi8-r", "Документация".encode("koi8_r")))
    add("windows-1251.html", declared(b"windows-1251", "Привет".encode("cp1251")))
    add("iso-8859-5.html", declared(b"iso-8859-5", "Сервер".encode("iso8859_5"), "http-equiv"))
    add("greek.html", declared(b"greek", "Ελληνικά".encode("iso8859_7")))
    add("windows-1252.html", declared(b"windows-1252", "Café ‘quoted’ €".encode("cp1252")))
    add("latin1.html", declared(b"latin1", b"caf\xe9 \x80 \x85"))
    add("iso-8859-2.html", declared(b"iso-8859-2", "Příliš".encode("iso8859_2")))
    add("windows-1255.html", declared(b"windows-1255", "עברית".encode("cp1255")))
    add("windows-874.html", declared(b"windows-874", "ภาษาไทย".encode("cp874")))
    add("shift_jis.html", declared(b"Shift_JIS", "日本語〜‖−￠ｱｲ".encode("cp932")))
    add("x-sjis.html", declared(b"x-sjis", "ページ".encode("cp932"), "http-equiv"))
    add("sjis-80.html", declared(b"shift_jis", b"a\x80b\xa0c\xfd"))
    add("euc-jp.html", declared(b"EUC-JP", "お土産の一覧".encode("euc_jp")))
    add("euc-jp-ibm.html", declared(b"euc-jp", b"IBM\xb3\xc8\xc4\xa5\xfc\xe2\xf9\xf5\xf9\xa1"))
    add("euc-jp-0212.html", declared(b"euc-jp", b"\x8f\xa2\xc3\x8f\xa2\xb7\x8f\xb0\xa1"))
    add("iso-2022-jp.html", declared(b"ISO-2022-JP", "京の朝ごはん".encode("iso2022_jp")))
    add("iso-2022-jp-roman.html",
        declared(b"iso-2022-jp", ESC + b"(J\\~" + ESC + b"(B\\~ " + ESC + b"(I12" + ESC + b"(B"))
    add("iso-2022-jp-ibm.html", declared(b"iso-2022-jp", ESC + b"$B|byu" + ESC + b"(B"))
    add("utf-8.html", declared(b"utf-8", "ようこそ 😀 ¥ − 〜".encode()))
    add("utf-8-c1.html", declared(b"utf-8", "a\u0085b\u0081c\u0080d\u009fe".encode()))
    add("xml-euc.html", declared(b"EUC-JP", "XMLの宣言".encode("euc_jp"), "xml"))
    add("bom-utf-8.html", b"\xef\xbb\xbf<title>" + "印".encode() + b"</title>")
    add("bom-utf-8-over-meta.html",
        b"\xef\xbb\xbf<meta charset=euc-jp><title>" + "優先".encode() + b"</title>")
    add("bom-utf-16le.html", b"\xff\xfe" + "<title>ユニコード</title>".encode("utf-16-le"))
    add("bom-utf-16be.html", b"\xfe\xff" + "<h1>見出し</h1>".encode("utf-16-be"))
    add("undeclared-utf-8.html", "<title>w3mの開発について</title>".encode())
    # A browser reads an undeclared page that is not UTF-8 in its own default
    # charset (Shift_JIS where it is set up for Japanese, windows-1252 as
    # Chromium starts here); the program reads it as Shift_JIS.
    add("undeclared-legacy-sjis.html", "<title>清水寺へ続く坂道</title>".encode("cp932"))
    add("script-charset.html",
        b'<script charset="utf-8" src="x.js"></script>\n<meta charset=euc-jp>\n<title>'
        + "本文".encode("euc_jp") + b"</title>")
    add("late-meta.html", b"<title>" + "遅い宣言".encode("euc_jp") + b"</title>"
        + b"<link rel=x href=y>\n" * 100 + b"<meta charset=euc-jp>")
    add("undeclared-legacy-late-meta.html", b"<p>x</p>" + b" " * 1100 + b"<meta charset=euc-jp><title>"
        + "遅すぎる宣言".encode("euc_jp") + b"</title>")
    add("meta-in-script.html", b'<script>var s = "<meta charset=utf-8>";</script>'
        b"<meta charset=euc-jp><title>" + "台本".encode("euc_jp") + b"</title>")
    add("commented-meta.html",
        b"<!-- <meta charset=utf-8> --><meta charset=euc-jp><title>"
        + "注釈".encode("euc_jp") + b"</title>")
    # How the title is built.
    add("over-lines.html",
        b"<title>Apache HTTP Server Version 2.4 Documentation - Apache HTTP\n"
        b"  Server Version 2.4</title>")
    add("next-line.html", b"<title>\nHome\n</title>\n<h1>Head</h1>")
    add("markup-like.html", declared(b"utf-8", "比較 a < b と c > d <b>x</b>".encode()))
    add("references.html",
        b"<title>a &amp; b &lt;c&gt; &#x3042; &copy; &notit; &#128; &#x85; z</title>")
    add("commented-title.html", b"<!-- <title>Old</title> --><title>New</title>")
    add("svg-title.html", b"<svg><title>Drawing</title></svg><title>Page</title>")
    add("script-title.html", b"<script>var t = '<title>x</title>';</script><title>Page</title>")
    add("template-title.html", b"<template><title>T</title></template><title>Real</title>")
    add("heading-only.html", b"<body><h2>Only a <i>heading</i></h2><h1>Later</h1></body>")
    add("heading-then-title.html", b"<h1>Head</h1>\n<title>Doc</title>")
    add("blank-title.html", b"<title> </title><h3>Third level</h3>")
    add("nul.html", b"<title>Ho\0me</title>")
    add("long-reference-cut.html", b"<title>" + b"x" * 250 + b"&copy;&#x3042;</title>")
    add("long-kanji.html", declared(b"utf-8", "長".encode() * 200))

    # Every two-byte sequence of the Japanese charsets, 31 to a page.
    def chunks(name, sequences, wrap):
        for start in range(0, len(sequences), 31):
            add("%s-%04d.html" % (name, start), wrap(b"".join(sequences[start:start + 31])))

    trails = [t for t in range(0x40, 0xFD) if t != 0x7F]
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        chunks("sjis-%02X" % lead, [bytes([lead, t]) for t in trails],
               lambda t: declared(b"shift_jis", t))
    for lead in range(0xA1, 0xFF):
        chunks("euc-%02X" % lead, [bytes([lead, t]) for t in range(0xA1, 0xFF)],
               lambda t: declared(b"euc-jp", t))
        chunks("euc-8F%02X" % lead, [bytes([0x8F, lead, t]) for t in range(0xA1, 0xFF)],
               lambda t: declared(b"euc-jp", t))
    for lead in range(0x21, 0x7F):
        chunks("jis-%02X" % lead, [bytes([lead, t]) for t in range(0x21, 0x7F)],
               lambda t: declared(b"iso-2022-jp", ESC + b"$B" + t + ESC + b"(B"))
    # Samples of the Korean and Chinese two-byte sequences.
    for lead in range(0x81, 0xFF, 5):
        chunks("euc-kr-%02X" % lead, [bytes([lead, t]) for t in range(0x41, 0xFF, 6)],
               lambda t: declared(b"euc-kr", t))
        chunks("big5-%02X" % lead, [bytes([lead, t]) for t in range(0x40, 0xFF, 6)],
               lambda t: declared(b"big5", t))
        chunks("gbk-%02X" % lead, [bytes([lead, t]) for t in range(0x40, 0xFF, 6)],
               lambda t: declared(b"gbk", t))
    return made


def run_zelkat(exe, site, charset):
    result = subprocess.run([exe, "--batch", "--quiet", "--charset", charset, site],
                            capture_output=True, timeout=TIMEOUT)
    if result.returncode != 0:
        sys.exit(f"zelkat --charset {charset} ended with {result.returncode}: {result.stderr!r}")


def open_in_chromium(work, site, names, contents):
    """{name: (title, heading)} of the pages `names`, and (contents page, href, text)
    of every link of the contents pages `contents`, as Chromium shows them."""
    harness = os.path.join(site, "harness.html")
    frames = "".join('<iframe class=page data-name="%s" src="%s"></iframe>\n'
                     % (html.escape(name), urllib.parse.quote(name)) for name in names)
    frames += "".join('<iframe class=contents data-name="%s" src="%s"></iframe>\n'
                      % (name, name) for name in contents)
    with open(harness, "w", encoding="utf-8") as f:
        f.write("""<!DOCTYPE html><html><head><meta charset=utf-8></head><body>
<pre id="out"></pre>
%s<script>
window.addEventListener('load', () => {
  const out = [];
  for (const frame of document.querySelectorAll('iframe.page')) {
    const page = frame.contentDocument;
    const heading = page.querySelector('h1, h2, h3');
    out.push(JSON.stringify(['page', frame.dataset.name, page.title,
                             heading ? heading.textContent : null]));
  }
  for (const frame of document.querySelectorAll('iframe.contents')) {
    for (const link of frame.contentDocument.querySelectorAll('a')) {
      out.push(JSON.stringify(['link', frame.dataset.name, link.getAttribute('href'),
                               link.textContent]));
    }
  }
  document.getElementById('out').textContent = out.join('\\n');
});
</script></body></html>
""" % frames)
    profile = tempfile.mkdtemp(prefix="profile.", dir=work)
    result = subprocess.run(
        [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu",
         "--disable-background-networking", "--disable-component-update", "--no-first-run",
         f"--user-data-dir={profile}", "--allow-file-access-from-files",
         "--virtual-time-budget=20000", "--dump-dom", "file://" + harness],
        capture_output=True, timeout=TIMEOUT)
    os.remove(harness)
    shutil.rmtree(profile, ignore_errors=True)
    dom = result.stdout.decode("utf-8", "replace")
    start, end = dom.find('<pre id="out">'), dom.find("</pre>")
    if result.returncode != 0 or start < 0 or end < 0:
        sys.exit(f"Chromium showed nothing (status {result.returncode}): "
                 f"{result.stderr.decode(errors='replace')[-500:]}")
    shown = {}
    links = []
    for line in html.unescape(dom[start + len('<pre id="out">'):end]).split("\n"):
        if not line:
            continue
        kind, name, first, second = json.loads(line)
        if kind == "page":
            shown[name] = (first, second)
        else:
            links.append((name, first, second))
    return shown, links


def link_size(text, contents):
    """What `text` takes of a link's limit: characters of UTF-8, or bytes of
    Shift_JIS with a reference for each character it cannot hold."""
    if contents == "zel_utf8.html":
        return len(text)
    size = 0
    for c in text:
        try:
            size += len(c.encode("cp932"))
        except UnicodeEncodeError:
            size += len("&#x%04X;" % ord(c))
    return size


def as_read(text):
    """A text as the comparison sees it: ASCII whitespace collapsed, C1 controls left out."""
    text = re.sub(r"[\u0080-\u009f]", "", text)
    return re.sub(r"[ \t\n\f\r]+", " ", text).strip(" ")


def write_pages(site, made):
    os.makedirs(site, exist_ok=True)
    for name, data in made:
        with open(os.path.join(site, name), "wb") as f:
            f.write(data)


def main():
    if sys.argv[1] == "--make":
        write_pages(sys.argv[2], pages())
        return 0
    exe = sys.argv[1]
    keep = sys.argv[3] if len(sys.argv) > 3 and sys.argv[2] == "--keep" else None
    if CHROMIUM is None:
        print("SKIP: chromium is not installed")
        return 77
    with tempfile.TemporaryDirectory(prefix="zelkat-titles.") as work:
        site = keep or os.path.join(work, "site")
        made = pages()
        write_pages(site, made)
        run_zelkat(exe, site, "shift_jis")
        os.replace(os.path.join(site, "zel_index.html"), os.path.join(site, "zel_sjis.html"))
        run_zelkat(exe, site, "utf-8")
        os.replace(os.path.join(site, "zel_index.html"), os.path.join(site, "zel_utf8.html"))

        names = [name for name, _ in made]
        shown, links = {}, []
        for start in range(0, len(names), BATCH):
            contents = ["zel_sjis.html", "zel_utf8.html"] if start == 0 else []
            batch_shown, batch_links = open_in_chromium(work, site, names[start:start + BATCH],
                                                        contents)
            shown.update(batch_shown)
            links += batch_links

        same = {"zel_sjis.html": 0, "zel_utf8.html": 0}
        total = {"zel_sjis.html": 0, "zel_utf8.html": 0}
        real = {"zel_sjis.html": [0, 0], "zel_utf8.html": [0, 0]}
        for contents, href, text in links:
            name = urllib.parse.unquote(href)
            if name not in shown:
                continue
            title, heading = shown[name]
            expected = as_read(title) or as_read(heading or "")
            got = as_read(text)
            if name.startswith("undeclared-legacy-"):
                print(f"read by the browser's default charset: {contents} {name}: "
                      f"link {got!r}, page {expected!r}")
                continue
            if not expected:
                ok = got.startswith(UNKNOWN_TITLE)
            else:
                # A title longer than a link holds is cut after a whole character.
                ok = got == expected or (link_size(expected, contents) > 250 and bool(got)
                                         and expected.startswith(got))
            total[contents] += 1
            same[contents] += ok
            if not re.match(r"(sjis|euc|jis|euc-kr|big5|gbk)-[0-9A-F]", name):
                real[contents][0] += ok
                real[contents][1] += 1
            if not ok:
                print(f"DIFFERS: {contents} {name}: link {got!r}, page {expected!r}")
        for contents in ("zel_sjis.html", "zel_utf8.html"):
            print(f"{contents}: {same[contents]} of {total[contents]} link texts read as "
                  f"Chromium shows their pages ({real[contents][0]} of {real[contents][1]} "
                  f"of the cases, the rest byte sequences)")
        legacy = sum(name.startswith("undeclared-legacy-") for name in names)
        missing = (len(names) - legacy) * 2 - sum(total.values())
        if missing:
            print(f"{missing} pages have no link")
        return 0 if sum(same.values()) == sum(total.values()) and not missing else 1


if __name__ == "__main__":
    sys.exit(main())
