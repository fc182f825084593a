#!/usr/bin/env bash
# Makes the pictures of the main window shown in the README, from the
# current build, on a virtual display with the Japanese font that setup
# installs. The window is driven by the keyboard alone (xdotool): the menu
# by its mnemonics, the folder typed into the folder picker, Ctrl+S to stop.
#
#   window.png         as it starts
#   window-failed.png  after a run on an empty folder: why no page was written
#   window-failed-start.png  started on an empty folder (as a file manager
#                      starts it): the window stays to say why
#   window-dark.png    a dark style (Adwaita-Dark): a page that cannot be
#                      read, the third layout and a typed separator
#   window-200.png     the whole 1280x800 screen at 200 %, after a stopped run
#
# Run it again when the window changes.
#
#   scripts/screenshot.sh [OUTPUT_FOLDER]      (default: docs)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
output="$(realpath -m "${1:-docs}")"
mkdir -p "$output"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export ZELKAT_LOCK_DIR="$scratch" LANG=C.UTF-8

# The folders the runs are made on.
mkdir -p "${scratch}/empty" "${scratch}/unreadable"
printf '<title>A</title>\n' >"${scratch}/unreadable/a.html"
# Reading a process's own memory from its start fails, whoever runs this.
ln -s /proc/self/mem "${scratch}/unreadable/b.html"
python3 - "${scratch}/large" <<'PY'
import os, sys
for folder in range(200):
    path = os.path.join(sys.argv[1], "d%03d" % folder)
    os.makedirs(path)
    for page in range(200):
        with open(os.path.join(path, "p%03d.html" % page), "w") as f:
            f.write("<title>t</title>\n")
PY

# One picture: $1 the picture, $2 the screen, $3 the folder to run on (or
# none), $4 what else the keyboard does (stop, separator or nothing), or
# "argument" to give the folder on the command line, $5 "root" for the whole
# screen. The program's environment comes from the caller.
picture() {
  xvfb-run -a -s "-screen 0 ${2}x24" bash -c '
    set -eu
    picture="$1" folder="$2" extra="$3" whole="$4" err="$5"
    find_window() {  # the id of the window titled $1, once it is on the display
      for attempt in $(seq 400); do
        for id in $(xdotool search --name "$1" 2>/dev/null || true); do
          xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && { echo "$id"; return; }
        done
        sleep 0.05
      done
      echo "no window $1" >&2
      exit 1
    }
    keys() { xdotool windowfocus --sync "$1" 2>/dev/null; shift; xdotool "$@" 2>/dev/null; }
    if [ "$extra" = argument ]; then
      build/app/zelkat "$folder" 2>"$err" &
    else
      build/app/zelkat 2>"$err" &
    fi
    program=$!
    window="$(find_window "^HTML目次生成$")"
    if [ "$extra" = argument ]; then
      for attempt in $(seq 600); do grep -q "^zelkat: " "$err" && break; sleep 0.05; done
    elif [ -n "$folder" ]; then
      keys "$window" key alt+m r
      picker="$(find_window "HTML目次を生成したいフォルダ")"
      keys "$picker" type --delay 10 "$folder"
      keys "$picker" key Return
      [ "$extra" = stop ] && keys "$window" key ctrl+s
      # The run has ended once it says why on the standard error.
      for attempt in $(seq 600); do grep -q "^zelkat: " "$err" && break; sleep 0.05; done
    fi
    # The third layout by its group mnemonic and the arrows, then Tab to the separator.
    [ "$extra" = separator ] && keys "$window" key alt+l Down Down Tab Tab &&
      keys "$window" type " / "
    sleep 1  # a moment for the last texts to be painted
    if [ "$whole" = root ]; then
      import -window root "$picture"
    else
      geometry="$(xwininfo -id "$window" | awk "/Absolute upper-left X/{x=\$4} /Absolute upper-left Y/{y=\$4} /Width:/{w=\$2} /Height:/{h=\$2} END{print w \"x\" h \"+\" x \"+\" y}")"
      import -window root -crop "$geometry" +repage "$picture"
    fi
    kill "$program"
    wait "$program" || true
  ' picture "$1" "$3" "$4" "$5" "${scratch}/stderr.txt"
  echo "$1"
}

picture "${output}/window.png" 640x480 "" "" ""
picture "${output}/window-failed.png" 640x480 "${scratch}/empty" "" ""
picture "${output}/window-failed-start.png" 640x480 "${scratch}/empty" argument ""
QT_STYLE_OVERRIDE=Adwaita-Dark \
  picture "${output}/window-dark.png" 640x480 "${scratch}/unreadable" separator ""
QT_SCALE_FACTOR=2 picture "${output}/window-200.png" 1280x800 "${scratch}/large" stop root
