#!/usr/bin/env bash
# Installs what is missing, builds, and makes the contents page of a folder
# (the sample site when no folder is given). With a display the window shows
# the run and closes by itself; without one the batch mode does the work.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >/dev/null
folder="${1:-sample/site}"
folder="$(cd "$folder" 2>/dev/null && pwd || echo "$folder")"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${ZELKAT_BATCH:-}" ]; then
  build/app/zelkat "$folder" && status=0 || status=$?
  [ "$status" -ne 0 ] || echo "Contents page: $folder/zel_index.html"
else
  # The batch mode prints the page's path itself.
  build/app/zelkat --batch "$folder" && status=0 || status=$?
fi
if [ "$status" -ne 0 ]; then
  echo "No contents page was written (exit status $status)." >&2
fi
exit "$status"
