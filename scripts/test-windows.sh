#!/usr/bin/env bash
# The Windows build, tested under wine: builds build-windows/app/zelkat.exe and
# the core tests with mingw-w64, runs the tests under wine, checks that the
# conversion to Shift_JIS and to UTF-8 gives the same bytes as the Linux build's for every
# short sequence of each encoding, and that zelkat.exe --batch writes byte for
# byte the page the Linux build writes (all three layouts, with and without
# --all-files) for the sample site, pages in every charset a page can declare,
# a generated tree of 10,000 entries, a
# tree of awkward names (every printable character Windows allows, names
# beyond ASCII, a path longer than 260 characters, a read-only page), a tree
# with folder links that loop, and a drive's root; and the Win32 window.
#
#   scripts/test-windows.sh      (needs the Linux build in build/, as scripts/test.sh makes it)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --packages-only >/dev/null

jobs="$(nproc)"
wine_dir="$(dirname "$(dpkg -L wine64 | grep -m1 '/wine64$')")"
wine="${wine_dir}/wine64"
wineserver="${wine_dir}/wineserver"

# --- the builds ----------------------------------------------------------------
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-windows --parallel "$jobs"
if [ ! -x build/app/zelkat ] || [ ! -x build/tests/zelkat_text_out_table ]; then
  cmake -S . -B build >/dev/null
  cmake --build build --parallel "$jobs" --target zelkat zelkat_text_out_table
fi
echo "zelkat.exe: $(stat -c %s build-windows/app/zelkat.exe) bytes"

# --- a wine of our own, in a temporary folder ---------------------------------
# No display and no mono or gecko: nothing can wait for a dialog.
scratch="$(mktemp -d /tmp/zelkat-windows-test.XXXXXX)"
export WINEPREFIX="${scratch}/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
echo "wine prefix: $WINEPREFIX"
timeout 600 "$wine" wineboot --init </dev/null >"${scratch}/wineboot.log" 2>&1
"$wineserver" -w

# A Unix path as wine's Z: drive shows it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# --- the core tests ------------------------------------------------------------
echo "=== core tests under wine"
(cd build-windows/tests && timeout 1800 "$wine" zelkat_core_tests.exe </dev/null)

# --- the two programs ------------------------------------------------------------
# zelkat.exe opens no console (GUI subsystem); zelkat.com, beside it, is the
# one a shell runs for "zelkat" (console subsystem). Both carry the manifest.
echo "=== the programs: subsystems, manifest, a run from cmd"
program_failures=0
check() {
  if [ "$2" = "$3" ]; then echo "programs: $1"; else
    echo "programs: $1: expected [$3], got [$2]" >&2; program_failures=$((program_failures + 1)); fi
}
subsystem() { objdump -p "$1" | sed -n 's/^Subsystem[[:space:]]*[0-9a-f]*[[:space:]]*//p'; }
check "zelkat.exe is a GUI program" "$(subsystem build-windows/app/zelkat.exe)" "(Windows GUI)"
check "zelkat.com is a console program" "$(subsystem build-windows/app/zelkat.com)" "(Windows CUI)"
for program in zelkat.exe zelkat.com; do
  rm -rf "${scratch}/manifest"
  mkdir -p "${scratch}/manifest"
  wrestool -x --raw --type=24 --name=1 --output="${scratch}/manifest" "build-windows/app/${program}" 2>/dev/null || true
  check "${program}'s manifest" "$(python3 - "${scratch}"/manifest/* <<'PY'
import sys, xml.etree.ElementTree as tree
v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
try:
    root = tree.parse(sys.argv[1]).getroot()
except Exception as error:
    sys.exit(print("not well-formed: %s" % error))
found = []
for identity in root.iter(v1 + "assemblyIdentity"):
    if identity.get("name") == "Microsoft.Windows.Common-Controls":
        found.append("controls " + identity.get("version"))
for level in root.iter(v3 + "requestedExecutionLevel"):
    found.append(level.get("level"))
for os_id in root.iter("{urn:schemas-microsoft-com:compatibility.v1}supportedOS"):
    found.append(os_id.get("Id"))
for element in root.iter():
    if element.tag.endswith("}dpiAwareness"):
        found.append(element.text)
print(", ".join(found))
PY
)" "controls 6.0.0.0, asInvoker, {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}, PerMonitorV2"
done
# "zelkat" typed in cmd: the page's path on the console and the exit status
# in %ERRORLEVEL%; a quoted folder ending in a backslash is that folder.
cp -r sample/site "${scratch}/cmd site"
cp -r sample/site "${scratch}/linux site"
build/app/zelkat --batch --quiet "${scratch}/linux site"
# cmd_run LINE: LINE and then "echo status %ERRORLEVEL%" in a batch file run by
# cmd in the programs' folder; what the console shows.
cmd_run() {
  printf '@echo off\r\n%s\r\necho status %%ERRORLEVEL%%\r\n' "$1" >"${scratch}/run.bat"
  (cd build-windows/app && timeout 300 "$wine" cmd /c "$(windows_path "${scratch}/run.bat")" </dev/null 2>&1 | tr -d '\r')
}
cmd_site="$(windows_path "${scratch}/cmd site")"
check "cmd: a run prints the page's path and sets 0" "$(cmd_run "zelkat --batch \"${cmd_site}\"")" \
  "${cmd_site}\\zel_index.html"$'\n'"status 0"
check "cmd: its page is the Linux build's" \
  "$(cmp -s "${scratch}/cmd site/zel_index.html" "${scratch}/linux site/zel_index.html" && echo same)" same
rm -f "${scratch}/cmd site/zel_index.html"
check "cmd: a quoted folder ending in a backslash" \
  "$(cmd_run "zelkat --batch --quiet \"${cmd_site}\\\"")" "status 0"
check "cmd: the page is in that folder" "$([ -f "${scratch}/cmd site/zel_index.html" ] && echo written)" written
check "cmd: no such folder sets 2" "$(cmd_run "zelkat --batch Z:\\no\\such\\folder" | tail -1)" "status 2"
[ "$program_failures" -eq 0 ]

# --- the conversion, character by character -----------------------------------
echo "=== conversion to Shift_JIS: Linux and Windows builds"
build/tests/zelkat_text_out_table >"${scratch}/table-linux.txt"
timeout 600 "$wine" build-windows/tests/zelkat_text_out_table.exe </dev/null |
  tr -d '\r' >"${scratch}/table-windows.txt"
if ! cmp -s "${scratch}/table-linux.txt" "${scratch}/table-windows.txt"; then
  echo "the conversions differ (< Linux, > Windows):" >&2
  diff "${scratch}/table-linux.txt" "${scratch}/table-windows.txt" | head -40 >&2
  exit 1
fi
echo "same bytes for all $(wc -l <"${scratch}/table-linux.txt") conversions"

# --- the trees -----------------------------------------------------------------
trees="${scratch}/trees"
mkdir -p "$trees"
cp -r sample/site "${trees}/sample"
# Pages in every charset a page can declare (those of the Chromium check).
python3 tests/page/check_titles_in_browser.py --make "${trees}/titles"
generated="$(python3 bench/make_tree.py 10k "${scratch}/generated" | tail -1)"
python3 - "${trees}/names" <<'PY'
import os, sys
root = sys.argv[1]
def page(path, title):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write('<meta charset="utf-8"><title>%s</title>\n' % title)
# Every printable ASCII character that Windows allows in a name.
allowed = "".join(c for c in map(chr, range(0x20, 0x7F)) if c not in '\\/:*?"<>|')
page(os.path.join(root, allowed + ".html"), "every character")
page(os.path.join(root, "spaces and & signs #1 (copy) [old] 100%.htm"), "A & B")
# Beyond ASCII: kana and kanji, a NEC special, Cyrillic, Latin, a character
# above the BMP.
for name, title in [("お土産", "北海道のお土産"), ("①はじめに", "①〜～‖−￠￣"), ("Москва", "Ж"),
                    ("café", "café"), ("ｶﾀｶﾅ", "ﾊﾝｶｸ"), ("😀 smile", "😀")]:
    page(os.path.join(root, "beyond", name + ".html"), title)
    page(os.path.join(root, "beyond", name + " folder", "index.html"), name)
# Names that only the one order of both builds keeps together: letters that
# upper-case beyond ASCII (and one that does not), names alike but for
# their case, full-width letters, kana and kanji, characters above the BMP
# beside ones from U+E000 up.
together = ["é", "E", "e", "É", "Ê", "ß", "SS", "ı", "I", "i", "Ａ", "ａ", "Ｂ", "ｂ", "ｚ", "Ｚ",
              "〜", "～", "😀", "😀a", "\ue000", "ǅ", "Ǆ", "µ", "Μ", "ÿ", "Ÿ", "ω", "Ω", "ж", "Ж",
              "あ", "ア", "ｱ", "漢字", "かな", "カナ", "ｶﾅ", "ＡＢＣ", "ａｂｃ", "ａかナ漢", "Ｔｏｋｙｏ東京"]
for name in together:
    page(os.path.join(root, "one order", name + ".html"), name)
    page(os.path.join(root, "one order", name + " folder", name + ".htm"), name)
# A page more than 260 characters down.
deep = os.path.join(root, *["a rather long folder name %02d" % i for i in range(12)])
page(os.path.join(deep, "deep.html"), "deep")
# A read-only page is read all the same.
page(os.path.join(root, "read-only.html"), "read only")
os.chmod(os.path.join(root, "read-only.html"), 0o444)
for other in ["notes.txt", "photo.JPG", "UPPER.HTML"]:
    open(os.path.join(root, other), "w").close()
PY
mkdir -p "${trees}/loops/a/b" "${trees}/loops/c"
echo "<title>X</title>" >"${trees}/loops/a/b/x.html"
ln -s ../.. "${trees}/loops/a/b/up"
ln -s . "${trees}/loops/a/self"
ln -s ../c "${trees}/loops/a/sibling"
ln -s "${trees}/loops" "${trees}/loops/c/root"

# same_page TREE [WINDOWS_ARGUMENT]: both builds' pages of TREE, in every layout,
# with and without --all-files, and as a modern UTF-8 page, must be the same bytes.
compared=0
failed=0
same_page() {
  local tree="$1" argument="${2:-$(windows_path "$1")}"
  local layout files
  for layout in flat indented horizontal; do
    for files in "" --all-files "--all-files --charset=utf-8 --page=modern"; do
      local options=(--batch --quiet --layout "$layout" $files)
      [ "$layout" = horizontal ] && options+=(--separator " | ")
      rm -f "${tree}/zel_index.html"
      build/app/zelkat "${options[@]}" "$tree"
      mv "${tree}/zel_index.html" "${scratch}/linux.html"
      timeout 300 "$wine" build-windows/app/zelkat.com "${options[@]}" "$argument" </dev/null
      compared=$((compared + 1))
      if cmp -s "${tree}/zel_index.html" "${scratch}/linux.html"; then
        echo "same page: $(basename "$tree") --layout $layout $files (via $argument)"
      else
        failed=$((failed + 1))
        echo "DIFFERENT page: $(basename "$tree") --layout $layout $files (via $argument)" >&2
        diff <(iconv -f CP932 -t UTF-8 "${scratch}/linux.html") \
             <(iconv -f CP932 -t UTF-8 "${tree}/zel_index.html") | head -20 >&2 || true
      fi
    done
  done
  rm -f "${tree}/zel_index.html"
}

echo "=== pages of the Linux and Windows builds"
same_page "${trees}/sample"
same_page "${trees}/titles"
same_page "${trees}/names"
same_page "${trees}/loops"
same_page "$generated"
# A drive's root: Y: stands for Y:\, here the awkward names.
ln -s "${trees}/names" "${WINEPREFIX}/dosdevices/y:"
same_page "${trees}/names" "Y:"
echo "${compared} pages compared: $((compared - failed)) passed, ${failed} failed"
[ "$failed" -eq 0 ]

# --- the window ------------------------------------------------------------------
# On a virtual display: a run from the command line writes the page the Linux
# build writes, opens the folder and ends with 0. A run from the command line
# that fails stays open and says why; while it is open, a second start hands
# it its folder (the first copy runs on it and opens it) and ends with 0, and
# a start without a folder only raises it and ends with 0. What would be
# shown or opened goes to a log instead (ZELKAT_DESKTOP_LOG), so nothing
# waits for a person. Every copy has a time limit, and a window that does not
# show in time fails the check. Both builds write into copies of the sample site.
# Then the settings kept in the registry hold for the next copy's run.
echo "=== the window under wine"
# Wine's desktop was started without a display: it starts again with one.
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w
# The Win32 window in the test's own process: the end of a run as it shows,
# a failure's reason on the standard error, the exit status.
timeout 300 xvfb-run -a bash -c 'cd build-windows/tests && "$1" zelkat_win32_tests.exe </dev/null' \
  window-test "$wine"
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w
cp -r sample/site "${scratch}/window-site"
rm -f "${scratch}/window-site/zel_index.html"
cp -r "${scratch}/window-site" "${scratch}/linux-site"
cp -r "${scratch}/window-site" "${scratch}/handed-site"
mkdir -p "${scratch}/window-empty"
build/app/zelkat --batch --quiet "${scratch}/linux-site" >/dev/null
export ZELKAT_DESKTOP_LOG
ZELKAT_DESKTOP_LOG="$(windows_path "${scratch}/desktop.txt")"
timeout 900 xvfb-run -a bash -c '
  wine="$1" program="$2" site="$3" scratch="$4" empty="$5" handed="$6"
  timeout 300 "$wine" "$program" "$site" </dev/null && echo "$?" >"$scratch/run-status" || echo "$?" >"$scratch/run-status"
  # A failed run from the command line: the copy stays, and says why.
  timeout 300 "$wine" "$program" "$empty" </dev/null 2>"$scratch/failed-err" &
  first=$!
  shown=no
  for attempt in $(seq 1200); do
    if xwininfo -root -tree 2>/dev/null | grep -q "HTML" && grep -q "^zelkat: " "$scratch/failed-err"; then
      shown=yes; break; fi
    kill -0 "$first" 2>/dev/null || break
    sleep 0.05
  done
  echo "$shown" >"$scratch/window-shown"
  if [ "$shown" = yes ]; then
    timeout 120 "$wine" "$program" "$handed" </dev/null 2>"$scratch/second-err" && echo 0 >"$scratch/second-status" || echo "$?" >"$scratch/second-status"
    # The first copy runs on the folder it was handed and opens it.
    for attempt in $(seq 1200); do
      grep -qF "open $handed" "$scratch/desktop.txt" 2>/dev/null && break
      sleep 0.05
    done
    timeout 120 "$wine" "$program" </dev/null && echo 0 >"$scratch/third-status" || echo "$?" >"$scratch/third-status"
    kill -0 "$first" 2>/dev/null && echo yes >"$scratch/first-stayed"
  fi
  kill "$first" 2>/dev/null || true
' window-test "$wine" build-windows/app/zelkat.exe "$(windows_path "${scratch}/window-site")" "$scratch" \
  "$(windows_path "${scratch}/window-empty")" "$(windows_path "${scratch}/handed-site")"
"$wineserver" -k >/dev/null 2>&1 || true
window_failures=0
expect() {
  if [ "$2" = "$3" ]; then echo "window: $1"; else
    echo "window: $1: expected [$3], got [$2]" >&2; window_failures=$((window_failures + 1)); fi
}
expect "a command-line run ends with 0" "$(cat "${scratch}/run-status" 2>/dev/null)" 0
expect "its page is the Linux build's" \
  "$(cmp -s "${scratch}/window-site/zel_index.html" "${scratch}/linux-site/zel_index.html" && echo same)" same
expect "the folder is opened" "$(grep -cxF "open $(windows_path "${scratch}/window-site")" "${scratch}/desktop.txt")" 1
expect "a failed command-line run shows its window and says why within a minute" \
  "$(cat "${scratch}/window-shown" 2>/dev/null)" yes
expect "its reason" "$(tr -d '\r' <"${scratch}/failed-err" | grep -cxF "zelkat: フォルダ「$(windows_path "${scratch}/window-empty")」に目次にするファイルがありません")" 1
expect "a second start with a folder hands it over and ends with 0" \
  "$(cat "${scratch}/second-status" 2>/dev/null)" 0
expect "the open copy runs on it and opens it" \
  "$(grep -cxF "open $(windows_path "${scratch}/handed-site")" "${scratch}/desktop.txt")" 1
expect "its page is the Linux build's" \
  "$(cmp -s "${scratch}/handed-site/zel_index.html" "${scratch}/linux-site/zel_index.html" && echo same)" same
expect "a start without a folder raises the open copy and ends with 0" \
  "$(cat "${scratch}/third-status" 2>/dev/null)" 0
expect "the failed run's copy stays open all along" "$(cat "${scratch}/first-stayed" 2>/dev/null)" yes
expect "no start is refused" "$(grep -c '^message ' "${scratch}/desktop.txt")" 0

# Where the shell's program for folders is Zelkat itself (an entry made by
# hand), a run opens no folder, which would start the program on it again,
# and the window says so; the run still ends by itself with 0.
cp -r sample/site "${scratch}/handler-site"
rm -f "${scratch}/handler-site/zel_index.html"
"$wine" reg add 'HKCR\Folder\shell\open\command' /ve /t REG_SZ \
  /d "\"$(windows_path "$(pwd)/build-windows/app/zelkat.exe")\" \"%1\"" /f </dev/null >/dev/null 2>&1
"$wineserver" -w
timeout 600 xvfb-run -a bash -c '
  timeout 120 env -u ZELKAT_DESKTOP_LOG "$1" "$2" "$3" </dev/null 2>"$4/handler-err" &&
    echo 0 >"$4/handler-status" || echo "$?" >"$4/handler-status"
' handler-test "$wine" build-windows/app/zelkat.exe "$(windows_path "${scratch}/handler-site")" "$scratch"
"$wineserver" -k >/dev/null 2>&1 || true
"$wineserver" -w
"$wine" reg delete 'HKCR\Folder\shell\open\command' /f </dev/null >/dev/null 2>&1 || true
"$wineserver" -w
expect "where folders open with Zelkat itself, a run ends with 0" \
  "$(cat "${scratch}/handler-status" 2>/dev/null)" 0
expect "it opens no folder and says so" "$(tr -d '\r' <"${scratch}/handler-err" |
  grep -cxF 'zelkat: フォルダを開くプログラムが設定されていないため、フォルダは開きませんでした')" 1
expect "its page is the Linux build's" \
  "$(cmp -s "${scratch}/handler-site/zel_index.html" "${scratch}/linux-site/zel_index.html" && echo same)" same

# The settings window's choices, as a window kept them in the registry, are
# what the next copy's run uses: its page is the one the Linux build writes
# with the same options.
cp -r sample/site "${scratch}/kept-site"
rm -f "${scratch}/kept-site/zel_index.html"
cp -r "${scratch}/kept-site" "${scratch}/linux-kept-site"
build/app/zelkat --batch --quiet --exclude kyoto --no-hidden --order natural --folders-first \
  --charset utf-8 --page modern "${scratch}/linux-kept-site" >/dev/null
for value in exclude=kyoto noHidden=true order=natural foldersFirst=true charset=utf-8 \
             page=modern; do
  "$wine" reg add 'HKCU\Software\Zelkat' /v "${value%%=*}" /t REG_SZ /d "${value#*=}" /f \
    </dev/null >/dev/null 2>&1
done
"$wineserver" -w
timeout 600 xvfb-run -a bash -c '
  timeout 300 "$1" "$2" "$3" </dev/null && echo "$?" >"$4/kept-status" || echo "$?" >"$4/kept-status"
' kept-test "$wine" build-windows/app/zelkat.exe "$(windows_path "${scratch}/kept-site")" "$scratch"
"$wineserver" -k >/dev/null 2>&1 || true
expect "a run with the kept settings ends with 0" "$(cat "${scratch}/kept-status" 2>/dev/null)" 0
expect "its page is the Linux build's with the same options" \
  "$(cmp -s "${scratch}/kept-site/zel_index.html" "${scratch}/linux-kept-site/zel_index.html" && echo same)" same
[ "$window_failures" -eq 0 ]
