#!/usr/bin/env bash
# The speed and memory benchmark: installs what is missing, builds a Release
# copy into build-bench, generates the synthetic trees and prints one table of
# medians, ratios, peak memory and stop latencies against the goals.
#
#   bench/run.sh [--1m] [--small] [--runs N] [--work DIR]
#
#   --1m        also the tree of 1,000,000 entries (several minutes and ~7 GB
#               to generate once; reused afterwards)
#   --small     only the sample site and the trees of 1,000 and 10,000
#               entries (no 100k tree, so no cold-cache row)
#   --runs N    timed runs at 10k and 100k entries (default 5, and at least
#               21 at 10k; 5 at 1M; 41 for the sample site and 1,000 entries,
#               which take milliseconds)
#   --work DIR  where the trees go (default /tmp/zelkat-bench)
#
# A benchmark, not a test: nothing asserts a time, and CI does not run it.
set -euo pipefail
cd "$(dirname "$0")/.."

with_1m=0
small_only=0
runs=5
small_runs=41
work=/tmp/zelkat-bench
while [ $# -gt 0 ]; do
  case "$1" in
    --1m) with_1m=1 ;;
    --small) small_only=1 ;;
    --runs) runs="$2"; shift ;;
    --work) work="$2"; shift ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) echo "run.sh: unknown argument: $1" >&2; exit 2 ;;
  esac
  shift
done

# What the program needs (installed by the project's setup), then what the
# benchmark needs on top: tree as a yardstick, GNU time for peak memory,
# python3 for the generator and the measuring, valgrind and perf for
# profiling by hand.
scripts/setup.sh --packages-only
wanted=(tree time python3 valgrind linux-perf)
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  for package in "${missing[@]}"; do
    # linux-perf is not on every architecture or mirror; the rest are needed.
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "$package" \
      || [ "$package" = linux-perf ]
  done
fi

build=build-bench
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZELKAT_BUILD_BENCH=ON \
  -DZELKAT_BUILD_TESTS=OFF >/dev/null
targets=(zelkat floor_walk stop_latency)
cmake --build "$build" --parallel 2 --target "${targets[@]}"

# The sample site, copied afresh: every run writes its page.
mkdir -p "$work"
rm -rf "$work/sample-site"
cp -r sample/site "$work/sample-site"
plan=("sample:$small_runs")
sizes=(1000 10000)
[ "$small_only" -eq 1 ] || sizes+=(100000)
[ "$with_1m" -eq 1 ] && sizes+=(1000000)
for size in "${sizes[@]}"; do
  python3 bench/make_tree.py "$size" "$work" >/dev/null
  if [ "$size" -ge 1000000 ]; then
    plan+=("$size:5")
  elif [ "$size" -le 1000 ]; then
    plan+=("$size:$small_runs")
  elif [ "$size" -le 10000 ] && [ "$runs" -lt 21 ]; then
    # Runs of some 20 ms: a few of them swing by a tenth on an idle machine.
    plan+=("$size:21")
  else
    plan+=("$size:$runs")
  fi
done

python3 bench/measure.py "$build" "$work" "${plan[@]}"
# What leaving names out costs without a pattern and saves with one (not with --small).
[ "$small_only" -eq 1 ] || python3 bench/exclusion.py "$build" "${work}/tree-100000" "$work" "$runs"
