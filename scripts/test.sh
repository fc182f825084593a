#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, and runs the tests that
# drive windows, processes and signals five more times in a row, so that a
# test that only passes when things happen fast enough fails here and not on
# a user's machine, builds and tests zelkat.exe for Windows under wine
# (scripts/test-windows.sh), and makes the Debian package and the Windows zip
# and tests them as a user installs them (scripts/test-packages.sh: the
# package is installed on this machine and purged again). Then, unless
# ZELKAT_QUICK_TESTS=1 (for a quick check by hand; CI runs everything):
#   - the whole suite again under AddressSanitizer + UndefinedBehaviorSanitizer,
#   - the window and run tests under ThreadSanitizer,
#   - each fuzzer for a bounded time over its seed corpus.
# Each stage prints its time; the first failure stops the script.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
fuzz_seconds="${ZELKAT_FUZZ_SECONDS:-25}"
script_start=$SECONDS
stage_report=""

# stage NAME COMMAND...: runs COMMAND, reports its time, stops the script on failure.
stage() {
  local name="$1"
  shift
  echo
  echo "=== ${name}"
  local start=$SECONDS
  if ! "$@"; then
    echo "=== FAILED: ${name} (after $((SECONDS - start)) s)" >&2
    exit 1
  fi
  local took=$((SECONDS - start))
  echo "=== done: ${name} (${took} s)"
  stage_report+="$(printf '%6d s  %s' "$took" "$name")"$'\n'
}

summary() {
  echo
  echo "=== stage times"
  printf '%s' "$stage_report"
  echo "total: $((SECONDS - script_start)) s"
}

# check_format: every C++ file of the tree as the checked-in .clang-format
# lays it out; names the files that differ.
check_format() {
  local unformatted=()
  while IFS= read -r file; do
    clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
  done < <(git ls-files '*.cpp' '*.h')
  if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'not formatted (run clang-format -i on them): %s\n' "${unformatted[@]}" >&2
    return 1
  fi
}

# --- the normal build and every test ---------------------------------------
stage "build" scripts/setup.sh build
stage "format" check_format
# The Qt window's tests (labelled "qt" in tests/CMakeLists.txt, one executable each).
mapfile -t app_tests < <(ctest --test-dir build -N -L '^qt$' | sed -n 's/^ *Test *#[0-9]*: //p')
if [ ${#app_tests[@]} -eq 0 ]; then
  echo "no window tests found (ctest -L qt)" >&2
  exit 1
fi
app_pattern="^($(IFS='|'; echo "${app_tests[*]}"))\$"
stage "tests" ctest --test-dir build --output-on-failure --parallel "$jobs"
# The window and program tests, the race of many starting copies, and the
# signals that stop runs: each must pass every time, not just once.
repeat_pattern="${app_pattern}|^SingleInstanceRace\\.|^HostileTrees\\.Signals"
stage "tests: windows, program, races and signals, 5 more times" \
  ctest --test-dir build --output-on-failure --parallel "$jobs" --repeat until-fail:5 \
  -R "$repeat_pattern"
# The Windows build (mingw-w64), its tests under wine, and its pages
# compared byte for byte with the Linux build's; a few minutes.
stage "windows: build, tests under wine, pages as on Linux" scripts/test-windows.sh
# The Debian package and the Windows zip as a user installs them: lintian,
# apt-get install, the installed program's page, apt-get purge; the zip's
# program under wine. Installs and removes a package on this machine.
stage "packages: lintian, install, run, purge; the zip under wine" scripts/test-packages.sh

if [ "${ZELKAT_QUICK_TESTS:-0}" = 1 ]; then
  echo "ZELKAT_QUICK_TESTS=1: sanitizer and fuzzing stages skipped"
  summary
  exit 0
fi

# --- AddressSanitizer + UndefinedBehaviorSanitizer: the whole suite ---------
sanitize_asan="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
stage "asan: configure" cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=${sanitize_asan}" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" \
  "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=address,undefined"
stage "asan: build" cmake --build build-asan --parallel "$jobs"
# halt_on_error: the first report fails the test. Reports end a process with
# statuses of their own (86, leaks 87), so a test that runs the program and
# expects it to fail (status 1) still sees a sanitizer report as a failure.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:exitcode=86"
export LSAN_OPTIONS="exitcode=87"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
stage "asan: tests" ctest --test-dir build-asan --output-on-failure --parallel "$jobs"
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

# --- ThreadSanitizer: the window and run tests -------------------------------
# The worker thread and the window share the run's state; these tests drive
# real runs, stops and closes through both threads.
stage "tsan: configure" cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread" \
  "-DCMAKE_MODULE_LINKER_FLAGS=-fsanitize=thread"
stage "tsan: build" cmake --build build-tsan --parallel "$jobs" --target zelkat "${app_tests[@]}" \
  zelkat_core_tests
# Qt itself is not instrumented: its own threads (the test watchdog, the
# folder view's file gatherer) synchronise in ways the checker cannot see, so
# accesses made inside Qt's libraries are not checked. Our code is, and the
# worker's calls into the main thread use a mutex it can see. Qt starts
# child processes (QProcess: a window test starting the program) in a way
# the checker takes for a fork of the test itself, after which it would end
# the test at its next thread: die_after_fork=0 lets it go on.
export TSAN_OPTIONS="halt_on_error=1:exitcode=86:second_deadlock_stack=1:ignore_noninstrumented_modules=1:die_after_fork=0"
stage "tsan: window and run tests" \
  ctest --test-dir build-tsan --output-on-failure --parallel "$jobs" -R "$app_pattern"
# The core's own threads: the scan's walkers, the title readers, the
# progress hand-over, the window's run, and whole runs over hostile trees.
stage "tsan: the core's threads" \
  ctest --test-dir build-tsan --output-on-failure --parallel "$jobs" \
  -R '^(ProgressHandover|TitleReadAhead|FolderScanner|ContentsRun|HostileTrees|WindowControllerTest|WindowRunTest)\.'
unset TSAN_OPTIONS

# --- fuzzing -----------------------------------------------------------------
stage "fuzz: configure" cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DZELKAT_BUILD_FUZZERS=ON \
  -DZELKAT_BUILD_APP=OFF -DZELKAT_BUILD_TESTS=OFF
stage "fuzz: build" cmake --build build-fuzz --parallel "$jobs"

# run_fuzzer NAME: NAME's seed corpus (fuzz/corpus/NAME) plus what earlier
# runs found (build-fuzz/corpus-work/NAME); a crash input is kept in
# build-fuzz/artifacts/ and its path printed by libFuzzer.
run_fuzzer() {
  local name="$1"
  mkdir -p "build-fuzz/corpus-work/${name}" build-fuzz/artifacts
  "build-fuzz/fuzz/${name}_fuzzer" -max_total_time="$fuzz_seconds" -timeout=20 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/artifacts/ \
    "build-fuzz/corpus-work/${name}" "fuzz/corpus/${name}"
}
echo "each fuzzer runs for ${fuzz_seconds} s (ZELKAT_FUZZ_SECONDS)"
for source in fuzz/*_fuzzer.cpp; do
  name="$(basename "$source" _fuzzer.cpp)"
  stage "fuzz: ${name}" run_fuzzer "$name"
done

summary
