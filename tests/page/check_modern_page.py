#!/usr/bin/env python3
"""Checks the modern page as browsers and validators see it.

Usage: check_modern_page.py ZELKAT_EXECUTABLE

Makes a small site (names that need percent-encoding, Japanese names and
titles in several charsets, a .git folder and hidden files to leave out),
writes its modern page in every layout and both charsets, and checks that
html5lib's strict HTML5 parser finds no error in it. Then Chromium, run
headless, shows the UTF-8 page in standards mode with each title as it
should read, and every link leads to a file or folder that is there.
Exits 0 when all is well, 1 on a fault, 77 (skipped) when html5lib or
Chromium is missing.
"""
import html
import os
import shutil
import subprocess
import sys
import tempfile

try:
    import html5lib
except ImportError:
    print("SKIP: python3-html5lib is not installed")
    sys.exit(77)

CHROMIUM = shutil.which("chromium")
TIMEOUT = 120  # seconds for one program or browser run

faults = []


def fault(text):
    print("FAULT:", text)
    faults.append(text)


def make_site(root):
    def write(relative, data):
        path = os.path.join(root, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    write("welcome.html", "<meta charset=UTF-8><title>ようこそ 😀</title>\n".encode())
    write("お土産.html", "<meta charset=EUC-JP><title>お土産の一覧</title>\n".encode("euc_jp"))
    write("kyoto/清水.html", "<title>清水寺へ続く坂道</title>\n".encode("cp932"))
    write("kyoto/jis.html",
          "<meta charset=ISO-2022-JP><title>京の朝ごはん</title>\n".encode("iso2022_jp"))
    write("kyoto/deeper/still/a b&c#1%.html", b"<title>Odd &amp; name</title>\n")
    write("10.html", b"<title>Ten</title>\n")
    write("9.html", b"<title>Nine</title>\n")
    write("notes.txt", b"plain\n")
    write("notitle.htm", b"<p>none</p>\n")
    write("empty/folder/.keep", b"")
    write(".git/HEAD.html", b"<title>Git head</title>\n")
    write(".git/objects/x.html", b"<title>Git object</title>\n")
    write(".hidden.html", b"<title>Hidden page</title>\n")
    write("kyoto/.cache/c.html", b"<title>Cached page</title>\n")


def run_zelkat(exe, site, options):
    result = subprocess.run([exe, "--batch", "--quiet", *options, site],
                            capture_output=True, timeout=TIMEOUT)
    if result.returncode != 0:
        fault(f"zelkat {' '.join(options)} ended with {result.returncode}: {result.stderr!r}")
        return None
    with open(os.path.join(site, "zel_index.html"), "rb") as f:
        return f.read()


def validate(page, what):
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    try:
        document = parser.parse(page)
    except html5lib.html5parser.ParseError as error:
        fault(f"{what}: not valid HTML5: {error}")
        return
    if not page.startswith(b"<!DOCTYPE html>"):
        fault(f"{what}: no doctype")
    if document.get("lang") != "ja":
        fault(f"{what}: the html element has no lang=ja")
    if not document.findall(".//meta[@charset]"):
        fault(f"{what}: no meta charset")
    for text in ("Git", "Hidden page", "Cached page"):
        if text.encode() in page:
            fault(f"{what}: '{text}' was to be left out")


def show_in_chromium(work, site):
    """The page in an iframe of a page of ours, which lists what Chromium
    made of it: its mode, and each link's address, whether it leads
    somewhere, and its text."""
    harness = os.path.join(work, "harness.html")
    with open(harness, "w", encoding="utf-8") as f:
        f.write("""<!DOCTYPE html><html><body><pre id="out"></pre>
<iframe id="page" src="site/zel_index.html" onload="check()"></iframe>
<script>
function check() {
  const page = document.getElementById('page').contentDocument;
  const lines = ['mode ' + page.compatMode,
                 'charset ' + page.characterSet,
                 'lang ' + page.documentElement.lang];
  for (const link of page.querySelectorAll('a')) {
    let state = 'leads';
    try {
      const request = new XMLHttpRequest();
      request.open('GET', link.href, false);
      request.send();
    } catch (e) {
      state = 'broken';
    }
    lines.push(state + '\\t' + link.href + '\\t' + link.textContent);
  }
  document.getElementById('out').textContent = lines.join('\\n');
}
</script></body></html>
""")
    profile = tempfile.mkdtemp(prefix="profile.", dir=work)
    result = subprocess.run(
        [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu",
         "--disable-background-networking", "--disable-component-update", "--no-first-run",
         f"--user-data-dir={profile}", "--allow-file-access-from-files", "--dump-dom",
         "file://" + harness],
        capture_output=True, timeout=TIMEOUT)
    dom = result.stdout.decode("utf-8", "replace")
    start, end = dom.find('<pre id="out">'), dom.find("</pre>")
    if result.returncode != 0 or start < 0 or end < 0:
        fault(f"Chromium showed nothing (status {result.returncode}): "
              f"{result.stderr.decode(errors='replace')[-500:]}")
        return []
    return html.unescape(dom[start + len('<pre id="out">'):end]).split("\n")


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="zelkat-page.") as work:
        site = os.path.join(work, "site")
        make_site(site)
        leave_out = ["--exclude", ".git", "--no-hidden", "--all-files"]
        for layout in ("flat", "indented", "horizontal"):
            for charset in ("utf-8", "shift_jis"):
                what = f"--layout {layout} --charset {charset}"
                page = run_zelkat(exe, site, [*leave_out, "--layout", layout,
                                              "--charset", charset, "--page", "modern"])
                if page is not None:
                    validate(page, what)
                    print(f"valid HTML5: {what}")

        if CHROMIUM is None:
            print("SKIP: chromium is not installed")
            return 1 if faults else 77
        for layout in ("flat", "indented"):
            page = run_zelkat(exe, site, ["--exclude", ".git", "--no-hidden", "--charset",
                                          "utf-8", "--page", "modern", "--order", "natural",
                                          "--folders-first", "--layout", layout])
            if page is None:
                continue
            lines = show_in_chromium(work, site)
            if not lines:
                continue
            for expected in ("mode CSS1Compat", "charset UTF-8", "lang ja"):
                if expected not in lines[:3]:
                    fault(f"{layout}: Chromium does not show '{expected}': {lines[:3]}")
            links = [line.split("\t") for line in lines[3:]]
            texts = [text for _, _, text in links]
            for state, address, text in links:
                if state != "leads":
                    fault(f"{layout}: the link '{text}' to {address} leads nowhere")
            # Every page of the site but those left out, each under its own
            # title as it reads in its own charset.
            wanted = ["ようこそ 😀", "お土産の一覧", "清水寺へ続く坂道", "京の朝ごはん",
                      "Odd & name", "Ten", "Nine", "タイトル不明(notitle.htm)"]
            if layout == "indented":
                wanted += [f"■フォルダ({name})"
                           for name in ("kyoto", "deeper", "still", "empty", "folder")]
            for text in wanted:
                if text not in texts:
                    fault(f"{layout}: Chromium shows no link '{text}': {texts}")
            if "Nine" in texts and "Ten" in texts and texts.index("Nine") > texts.index("Ten"):
                fault(f"{layout}: not in natural order: {texts}")
            if len(links) != len(wanted):
                fault(f"{layout}: {len(links)} links: {texts}")
            print(f"Chromium: {layout}: {len(links)} links, all leading to their files")
    print(f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
