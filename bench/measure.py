#!/usr/bin/env python3
"""Times the program against its yardsticks and prints the table with the goals.

    bench/measure.py BUILD_DIR WORK_DIR TREE:RUNS [TREE:RUNS ...]

Called by bench/run.sh, which builds and generates the trees first. TREE is
`sample` (the sample site, copied to WORK_DIR/sample-site) or a size (the
generated tree WORK_DIR/tree-SIZE). For each tree it runs, once untimed (warm
cache) and then RUNS times in rounds: the bare floor (floor_walk), `zelkat
--batch` (default settings), a window run `zelkat TREE` on the offscreen
platform, and `tree -H . -o /dev/null`; for the small trees also `tree -H`
writing its page into a file beside the tree. Each run is started with
posix_spawn and reaped with wait4: wall time from just before the one to
just after the other; CPU time from the kernel's account of the child.
Peak memory (maximum resident set size) comes from one more run of each
under GNU time: a child spawned straight from this script would carry the
script's own peak, which the kernel keeps across exec, and a tree of a
million entries makes that the largest. Medians are printed, and for the
small trees (where the start of a process is most of a run, and a busy
machine adds waits of its own) the minima too, with the ratios that the
goals are about. Then start-up alone (`--version`, beside `tree --version`)
and the window's first paint: `zelkat` started with ZELKAT_REPORT_FIRST_PAINT
set, which makes the window program print the steady clock once its first
window is painted (the benchmark's hook, nothing else uses it); the time
from the start to that moment. Then the stop latencies: the
batch mode's Ctrl-C (SIGINT) in the middle of every tree and of two large
pages and, when bench/stop_latency was built, the window's stop command in
the middle of the largest tree and of the large pages. Last, the cold-cache
row at 100,000 entries: the floor and the batch run with the page cache
dropped before each run (as root, through /proc/sys/vm/drop_caches; the row
is skipped, saying why, where that is not allowed).
"""

import hashlib
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

GOAL_BATCH_FLOOR = 1.0
GOAL_BATCH_FLOOR_COLD = 0.7
# Small trees: most of a run is starting the process. The sample site is
# judged by the minima of many runs (the least the machine added).
GOAL_BATCH_FLOOR_SAMPLE = 1.5
GOAL_BATCH_TREE_SAMPLE = 1.0
GOAL_BATCH_FLOOR_10K = 1.10
# A window run against the batch run, which loads no toolkit. Below 100,000
# entries the window's start-up is most of the difference and the ratio is
# shown without a goal.
GOAL_WINDOW_BATCH = {100000: 1.10, 1000000: 1.05}
# Trees this small (the sample site, 1,000 entries) print minima beside medians.
SMALL_ROWS = 1000
STARTUP_RUNS = 41
FIRST_PAINT_RUNS = 11
GOAL_PEAK_MB = 100
GOAL_BATCH_STOP_WORST_MS = 50
GOAL_STOP_MS = 50
COLD_SIZE = 100000
COLD_RUNS = 3
DROP_CACHES = "/proc/sys/vm/drop_caches"

# Programs a desktop might use to open the finished page's folder. The window
# runs with these stand-ins first on PATH, so nothing is ever launched; each
# call is logged to show whether the program would have opened something.
OPENERS = ["xdg-open", "gio", "kde-open", "kde-open5", "kfmclient", "exo-open", "gnome-open",
           "gvfs-open"]


class Programs:
    def __init__(self, build_dir, work_dir):
        self.zelkat = os.path.join(build_dir, "app", "zelkat")
        self.floor = os.path.join(build_dir, "bench", "floor_walk")
        self.stop_latency = os.path.join(build_dir, "bench", "stop_latency")
        self.work_dir = work_dir
        self.fake_bin = os.path.join(work_dir, "fake-bin")
        self.opened_log = os.path.join(work_dir, "opened.log")
        os.makedirs(self.fake_bin, exist_ok=True)
        for name in OPENERS:
            path = os.path.join(self.fake_bin, name)
            with open(path, "w", encoding="utf-8") as handle:
                handle.write('#!/bin/sh\necho "%s $*" >> "%s"\n' % (name, self.opened_log))
            os.chmod(path, 0o755)
        env = dict(os.environ)
        env.update({"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"})
        for name in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                     "GNOME_DESKTOP_SESSION_ID", "BROWSER", "DEFAULT_BROWSER"):
            env.pop(name, None)
        env["ZELKAT_LOCK_DIR"] = os.path.join(work_dir, "locks")
        os.makedirs(env["ZELKAT_LOCK_DIR"], exist_ok=True)
        self.env = env
        window_env = dict(env)
        window_env["QT_QPA_PLATFORM"] = "offscreen"
        window_env["PATH"] = self.fake_bin + os.pathsep + env.get("PATH", "")
        self.window_env = window_env

    def tree_path(self, label):
        if label == "sample":
            return os.path.join(self.work_dir, "sample-site")
        return os.path.join(self.work_dir, "tree-%s" % label)

    def commands(self, tree):
        """name -> (argv, environment, expected exit status)"""
        return {
            "floor": ([self.floor, tree], self.env, 0),
            "batch": ([self.zelkat, "--batch", "--quiet", tree], self.env, 0),
            "window": ([self.zelkat, tree], self.window_env, 0),
            "tree -H": (["tree", "-H", ".", "-o", "/dev/null", tree], self.env, 0),
        }

    def small_commands(self, tree):
        """The small trees' yardstick that writes its page as the program does:
        `tree -H` into a file beside the tree, on the same file system, which
        pays the same file system's costs of writing a page over the last one."""
        page = os.path.join(self.work_dir, "tree-page.html")
        return {"tree -H >file": (["tree", "-H", ".", "-o", page, tree], self.env, 0)}


def run_once(argv, env, expected):
    """Runs argv (stdout to /dev/null); returns (wall s, cpu s).
    posix_spawn and wait4 add the least of their own to a run of a few
    milliseconds, and the kernel counts the child's CPU time and memory."""
    with tempfile.TemporaryFile() as errors, open(os.devnull, "wb") as devnull:
        actions = [(os.POSIX_SPAWN_DUP2, devnull.fileno(), 1),
                   (os.POSIX_SPAWN_DUP2, errors.fileno(), 2)]
        start = time.perf_counter()
        pid = os.posix_spawnp(argv[0], argv, env, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        if code != expected:
            errors.seek(0)
            sys.exit("measure.py: %s ended with %d (expected %d): %s" % (
                " ".join(argv), code, expected,
                errors.read().decode("utf-8", "replace").strip()[-500:]))
    return wall, usage.ru_utime + usage.ru_stime


def peak_mb(argv, env, expected):
    """The peak resident set of one run of argv (MB), as GNU time reports it:
    time is small and forks the program itself, so the peak is the program's."""
    with tempfile.NamedTemporaryFile("r") as report, open(os.devnull, "wb") as devnull:
        code = subprocess.call(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv, env=env,
                               stdout=devnull, stderr=devnull)
        if code != expected:
            sys.exit("measure.py: %s ended with %d under time" % (" ".join(argv), code))
        return int(report.read().split()[-1]) / 1024.0


def page_digest(tree):
    with open(os.path.join(tree, "zel_index.html"), "rb") as handle:
        return hashlib.sha256(handle.read()).hexdigest()


def count_entries(tree):
    count = 0
    for _, folders, files in os.walk(tree):
        count += len(folders) + len(files)
    return count - 1  # the contents page itself


def medians(samples):
    """name -> [(wall, cpu), ...] to name -> {"wall": median, "cpu": median,
    "wall_min": least, "cpu_min": least}"""
    return {name: {"wall": statistics.median(v[0] for v in values),
                   "cpu": statistics.median(v[1] for v in values),
                   "wall_min": min(v[0] for v in values),
                   "cpu_min": min(v[1] for v in values)}
            for name, values in samples.items()}


def startup(programs, runs):
    """Start-up alone: `zelkat --version` beside `tree --version`, in rounds;
    name -> {"wall", "cpu", "wall_min", "cpu_min"}."""
    commands = {"zelkat --version": [programs.zelkat, "--version"],
                "tree --version": ["tree", "--version"]}
    samples = {name: [] for name in commands}
    for _ in range(runs):
        for name, argv in commands.items():
            samples[name].append(run_once(argv, programs.env, 0))
    return medians(samples)


def first_paint(programs, runs):
    """ms from starting the window program (no argument, so the idle window)
    to its first painted window, as its ZELKAT_REPORT_FIRST_PAINT hook tells;
    (median, least). The window is then closed with SIGTERM."""
    env = dict(programs.window_env)
    env["ZELKAT_REPORT_FIRST_PAINT"] = "1"
    times = []
    for _ in range(runs):
        start = time.monotonic_ns()
        process = subprocess.Popen([programs.zelkat], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True)
        painted = None
        for line in process.stderr:
            if line.startswith("first paint "):
                painted = int(line.split()[2])
                break
        process.send_signal(signal.SIGTERM)
        process.stderr.close()
        process.wait()
        if painted is None:
            sys.exit("measure.py: the window program reported no first paint")
        times.append((painted - start) / 1e6)
    return statistics.median(times), min(times)


def measure_tree(programs, tree, runs, small):
    commands = programs.commands(tree)
    if small:
        commands.update(programs.small_commands(tree))
    # Warm-up, untimed: fills the page cache and checks that both runs of the
    # program write the same page.
    digests = {}
    for name, (argv, env, expected) in commands.items():
        run_once(argv, env, expected)
        if name in ("batch", "window"):
            digests[name] = page_digest(tree)
    if digests["batch"] != digests["window"]:
        sys.exit("measure.py: the window run and the batch run wrote different pages for " + tree)
    samples = {name: [] for name in commands}
    for _ in range(runs):
        for name, (argv, env, expected) in commands.items():
            samples[name].append(run_once(argv, env, expected))
    result = medians(samples)
    for name, values in samples.items():
        argv, env, expected = commands[name]
        result[name]["peak_mb"] = peak_mb(argv, env, expected)
    return result


def batch_stop_latency(programs, tree, repeats=5):
    """Ctrl-C to the batch mode halfway through a run: ms from the signal to
    the exit (median), and the exit statuses seen."""
    argv = [programs.zelkat, "--batch", "--quiet", tree]
    # Once untimed, so that the timed run finds the tree in the cache as the
    # stopped ones will.
    subprocess.run(argv, env=programs.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    start = time.perf_counter()
    subprocess.run(argv, env=programs.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    full = time.perf_counter() - start
    latencies, statuses = [], set()
    for _ in range(repeats):
        process = subprocess.Popen(argv, env=programs.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(full / 2)
        signalled = time.perf_counter()
        process.send_signal(signal.SIGINT)
        status = process.wait()
        statuses.add(status)
        # A run that ended by itself (0) was over before the signal could
        # stop it: its time says nothing about stopping.
        if status != 0:
            latencies.append((time.perf_counter() - signalled) * 1000)
    if not latencies:
        return float("nan"), float("nan"), full, sorted(statuses)
    return statistics.median(latencies), max(latencies), full, sorted(statuses)


def make_large_pages(work_dir):
    """Two folders with one large page each (no title, so it is read to the
    end): one of many lines, one that is a single line."""
    made = {}
    for shape in ("lines", "oneline"):
        folder = os.path.join(work_dir, "large-page-" + shape)
        path = os.path.join(folder, "large.html")
        made[shape] = folder
        if os.path.exists(path):
            continue
        os.makedirs(folder, exist_ok=True)
        head = (b'<html><head><meta http-equiv="Content-Type" '
                b'content="text/html; charset=Shift_JIS"></head><body>\n')
        text = "<p>見本の文章です。実際の内容には意味がありません。</p>".encode("cp932")
        block = (text + (b"\n" if shape == "lines" else b" ")) * 20000
        with open(path + ".part", "wb") as handle:
            handle.write(head)
            written = 0
            while written < 200 * 1024 * 1024:
                handle.write(block)
                written += len(block)
            handle.write(b"</body></html>\n")
        os.rename(path + ".part", path)
    return made


def _busy(seconds, results):
    end = time.perf_counter() + seconds
    while time.perf_counter() < end:
        pass
    results.put(time.process_time())


def available_cores(seconds=1.0):
    """How many processors' worth of time one busy process per processor gets
    over `seconds`: the share of the machine that other work leaves free."""
    import multiprocessing
    count = os.cpu_count() or 1
    results = multiprocessing.Queue()
    workers = [multiprocessing.Process(target=_busy, args=(seconds, results)) for _ in range(count)]
    for worker in workers:
        worker.start()
    used = sum(results.get() for _ in workers)
    for worker in workers:
        worker.join()
    return used / seconds, count


def drop_caches():
    """Empties the page cache, dentries and inodes; None, or why it cannot."""
    if os.geteuid() != 0:
        return "not root"
    try:
        os.sync()
        with open(DROP_CACHES, "w", encoding="ascii") as handle:
            handle.write("3\n")
    except OSError as error:
        return "%s: %s" % (DROP_CACHES, error.strerror)
    return None


def measure_cold(programs, tree, runs):
    """The floor and the batch run, each started with the caches dropped, in
    alternating rounds; medians. None and the reason when caches cannot be
    dropped."""
    commands = programs.commands(tree)
    samples = {"floor": [], "batch": []}
    for _ in range(runs):
        for name in samples:
            why = drop_caches()
            if why:
                return None, why
            argv, env, expected = commands[name]
            samples[name].append(run_once(argv, env, expected))
    result = medians(samples)
    for name, values in samples.items():
        result[name]["walls"] = [v[0] for v in values]
    return result, None


def ratio_line(label, value, goal, unit=""):
    verdict = "met" if value <= goal else "NOT met"
    return "  %-44s %8.2f%s  (goal <= %g%s)  %s" % (label, value, unit, goal, unit, verdict)


def main(argv):
    if len(argv) < 4:
        print(__doc__.strip())
        return 2
    build_dir, work_dir = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    programs = Programs(build_dir, work_dir)
    plan = []
    for item in argv[3:]:
        label, runs = item.split(":")
        plan.append((label if label == "sample" else int(label), int(runs)))
    if os.path.exists(programs.opened_log):
        os.remove(programs.opened_log)

    cores_before = available_cores()
    results = {}
    for label, runs in plan:
        tree = programs.tree_path(label)
        print("measuring %s (%d runs) ..." % (tree, runs), file=sys.stderr, flush=True)
        small = label == "sample" or label <= SMALL_ROWS
        results[label] = (measure_tree(programs, tree, runs, small), runs, count_entries(tree))
    print("measuring start-up and the first paint ...", file=sys.stderr, flush=True)
    started = startup(programs, STARTUP_RUNS)
    painted = first_paint(programs, FIRST_PAINT_RUNS)

    names = ["floor", "batch", "window", "tree -H"]
    print()
    print("Wall time, median (s); CPU = user + system, median (s); peak = max. resident set (MB)")
    print("%-9s %5s  " % ("entries", "runs") + "".join("%-22s" % n for n in names)
          + "batch/floor  window/batch  tree/floor")
    for label, (result, runs, entries) in results.items():
        cells = "".join("%6.3f cpu %6.3f      " % (result[n]["wall"], result[n]["cpu"])
                        for n in names)
        print("%-9d %5d  %s%8.2f     %8.2f     %8.2f" % (
            entries, runs, cells, result["batch"]["wall"] / result["floor"]["wall"],
            result["window"]["wall"] / result["batch"]["wall"],
            result["tree -H"]["wall"] / result["floor"]["wall"]))
    small = [label for label in results if label == "sample" or label <= SMALL_ROWS]
    if small:
        print("Small trees, least of the runs (ms): the start of a process is most of a run")
        small_names = names + ["tree -H >file"]
        print("%-9s %5s  " % ("entries", "runs") + "".join("%-22s" % n for n in small_names)
              + "batch/floor  batch/tree  batch/tree>file")
        for label in small:
            result, runs, entries = results[label]
            cells = "".join("%6.2f cpu %6.2f      " % (result[n]["wall_min"] * 1000,
                                                       result[n]["cpu_min"] * 1000)
                            for n in small_names)
            print("%-9d %5d  %s%8.2f     %8.2f     %8.2f" % (
                entries, runs, cells, result["batch"]["wall_min"] / result["floor"]["wall_min"],
                result["batch"]["wall_min"] / result["tree -H"]["wall_min"],
                result["batch"]["wall_min"] / result["tree -H >file"]["wall_min"]))
        print("(tree -H >file: tree writing its page into a file on the same file system, as")
        print("the program writes its own; tree -H writes to /dev/null.)")
    print("%-9s %5s  " % ("peak MB", "") + "".join("%-22s" % n for n in names))
    for label, (result, runs, entries) in results.items():
        print("%-9d %5s  %s" % (entries, "", "".join("%8.1f              " % result[n]["peak_mb"]
                                                     for n in names)))
    print()
    print("Start-up alone, %d runs (ms): median, least; CPU median" % STARTUP_RUNS)
    for name, values in started.items():
        print("  %-20s %7.2f %7.2f   cpu %6.2f" % (name, values["wall"] * 1000,
                                                  values["wall_min"] * 1000, values["cpu"] * 1000))
    print("Window, from the start to the first painted window (offscreen), %d runs (ms): "
          "median %.1f, least %.1f" % (FIRST_PAINT_RUNS, painted[0], painted[1]))

    print()
    print("Load average of the machine after the timed runs: %s" % " ".join(
        "%.2f" % value for value in os.getloadavg()))
    cores_after = available_cores()
    print("Processors free for this benchmark (one busy process per processor, 1 s): "
          "%.2f of %d before the timed runs, %.2f of %d after" % (
              cores_before[0], cores_before[1], cores_after[0], cores_after[1]))
    print("(Wall times include waiting for a CPU when other work shares the machine; the CPU")
    print("ratios are shown beside the wall ratios for that reason.)")
    print()
    print("Goals (wall ratios are the goals; CPU ratios show the extra work of the reader threads)")
    if "sample" in results:
        at = results["sample"][0]
        print(ratio_line("batch/floor, wall, least, sample site",
                         at["batch"]["wall_min"] / at["floor"]["wall_min"],
                         GOAL_BATCH_FLOOR_SAMPLE))
        print(ratio_line("batch/tree -H, wall, least, sample site",
                         at["batch"]["wall_min"] / at["tree -H"]["wall_min"],
                         GOAL_BATCH_TREE_SAMPLE))
        print(ratio_line("batch/tree -H >file, wall, least, sample site",
                         at["batch"]["wall_min"] / at["tree -H >file"]["wall_min"],
                         GOAL_BATCH_TREE_SAMPLE))
    sizes = sorted(label for label in results if label != "sample")
    for size in sizes:
        at = results[size][0]
        if size >= 100000:
            goal = GOAL_BATCH_FLOOR
        elif size >= 10000:
            goal = GOAL_BATCH_FLOOR_10K
        else:
            continue
        print(ratio_line("batch/floor, wall, %d entries" % size,
                         at["batch"]["wall"] / at["floor"]["wall"], goal))
        print("  %-44s %8.2f" % ("batch/floor, cpu, %d entries" % size,
                                  at["batch"]["cpu"] / at["floor"]["cpu"]))
    if 1000000 not in results:
        print("  batch/floor, 1000000 entries: not run (bench/run.sh --1m)")
    for size in sizes:
        if size < 10000:
            continue
        result = results[size][0]
        for kind in ("wall", "cpu"):
            label = "window/batch, %s, %d entries" % (kind, size)
            ratio = result["window"][kind] / result["batch"][kind]
            if size in GOAL_WINDOW_BATCH:
                print(ratio_line(label, ratio, GOAL_WINDOW_BATCH[size]))
            else:
                print("  %-44s %8.2f" % (label, ratio))
        extra = (result["window"]["wall"] - result["batch"]["wall"]) * 1000
        print("    the window run's extra %.1f ms: %.1f ms from the start to the first paint"
              " (median, idle window), the rest during and after the run; its extra CPU"
              " %.1f ms" % (extra, painted[0],
                            (result["window"]["cpu"] - result["batch"]["cpu"]) * 1000))
    largest = sizes[-1]
    peak = max(results[largest][0]["batch"]["peak_mb"], results[largest][0]["window"]["peak_mb"])
    label = "peak memory (batch, window), %d entries" % largest
    if largest < 1000000:
        label += " [1M not run]"
    print(ratio_line(label, peak, GOAL_PEAK_MB, " MB"))

    print()
    print("Stop latency (ms from the stop request to the end of the run)")
    pages = make_large_pages(work_dir)
    stop_tree = os.path.join(work_dir, "tree-%d" % largest)
    stops = [("batch, Ctrl-C, middle of a %d-entry tree" % size,
              os.path.join(work_dir, "tree-%d" % size)) for size in sizes if size >= 10000]
    stops += [("batch, Ctrl-C, middle of a 200 MB page of lines", pages["lines"]),
              ("batch, Ctrl-C, middle of a 200 MB one-line page", pages["oneline"])]
    worst_of_all = 0.0
    for label, folder in stops:
        median, worst, full, statuses = batch_stop_latency(programs, folder)
        worst_of_all = max(worst_of_all, worst)
        print("  %-44s %8.2f ms median  [worst %.1f, full run %.0f ms, exit %s]" % (
            label, median, worst, full * 1000, statuses))
    print(ratio_line("batch stop, worst case, any size", worst_of_all,
                     GOAL_BATCH_STOP_WORST_MS, " ms"))
    if os.path.exists(programs.stop_latency):
        done = subprocess.run([programs.stop_latency, stop_tree, pages["lines"], pages["oneline"]],
                              env=programs.window_env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
        for line in done.stdout.splitlines():
            # lines: LABEL<TAB>median ms<TAB>extra text
            label, median, extra = (line.split("\t") + ["", ""])[:3]
            if float(median) < 0:  # no run reached that phase: nothing to judge
                print("  %-44s %s" % (label, extra))
                continue
            print(ratio_line(label, float(median), GOAL_STOP_MS, " ms") + "  " + extra)
        if done.returncode != 0:
            print("  stop_latency failed (%d): %s" % (done.returncode, done.stderr.strip()[-400:]))
    else:
        print("  window stop latency: bench/stop_latency was not built")

    opened = []
    if os.path.exists(programs.opened_log):
        with open(programs.opened_log, encoding="utf-8", errors="replace") as handle:
            opened = handle.read().splitlines()
    print()
    print("Folder openings asked for by the window runs (caught, nothing launched): %d" % len(opened))

    print()
    print("Cold cache: the caches dropped before each run (%d rounds)" % COLD_RUNS)
    cold_tree = os.path.join(work_dir, "tree-%d" % COLD_SIZE)
    if COLD_SIZE not in results:
        print("  skipped: the %d-entry tree is not in this run" % COLD_SIZE)
    else:
        print("measuring %s with cold caches ..." % cold_tree, file=sys.stderr, flush=True)
        cold, why = measure_cold(programs, cold_tree, COLD_RUNS)
        if cold is None:
            print("  skipped: cannot drop the caches here (%s)" % why)
        else:
            for name in ("floor", "batch"):
                print("  %-6s wall %6.3f cpu %6.3f  (runs: %s)" % (
                    name, cold[name]["wall"], cold[name]["cpu"],
                    " ".join("%.2f" % wall for wall in cold[name]["walls"])))
            print(ratio_line("batch/floor, wall, cold cache, %d entries" % COLD_SIZE,
                             cold["batch"]["wall"] / cold["floor"]["wall"], GOAL_BATCH_FLOOR_COLD))
            print("Load average of the machine after the cold runs: %s" % " ".join(
                "%.2f" % value for value in os.getloadavg()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
