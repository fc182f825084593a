#!/usr/bin/env bash
# The packages, tested the way a user installs them: makes them
# (scripts/package.sh), checks the Debian package with lintian, installs it
# on this machine with apt-get, has the installed /usr/bin/zelkat write the
# sample site's page (a copy in a temporary folder), checks that the menu
# entry, icons, manual page and software centre entry are where the desktop
# looks for them, that bash, zsh and fish find its completions and that the
# Japanese font it recommends came with it, that the desktop's program for
# folders is what it was (on a desktop without a file manager a window run
# then opens no folder, which would start the program again), and purges the
# package again, with anything its
# installation brought, so that the machine is as it was. Then unpacks the
# Windows zip into an empty folder, has its program write the same page under
# wine, and checks the winget manifest against its schemas and the zip.
#
#   scripts/test-packages.sh     (root, or sudo for apt-get)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/package.sh

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_get() {
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y "$@"
}

# exactly_one PATTERN: the one file that matches.
exactly_one() {
  local matches=($1)
  if [ ${#matches[@]} -ne 1 ] || [ ! -f "${matches[0]}" ]; then
    echo "expected one file $1, found: ${matches[*]}" >&2
    return 1
  fi
  echo "${matches[0]}"
}
deb="$(exactly_one 'build-package/zelkat_*_amd64.deb')"
version="$(dpkg-deb --field "$deb" Version)"
zip="$(exactly_one "build-windows/zelkat-${version}-windows-x64.zip")"
app_id="$(sed -n 's/^set(ZELKAT_APP_ID "\(.*\)")$/\1/p' CMakeLists.txt)"
# The version as the program shows it (1.01), and as the packages carry it:
# its numbers without leading zeros, three of them (1.1.0).
program_version="$(sed -n 's/^project(zelkat VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
package_version="$(echo "${program_version}.0.0" | cut -d. -f1-3 | sed -E 's/(^|\.)0+([0-9])/\1\2/g')"

scratch="$(mktemp -d /tmp/zelkat-packages-test.XXXXXX)"
installed_before="${scratch}/packages-before.txt"
cleanup() {
  # A failed run still takes the package off the machine.
  if [ -f "${scratch}/installing" ]; then
    apt_get purge zelkat >/dev/null 2>&1 || true
  fi
  [ -z "${wineserver:-}" ] || "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# apt reads the package as its own user: the folder must be open to it.
chmod 755 "$scratch"
cp "$deb" "${scratch}/"
site="${scratch}/site"
cp -r sample/site "$site"
rm -f "${site}/zel_index.html"

failures=0
# check DESCRIPTION COMMAND...: runs COMMAND and shows its output; a
# failure is counted, and the script goes on to the next check.
check() {
  local description="$1"
  shift
  if "$@" >"${scratch}/check.log" 2>&1; then
    echo "ok: ${description}"
    sed 's/^/    /' "${scratch}/check.log"
  else
    echo "FAILED: ${description}" >&2
    sed 's/^/    /' "${scratch}/check.log" >&2
    failures=$((failures + 1))
  fi
}

# --- checks ----------------------------------------------------------------------
is_installed() { dpkg-query -W -f='${Status}\n' zelkat 2>/dev/null | grep -q ' installed$'; }
package_list() { dpkg-query -W -f='${Package}:${Architecture} ${Version}\n' | sort; }
# writes_page PROGRAM...: the program's batch run writes the site's page.
writes_page() {
  rm -f "${site}/zel_index.html"
  "$@" --batch --quiet "$site" </dev/null && test -s "${site}/zel_index.html"
}
# page_holds LINE: the page, as UTF-8 without CRs, holds LINE.
page_holds() { iconv -f CP932 -t UTF-8 "${scratch}/linux.html" | tr -d '\r' | grep -qxF "$1"; }
same_page() { cmp "${site}/zel_index.html" "${scratch}/linux.html"; }
appstream_valid() {
  appstreamcli validate --no-net "$1" | tee "${scratch}/appstream.log"
  grep -q 'Validation was successful\.$' "${scratch}/appstream.log"
}
# notepad_text FILE: UTF-8 behind a byte order mark, every line ended by CR LF.
notepad_text() {
  test "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf &&
    iconv -f UTF-8 -t UTF-8 "$1" >/dev/null &&
    test "$(wc -l <"$1")" -gt 0 &&
    test "$(grep -c $'\r$' "$1")" = "$(wc -l <"$1")"
}
gone() { ! test -e "$1"; }

# --- the Debian package --------------------------------------------------------
echo "=== lintian $(basename "$deb")"
# Errors and warnings fail; notes for information are shown.
lintian --fail-on error,warning --display-info "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no errors or warnings"
dpkg-deb --field "$deb" Package Version Section Depends

echo "=== apt-get install ./$(basename "$deb")"
# One package test at a time on a machine: they all install the same package.
exec 9>"/tmp/zelkat-package-test.lock"
flock 9
if is_installed; then
  echo "zelkat is installed on this machine already; this test installs and purges it," >&2
  echo "so it leaves it alone: remove it first (apt-get purge zelkat)" >&2
  exit 1
fi
package_list >"$installed_before"
# What opens folders before the package is there (nothing, without a file manager).
folders_before="$(xdg-mime query default inode/directory 2>/dev/null || true)"
touch "${scratch}/installing"
apt_get install "${scratch}/$(basename "$deb")"
check "installed: $(dpkg-query -W -f='${Package} ${Version}' zelkat)" is_installed

echo "=== the installed program"
check "zelkat is on the PATH as /usr/bin/zelkat" test "$(command -v zelkat)" = /usr/bin/zelkat
check "zelkat --version: $(/usr/bin/zelkat --version | head -n 1)" \
  test "$(/usr/bin/zelkat --version | head -n 1)" = "zelkat ${program_version}"
check "the package's version ${version} is ${program_version}'s numbers, ${package_version}" \
  test "$version" = "$package_version"
# A package that carried the version as the program writes it (1.01) is
# upgraded by this one.
check "dpkg orders ${version} after ${program_version}" \
  dpkg --compare-versions "$version" gt "$program_version"
check "/usr/bin/zelkat --batch writes the sample site's page" writes_page /usr/bin/zelkat
cp "${site}/zel_index.html" "${scratch}/linux.html" 2>/dev/null || true
# Lines that the sample site's titles give.
for line in '<div><a href="hokkaido/otaru.html">小樽運河の夕暮れ</a></div>' \
            '<div><a href="kyoto/breakfast.htm">京の朝ごはん</a></div>'; do
  check "the page holds ${line}" page_holds "$line"
done
# The same build installed into a folder, not by the package.
cmake --install build-package --prefix "${scratch}/tree" >/dev/null
check "the page is the one the build writes" \
  eval 'writes_page "${scratch}/tree/bin/zelkat" && same_page'

echo "=== what the package recommends"
recommends="$(dpkg-deb --field "$deb" Recommends)"
check "Recommends: ${recommends}" test "$recommends" = fonts-ipafont-gothic
check "Debian has ${recommends}" apt-cache show --no-all-versions "$recommends"
check "apt installed ${recommends} with it" \
  eval 'dpkg-query -W -f="\${Status}\n" "$recommends" | grep -q " installed$"'
check "a Japanese font is installed: $(fc-match -f '%{family}' :lang=ja)" \
  test -n "$(fc-list :lang=ja family)"

echo "=== where the shells look for completions"
completions=(/usr/share/bash-completion/completions/zelkat
             /usr/share/zsh/vendor-completions/_zelkat
             /usr/share/fish/vendor_completions.d/zelkat.fish)
for path in "${completions[@]}"; do
  check "completion ${path}" test -s "$path"
done
# Each shell loads it on demand, from its own folders.
check "bash-completion loads it: complete -p zelkat" \
  test "$(bash -c 'source /usr/share/bash-completion/bash_completion &&
                   __load_completion zelkat && complete -p zelkat' 2>&1)" = "complete -F _zelkat zelkat"
check "zsh's compinit finds it: zelkat is completed by _zelkat" \
  test "$(zsh -fc 'autoload -Uz compinit && compinit -u -d "$1/zcompdump" && print -r -- ${_comps[zelkat]}' \
          zsh "$scratch" 2>&1)" = _zelkat
check "fish completes zelkat --layout with its layouts" \
  test "$(fish -c 'complete -C "zelkat --layout "' | cut -f1 | sort | paste -sd ' ')" = \
  "flat horizontal indented"

echo "=== where the desktop looks"
entry="/usr/share/applications/${app_id}.desktop"
check "menu entry ${entry}" desktop-file-validate "$entry"
check "the menu entry starts zelkat" grep -qx 'Exec=zelkat %f' "$entry"
for size in 16x16 32x32 48x48 64x64 128x128 256x256; do
  icon="/usr/share/icons/hicolor/${size}/apps/zelkat.png"
  check "icon ${icon}" test "$(identify -format '%m %wx%h' "$icon" 2>&1)" = "PNG ${size}"
done
check "icon /usr/share/icons/hicolor/scalable/apps/zelkat.svg" \
  test -s /usr/share/icons/hicolor/scalable/apps/zelkat.svg
check "manual page: man -w zelkat is /usr/share/man/man1/zelkat.1.gz" \
  test "$(man -w zelkat 2>&1)" = /usr/share/man/man1/zelkat.1.gz
# gzip's header: no flags (so no file name) and no time.
check "the manual page is gzip -n: no name, no time" \
  test "$(od -An -tx1 -j3 -N5 /usr/share/man/man1/zelkat.1.gz | tr -d ' ')" = 0000000000
check "software centre entry /usr/share/metainfo/${app_id}.metainfo.xml: appstreamcli validate --no-net" \
  appstream_valid "/usr/share/metainfo/${app_id}.metainfo.xml"
check "copyright /usr/share/doc/zelkat/copyright, machine-readable" \
  grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  /usr/share/doc/zelkat/copyright

echo "=== the desktop's program for folders"
folders_now() { xdg-mime query default inode/directory 2>/dev/null || true; }
check "the menu entry claims no file type, so it becomes no one's default" \
  eval '! grep -q "^MimeType=" "$entry"'
check "xdg-mime's program for folders is as it was: [${folders_before}]" \
  test "$(folders_now)" = "$folders_before"
check "xdg-mime's program for folders is not ${app_id}.desktop" \
  test "$(folders_now)" != "${app_id}.desktop"
# A window run from the command line, as a file manager starts it: it writes
# the page and ends with 0, and where nothing opens folders it opens none
# (xdg-open would start the program on it again) and says so.
window_run() {
  rm -f "${site}/zel_index.html"
  mkdir -p "${scratch}/locks"
  ZELKAT_LOCK_DIR="${scratch}/locks" timeout 120 xvfb-run -a /usr/bin/zelkat "$site" \
    </dev/null 2>"${scratch}/window-err"
  cat "${scratch}/window-err"
  test -s "${site}/zel_index.html" &&
    grep -qxF 'zelkat: フォルダを開くプログラムが設定されていないため、フォルダは開きませんでした' \
      "${scratch}/window-err"
}
if [ -z "$folders_before" ]; then
  check "a window run on a desktop without a file manager opens no folder and says so" window_run
else
  echo "skipped: a window run that opens no folder (this desktop opens folders with ${folders_before})"
fi

echo "=== apt-get purge zelkat"
apt_get purge zelkat
# Whatever the installation brought goes too.
package_list >"${scratch}/packages-after.txt"
brought=($(comm -13 "$installed_before" "${scratch}/packages-after.txt" | cut -d' ' -f1))
if [ ${#brought[@]} -gt 0 ]; then
  echo "purging what the package brought: ${brought[*]}"
  apt_get purge "${brought[@]}"
  package_list >"${scratch}/packages-after.txt"
fi
rm -f "${scratch}/installing"
exec 9>&-  # the next package test may install
check "purged: the machine's packages are as they were" \
  cmp "$installed_before" "${scratch}/packages-after.txt"
for path in /usr/bin/zelkat /usr/share/doc/zelkat "$entry" "${completions[@]}"; do
  check "purged: ${path} is gone" gone "$path"
done

# --- the Windows zip -------------------------------------------------------------
echo "=== the zip $(basename "$zip"), unpacked into an empty folder"
unpacked="${scratch}/unpacked"
mkdir "$unpacked"
unzip -q "$zip" -d "$unpacked"
unzip -l "$zip"
folder="${unpacked}/zelkat-${version}-windows-x64"
check "one folder, zelkat-${version}-windows-x64" test "$(ls -A "$unpacked")" = "zelkat-${version}-windows-x64"
check "the window program zelkat.exe" test -f "${folder}/zelkat.exe"
for text in readme.txt license.txt; do
  check "${text}: UTF-8 with a byte order mark and CR LF lines, as Notepad shows it" \
    notepad_text "${folder}/${text}"
done
check "the readme is in Japanese and names the version" \
  eval 'grep -q "使い方" "${folder}/readme.txt" && grep -qF "Zelkat ${program_version} " "${folder}/readme.txt"'
check "PowerShell's completion zelkat-completion.ps1" \
  grep -q '^Register-ArgumentCompleter -Native -CommandName zelkat' "${folder}/zelkat-completion.ps1"

# The command-line program: the console companion when the zip has one.
program="${folder}/zelkat.exe"
[ ! -f "${folder}/zelkat.com" ] || program="${folder}/zelkat.com"
wine_dir="$(dirname "$(dpkg -L wine64 | grep -m1 '/wine64$')")"
wine="${wine_dir}/wine64"
wineserver="${wine_dir}/wineserver"
export WINEPREFIX="${scratch}/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
"$wine" wineboot --init </dev/null >"${scratch}/wineboot.log" 2>&1
"$wineserver" -w
windows_site="Z:${site//\//\\}"
run_unpacked() { "$wine" "$program" --batch --quiet "$windows_site" </dev/null; }
check "$(basename "$program") --batch under wine writes the page the installed Linux program wrote" \
  eval 'rm -f "${site}/zel_index.html" && run_unpacked && same_page'

echo "=== the winget manifest"
manifest="$(find build-windows/winget/manifests -type d -name "$version")"
check "winget manifest ${manifest}" /usr/bin/python3 scripts/check-winget-manifest.py "$manifest" "$zip"

if [ "$failures" -ne 0 ]; then
  echo "${failures} package checks failed" >&2
  exit 1
fi
echo "all package checks passed"
