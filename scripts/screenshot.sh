#!/usr/bin/env bash
# Makes the picture of the main window shown at the top of the README
# (docs/window.png, or the file given), from the current build, on a virtual
# display with the Japanese font that setup installs. Run it again when the
# window changes.
#
#   scripts/screenshot.sh [OUTPUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
output="$(realpath -m "${1:-docs/window.png}")"
lock_dir="$(mktemp -d)"
trap 'rm -rf "$lock_dir"' EXIT
export ZELKAT_LOCK_DIR="$lock_dir" LANG=C.UTF-8
xvfb-run -a -s "-screen 0 640x480x24" bash -c '
  build/app/zelkat &
  program=$!
  # Waits until the window is on the display, then a moment for it to be painted.
  for attempt in $(seq 200); do
    xwininfo -root -tree 2>/dev/null | grep -q "HTML目次生成" && break
    sleep 0.05
  done
  sleep 1
  window="$(xwininfo -root -tree | grep "HTML目次生成" | awk "{print \$1}" | head -1)"
  import -window "$window" "$1"
  kill "$program"
  wait "$program" || true
' screenshot "$output"
echo "$output"
