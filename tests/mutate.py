#!/usr/bin/python3
"""A mutation pass over the product code: does the suite fail when the code is wrong?

Each mutant is one plausible fault on one line (a comparison or boundary
flipped, a condition negated, a statement or call dropped, a constant off by
one, true and false swapped). For each, the script writes the faulty line into
the source, rebuilds the given build folder incrementally, runs the tests
(the first failure is enough; a test that runs past its time limit counts as
caught by timeout) and puts the line back. It prints one line per mutant and
a summary table: caught, survived, and not built (a mutant the compiler
refuses is counted apart). A developer's tool, not a test stage: it takes
about half a minute per mutant.

    nice tests/mutate.py build                 # the sampled mutants and the named ones
    nice tests/mutate.py build --list          # only list them
    nice tests/mutate.py build --only 12,40    # only these (numbers from --list)

The mutants are chosen without chance: every possible mutant of the folders
below gets a fingerprint (file, line text, operator, place in the line) and
is taken when the fingerprint falls in the sampled share, so the same code
always gives the same mutants, and a change to one line does not reshuffle
the rest. The named mutants (NAMED below) are always taken: one fault of
each kind a user meets first.

The source file is always restored, also after Ctrl-C or a failed build; a
copy of it is kept in BUILD/mutate-original while a mutant is in place, and
a later run puts any copy left there (after a kill -9) back first.
"""

import argparse
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import time

# The product code the pass mutates: the core's folders (the POSIX platform,
# which the tests here run), the batch mode's arguments and its run.
SOURCES = [
    "contents/*.cpp",
    "scan/*.cpp",
    "text/*.cpp",
    "run/*.cpp",
    "window/*.cpp",
    "platform/*.cpp",
    "platform/posix/*.cpp",
    "batch/BatchArguments.cpp",
    "batch/BatchMode.cpp",
]

# One fault of each kind that a user would meet, written as (file, the exact
# text on the line, the text it becomes, what the user sees).
NAMED = [
    ("contents/TitleScanner.cpp", "templateDepth == 0 && name[1] <= '3'",
     "templateDepth == 0 && name[1] < '3'",
     "a title lost: a page whose only heading is an H3"),
    ("contents/PageEntries.cpp", "entry.level <= 1 &&", "entry.level >= 1 &&",
     "a page missing from the list: a zel_index.html one folder down"),
    ("batch/BatchArguments.cpp", 'std::string shortNames = ":";', 'std::string shortNames = "+:";',
     "an argument refused: an option after the folder"),
    ("contents/TitleReadAhead.cpp", "const StopRequest stopRequest(stop, quit);",
     "const StopRequest stopRequest(quit, quit);",
     "a stop that never ends: a stop while a page is being read"),
    ("platform/posix/ReplacementFile.cpp",
     "if (!temporaryName.empty()) unlinkat(folder, temporaryName.c_str(), 0);", "",
     "a signal that leaves a temporary file behind"),
]

COMPARISONS = {" < ": " <= ", " <= ": " < ", " > ": " >= ", " >= ": " > ", " == ": " != ",
               " != ": " == ", " && ": " || ", " || ": " && "}
KEYWORDS_THAT_START_NO_DROPPABLE_STATEMENT = (
    "return", "break", "continue", "case", "default", "else", "if", "for", "while", "do",
    "switch", "const", "constexpr", "static", "auto", "using", "namespace", "template",
    "struct", "class", "enum", "typedef", "throw", "goto", "delete", "new")


class Mutant:
    def __init__(self, path, line_number, original, mutated, operator, note=""):
        self.path = path
        self.line_number = line_number
        self.original = original
        self.mutated = mutated
        self.operator = operator
        self.note = note
        self.number = 0
        self.fingerprint = 0.0

    def describe(self):
        return "%s:%d %s" % (self.path, self.line_number, self.operator)


def code_mask(line):
    """Which characters of `line` are code: not in a string, a character literal or a comment."""
    mask = [True] * len(line)
    quote = None
    i = 0
    while i < len(line):
        c = line[i]
        if quote:
            mask[i] = False
            if c == "\\":
                if i + 1 < len(line):
                    mask[i + 1] = False
                i += 2
                continue
            if c == quote:
                quote = None
        elif c in "\"'":
            # A digit separator (1'000) is not a quote.
            if c == "'" and i > 0 and line[i - 1].isdigit() and i + 1 < len(line) and line[i + 1].isdigit():
                i += 1
                continue
            quote = c
            mask[i] = False
        elif line.startswith("//", i):
            for j in range(i, len(line)):
                mask[j] = False
            break
        i += 1
    return mask


def balanced(text):
    depth = 0
    for c in text:
        depth += {"(": 1, ")": -1}.get(c, 0)
        if depth < 0:
            return False
    return depth == 0


def condition_end(line, open_paren):
    """The index of the parenthesis that closes the one at `open_paren`, or -1."""
    depth = 0
    for i in range(open_paren, len(line)):
        depth += {"(": 1, ")": -1}.get(line[i], 0)
        if depth == 0:
            return i
    return -1


def line_mutants(path, number, line, previous_code):
    """Every mutant of one line: (mutated line, operator name)."""
    stripped = line.strip()
    if not stripped or stripped.startswith(("#", "//", "*", "/*", "static_assert")):
        return []
    mask = code_mask(line)
    code = "".join(c if m else " " for c, m in zip(line, mask))
    found = []
    for before, after in COMPARISONS.items():
        for match in re.finditer(re.escape(before), code):
            start = match.start()
            found.append((line[:start] + after + line[start + len(before):],
                          "'%s' -> '%s'" % (before.strip(), after.strip())))
    for match in re.finditer(r"\b(if|while) \(", code):
        open_paren = match.end() - 1
        close = condition_end(code, open_paren)
        if close < 0:
            continue
        condition = line[open_paren + 1:close]
        found.append((line[:open_paren + 1] + "!(" + condition + ")" + line[close:],
                      "%s negated" % match.group(1)))
    for match in re.finditer(r"(?<![\w.])(\d+)(?![\w.'])", code):
        if code[max(0, match.start() - 1)] in "xX":
            continue
        value = int(match.group(1))
        found.append((line[:match.start()] + str(value + 1) + line[match.end():],
                      "%d -> %d" % (value, value + 1)))
    for match in re.finditer(r"\b(true|false)\b", code):
        other = "false" if match.group(1) == "true" else "true"
        found.append((line[:match.start()] + other + line[match.end():],
                      "%s -> %s" % (match.group(1), other)))
    # A whole statement dropped: one that fits on this line and is not a
    # declaration (a type followed by a name) or a jump.
    first_word = re.match(r"\s*([A-Za-z_][\w:]*)", code)
    if (code.rstrip().endswith(";") and balanced(code) and previous_code.rstrip().endswith((";", "{", "}", ":"))
            and not (first_word and first_word.group(1) in KEYWORDS_THAT_START_NO_DROPPABLE_STATEMENT)
            and not re.match(r"\s*[\w:<>,]+[&*]?\s+[&*]?[A-Za-z_]\w*\s*(=|\(|\{|;|\[)", code)
            and ("(" in code or "=" in code or "++" in code or "--" in code)):
        indent = line[:len(line) - len(line.lstrip())]
        found.append((indent + "/* dropped */", "statement dropped"))
    return found


def fingerprint(mutant, occurrence):
    key = "%s|%s|%s|%d" % (mutant.path, mutant.original.strip(), mutant.operator, occurrence)
    return int(hashlib.sha1(key.encode()).hexdigest()[:8], 16) / 0xFFFFFFFF


def source_files(source):
    """The files of SOURCES, but not generated ones (tables made by a script)."""
    import glob
    files = []
    for pattern in SOURCES:
        for path in sorted(glob.glob(os.path.join(source, pattern))):
            with open(path, encoding="utf-8") as f:
                if f.readline().startswith("// Generated"):
                    continue
            files.append(os.path.relpath(path, source))
    return files


def sampled_mutants(source, share, least=3):
    """The mutants whose fingerprints fall below `share`, and at least `least`
    of each top folder (those with the lowest fingerprints), in source order."""
    candidates = {}
    for path in source_files(source):
        with open(os.path.join(source, path), encoding="utf-8") as f:
            lines = f.read().split("\n")
        in_block_comment = False
        previous_code = "{"
        seen = {}
        for index, line in enumerate(lines):
            if in_block_comment:
                if "*/" in line:
                    in_block_comment = False
                continue
            if line.strip().startswith("/*") and "*/" not in line:
                in_block_comment = True
                continue
            for mutated, operator in line_mutants(path, index + 1, line, previous_code):
                mutant = Mutant(path, index + 1, line, mutated, operator)
                key = (line.strip(), operator)
                seen[key] = seen.get(key, 0) + 1
                mutant.fingerprint = fingerprint(mutant, seen[key])
                candidates.setdefault(path.split("/")[0], []).append(mutant)
            if line.strip() and not line.strip().startswith("//"):
                previous_code = "".join(c for c, m in zip(line, code_mask(line)) if m)
    mutants = []
    for folder in candidates:
        lowest = sorted(candidates[folder], key=lambda m: m.fingerprint)[:least]
        mutants += [m for m in candidates[folder] if m.fingerprint < share or m in lowest]
    return mutants


def named_mutants(source):
    mutants = []
    for path, text, replacement, note in NAMED:
        with open(os.path.join(source, path), encoding="utf-8") as f:
            lines = f.read().split("\n")
        hits = [i for i, line in enumerate(lines) if text in line]
        if len(hits) != 1:
            sys.exit("named mutant: '%s' is on %d lines of %s, not 1" % (text, len(hits), path))
        line = lines[hits[0]]
        mutated = line.replace(text, replacement) if replacement or text != line.strip() else ""
        mutants.append(Mutant(path, hits[0] + 1, line, mutated, "named", note))
    return mutants


class SourceGuard:
    """Puts a mutated line into a file and always puts the original back."""

    def __init__(self, source, build):
        self.source = source
        self.keep = os.path.join(build, "mutate-original")

    def restore_leftovers(self):
        if not os.path.isdir(self.keep):
            return
        for root, _, files in os.walk(self.keep):
            for name in files:
                kept = os.path.join(root, name)
                relative = os.path.relpath(kept, self.keep)
                shutil.copyfile(kept, os.path.join(self.source, relative))
                print("restored %s left mutated by an earlier run" % relative)
        shutil.rmtree(self.keep)

    def apply(self, mutant):
        target = os.path.join(self.source, mutant.path)
        kept = os.path.join(self.keep, mutant.path)
        os.makedirs(os.path.dirname(kept), exist_ok=True)
        shutil.copyfile(target, kept)
        with open(target, encoding="utf-8") as f:
            lines = f.read().split("\n")
        if lines[mutant.line_number - 1] != mutant.original:
            raise RuntimeError("%s changed under the script" % mutant.describe())
        lines[mutant.line_number - 1] = mutant.mutated
        with open(target, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))

    def restore(self, mutant):
        kept = os.path.join(self.keep, mutant.path)
        if os.path.exists(kept):
            # A fresh modification time, so the next build compiles the original again.
            shutil.copyfile(kept, os.path.join(self.source, mutant.path))
            os.remove(kept)


def run(command, timeout):
    """Runs `command`; (exit status or None on timeout, its output)."""
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               start_new_session=True, text=True, errors="replace")
    try:
        out, _ = process.communicate(timeout=timeout)
        return process.returncode, out
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        out, _ = process.communicate()
        return None, out
    except BaseException:
        os.killpg(process.pid, signal.SIGKILL)
        process.communicate()
        raise


def end_leftovers(build):
    """Ends, by their ids, the programs of `build` that a killed or hung test
    left running (a test's child has a process group of its own)."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            exe = os.readlink("/proc/%s/exe" % entry)
        except OSError:
            continue
        if exe.startswith(build + os.sep):
            try:
                os.kill(int(entry), signal.SIGKILL)
            except OSError:
                pass


def first_failure(ctest_output):
    failed = re.findall(r"\*\*\*(?:Failed|Timeout|Exception)[^\n]*|Failed\s*$", ctest_output)
    names = re.findall(r"^\s*\d+ - (\S+) \((Failed|Timeout|SEGFAULT|Subprocess aborted|"
                       r"Child aborted|Exception|[^)]*)\)", ctest_output, re.M)
    if names:
        return "%s (%s)" % names[0]
    return "failed" if failed else "tests failed"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", help="a configured build folder of this source tree")
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="the source tree (default: the one holding this script)")
    parser.add_argument("--share", type=float, default=0.035,
                        help="the share of all possible mutants to take (default 0.035)")
    parser.add_argument("--only", default="", help="comma-separated mutant numbers to run")
    parser.add_argument("--list", action="store_true", help="list the mutants and end")
    parser.add_argument("--test-timeout", type=int, default=60,
                        help="seconds a test may take before it counts as hung (default 60)")
    parser.add_argument("--jobs", type=int, default=2, help="build and test processes (default 2)")
    options = parser.parse_args()
    source = os.path.abspath(options.source)
    build = os.path.abspath(options.build)

    guard = SourceGuard(source, build)
    guard.restore_leftovers()
    mutants = named_mutants(source) + sampled_mutants(source, options.share)
    for number, mutant in enumerate(mutants, 1):
        mutant.number = number
    if options.only:
        wanted = {int(n) for n in options.only.split(",")}
        mutants = [m for m in mutants if m.number in wanted]
    if options.list:
        for m in mutants:
            print("%3d  %s  %s\n       - %s\n       + %s" % (m.number, m.describe(), m.note,
                                                             m.original.strip(), m.mutated.strip()))
        print("%d mutants" % len(mutants))
        return 0

    print("checking that the unmutated build passes")
    status, out = run(["cmake", "--build", build, "--parallel", str(options.jobs)], 3600)
    if status != 0:
        print(out[-3000:])
        sys.exit("the unmutated tree does not build")
    status, out = run(["ctest", "--test-dir", build, "--parallel", str(options.jobs),
                       "--timeout", str(options.test_timeout)], 3600)
    if status != 0:
        print(out[-3000:])
        sys.exit("the unmutated tree does not pass its tests")

    results = []
    started = time.time()
    try:
        for mutant in mutants:
            begun = time.time()
            guard.apply(mutant)
            try:
                status, out = run(["cmake", "--build", build, "--parallel", str(options.jobs)], 1800)
                if status != 0:
                    verdict, detail = "not built", "the compiler refused it"
                else:
                    # The tests carry time limits of their own, longer than a
                    # mutant is worth: the whole run gets five of ours.
                    status, out = run(["ctest", "--test-dir", build, "--parallel", str(options.jobs),
                                       "--stop-on-failure", "--timeout", str(options.test_timeout)],
                                      5 * options.test_timeout)
                    if status == 0:
                        verdict, detail = "survived", ""
                    elif status is None:
                        verdict, detail = "caught", "by timeout: the tests ran past %d s" % (
                            5 * options.test_timeout)
                    elif "***Timeout" in out:
                        verdict, detail = "caught", "by timeout: " + first_failure(out)
                    else:
                        verdict, detail = "caught", first_failure(out)
            finally:
                guard.restore(mutant)
                end_leftovers(build)
            results.append((mutant, verdict, detail))
            print("%3d  %-9s %s  %s  (%.0f s)\n       - %s\n       + %s" % (
                mutant.number, verdict, mutant.describe(), detail, time.time() - begun,
                mutant.original.strip(), mutant.mutated.strip()), flush=True)
    except KeyboardInterrupt:
        print("\nstopped: the source is as it was; %d mutants ran" % len(results))
    finally:
        # Leave the build as the source is.
        run(["cmake", "--build", build, "--parallel", str(options.jobs)], 3600)

    print("\n=== summary (%.0f min)" % ((time.time() - started) / 60))
    print("%-22s %7s %7s %9s %9s" % ("folder", "mutants", "caught", "survived", "not built"))
    folders = sorted({os.path.dirname(m.path) for m, _, _ in results})
    for folder in folders + ["all"]:
        rows = [r for r in results if folder == "all" or os.path.dirname(r[0].path) == folder]
        count = lambda v: sum(1 for r in rows if r[1] == v)
        print("%-22s %7d %7d %9d %9d" % (folder, len(rows), count("caught"), count("survived"),
                                          count("not built")))
    survivors = [r for r in results if r[1] == "survived"]
    if survivors:
        print("\nsurvivors:")
        for mutant, _, _ in survivors:
            print("%3d  %s\n       - %s\n       + %s" % (mutant.number, mutant.describe(),
                                                      mutant.original.strip(), mutant.mutated.strip()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
