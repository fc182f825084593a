#!/usr/bin/env bash
# Compares the pages two builds of zelkat write for the same folders, in
# every layout, with and without --all-files: for checking that a change
# leaves every page byte for byte as it was.
#
#   bench/compare_pages.sh OLD_ZELKAT NEW_ZELKAT FOLDER...
#
# Each folder is copied once per program, so the two runs never see each
# other's page. Prints one line per folder and setting; exits 1 on any
# difference.
set -euo pipefail
[ $# -ge 3 ] || { sed -n '2,9p' "$0"; exit 2; }
old="$(realpath "$1")"
new="$(realpath "$2")"
shift 2
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
differences=0
for folder in "$@"; do
  for program in old new; do
    rm -rf "${scratch:?}/$program"
    cp -a "$folder" "$scratch/$program"
    rm -f "$scratch/$program/zel_index.html"
  done
  for layout in flat indented horizontal; do
    for files in html-only all-files; do
      options=(--batch --quiet --layout "$layout" --separator " | ")
      [ "$files" = all-files ] && options+=(--all-files)
      "$old" "${options[@]}" "$scratch/old" && old_status=0 || old_status=$?
      "$new" "${options[@]}" "$scratch/new" && new_status=0 || new_status=$?
      if [ "$old_status" = "$new_status" ] &&
         cmp -s "$scratch/old/zel_index.html" "$scratch/new/zel_index.html"; then
        echo "same       $folder $layout $files ($(stat -c %s "$scratch/new/zel_index.html") bytes)"
      else
        echo "DIFFERENT  $folder $layout $files (exit $old_status / $new_status)"
        differences=1
      fi
      rm -f "$scratch/old/zel_index.html" "$scratch/new/zel_index.html"
    done
  done
done
exit "$differences"
