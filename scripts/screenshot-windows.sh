#!/usr/bin/env bash
# Makes the pictures of the Windows build's main window under wine, from
# build-windows/, on a virtual display: as it starts (docs/window-windows.png,
# or the file given) and, unless a file is given, started on an empty folder,
# where it stays to say why (docs/window-windows-failed-start.png). The wine prefix links the Japanese font that setup
# installs to the system's UI fonts, as a Japanese Windows does, so the menu
# bar shows its texts too, and it gets wine's Marlett (Debian's fonts-wine,
# which setup installs) for the caption buttons.
#
#   scripts/screenshot-windows.sh [OUTPUT.png]   (after scripts/test-windows.sh has built)
set -euo pipefail
cd "$(dirname "$0")/.."
output="$(realpath -m "${1:-docs/window-windows.png}")"
wine_dir="$(dirname "$(dpkg -L wine64 | grep -m1 '/wine64$')")"
scratch="$(mktemp -d /tmp/zelkat-windows-shot.XXXXXX)"
export WINEPREFIX="${scratch}/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"${wine_dir}/wineserver" -k >/dev/null 2>&1 || true; rm -rf "$scratch"' EXIT
"${wine_dir}/wine64" wineboot --init </dev/null >/dev/null 2>&1
"${wine_dir}/wineserver" -w
# The caption buttons are letters of Marlett, which a new prefix lacks: wine's
# own copy goes where Windows keeps its fonts.
cp /usr/share/wine/fonts/marlett.ttf "${WINEPREFIX}/drive_c/windows/Fonts/"
link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI"; do
  "${wine_dir}/wine64" reg add "$link" /v "$font" /t REG_MULTI_SZ /d "ipagp.ttf,IPAPGothic" /f \
    </dev/null >/dev/null 2>&1
done
"${wine_dir}/wineserver" -w
mkdir -p "${scratch}/空のフォルダ"
# shot OUTPUT [FOLDER]: the window as it starts, or started on FOLDER.
shot() {
  xvfb-run -a -s "-screen 0 640x480x24" bash -c '
    "$1/wine64" explorer /desktop=zelkat,640x480 "$2" ${4:+"$4"} </dev/null >/dev/null 2>&1 &
    # Waits until the window is on the display, then a moment for it to be
    # painted (and for a run to end).
    for attempt in $(seq 400); do
      xwininfo -root -tree 2>/dev/null | grep -q "HTML" && break
      sleep 0.05
    done
    sleep 2
    # The window alone: it opens at 315,254 of the desktop.
    import -window root -crop 280x240+305+244 +repage "$3"
  ' screenshot "$wine_dir" "$(pwd)/build-windows/app/zelkat.exe" "$1" "${2:-}"
  # The copy goes, or the next start would hand its folder to it.
  "${wine_dir}/wineserver" -k >/dev/null 2>&1 || true
  "${wine_dir}/wineserver" -w
  echo "$1"
}
shot "$output"
if [ $# -eq 0 ]; then
  shot "$(realpath -m docs/window-windows-failed-start.png)" "Z:${scratch//\//\\}\\空のフォルダ"
fi
