#!/usr/bin/env python3
"""What leaving names out costs and saves, in instructions and in time.

    bench/exclusion.py BUILD_DIR TREE_100K WORK_DIR [RUNS]

Instructions are counted by valgrind (callgrind, every thread's together):
they do not change when other work shares the machine, as times do.

1. No pattern: the batch run of the 100k tree as it is, beside the same run
   with a pattern that matches no name (the matcher asked about every name).
   With no pattern the scan never calls the matcher, so the first row is the
   run without the feature; the second shows what the matcher costs.
2. A pattern that prunes .git: a tree of 10,000 entries with a .git folder
   of 40,000 objects, without and with --exclude .git.

Prints medians of the wall time too (RUNS runs, default 5), and the ratios.
A benchmark, not a test: nothing asserts a number.
"""
import os
import re
import statistics
import subprocess
import sys
import time

GIT_OBJECTS = 40000


def instructions(argv, env):
    """Instructions of a run under callgrind (all threads), from its summary."""
    done = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                           *argv], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True)
    if done.returncode != 0:
        sys.exit("exclusion.py: %s ended with %d: %s" % (" ".join(argv), done.returncode,
                                                         done.stderr[-500:]))
    found = re.search(r"Collected : (\d+)", done.stderr)
    if not found:
        sys.exit("exclusion.py: no instruction count from callgrind: " + done.stderr[-500:])
    return int(found.group(1))


def wall(argv, env, runs):
    subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, check=True)  # warm the caches
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def git_tree(work_dir):
    """The 10k tree with a .git folder of GIT_OBJECTS loose objects, made once."""
    subprocess.run([sys.executable, os.path.join(os.path.dirname(__file__), "make_tree.py"),
                    "10000", os.path.join(work_dir, "with-git")], check=True,
                   stdout=subprocess.DEVNULL)
    tree = os.path.join(work_dir, "with-git", "tree-10000")
    stamp = os.path.join(tree, ".git", "done")
    if not os.path.exists(stamp):
        for i in range(GIT_OBJECTS):
            folder = os.path.join(tree, ".git", "objects", "%02x" % (i % 256))
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "%038x" % (i * 2654435761)), "wb") as handle:
                handle.write(b"x" * 64)
        open(stamp, "w").close()
    return tree


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip())
        return 2
    zelkat = os.path.join(argv[1], "app", "zelkat")
    tree_100k, work_dir = argv[2], argv[3]
    runs = int(argv[4]) if len(argv) > 4 else 5
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8",
               ZELKAT_LOCK_DIR=os.path.join(work_dir, "locks"))
    os.makedirs(env["ZELKAT_LOCK_DIR"], exist_ok=True)

    def batch(tree, *options):
        return [zelkat, "--batch", "--quiet", *options, tree]

    print()
    print("Leaving names out (instructions counted by callgrind, all threads; wall: median of %d)"
          % runs)
    rows = [
        ("100k, no pattern", batch(tree_100k)),
        ("100k, a pattern that matches nothing", batch(tree_100k, "--exclude", "no-such-name")),
    ]
    tree_git = git_tree(work_dir)
    rows += [
        ("10k + .git of %dk objects, no pattern" % (GIT_OBJECTS // 1000), batch(tree_git)),
        ("10k + .git, --exclude .git", batch(tree_git, "--exclude", ".git")),
    ]
    results = []
    for label, command in rows:
        print("measuring: %s ..." % label, file=sys.stderr, flush=True)
        results.append((label, instructions(command, env), wall(command, env, runs)))
    for label, counted, seconds in results:
        print("  %-44s %14d instructions  %7.3f s" % (label, counted, seconds))
    print("  %-44s %8.4f instructions  %7.3f wall" % (
        "matcher asked about every name / no pattern", results[1][1] / results[0][1],
        results[1][2] / results[0][2]))
    print("  %-44s %8.4f instructions  %7.3f wall  (below 1: faster)" % (
        "--exclude .git / no pattern", results[3][1] / results[2][1],
        results[3][2] / results[2][2]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
