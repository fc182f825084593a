// The batch mode: makes the contents page of one folder without a window,
// for scripts and machines without a display.
#include "batch/BatchMode.h"

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "batch/BatchArguments.h"
#include "batch/BatchProgress.h"
#include "contents/ContentsPageWriter.h"
#include "platform/RunFolder.h"
#include "platform/StopSignals.h"
#include "platform/Terminal.h"
#include "run/ContentsRun.h"
#include "run/ExitStatus.h"

namespace {

constexpr const char* kUsage =
    "Usage: zelkat [FOLDER_OR_FILE]\n"
    "       zelkat --batch [OPTIONS] FOLDER_OR_FILE\n"
    "       zelkat --help | --version\n"
    "\n"
    "Writes zel_index.html, an HTML contents page with a link to every file of\n"
    "the folder tree, into the folder. Without --batch the window opens (and,\n"
    "given a folder, makes its page and closes); with --batch no window is used.\n"
    "A file stands for the folder that holds it; a relative path is taken from\n"
    "the current folder.\n"
    "\n"
    "Options of the batch mode:\n"
    "  --layout flat|indented|horizontal\n"
    "                     one link per line; one per line indented by depth with\n"
    "                     a line for each folder; or all links on one line\n"
    "                     (default: flat)\n"
    "  --all-files        list every file, not only .html, .htm and .shtml pages\n"
    "  --separator TEXT   text between the links of the horizontal layout\n"
    "                     (default: one space)\n"
    "  --exclude PATTERN  leave out names that match PATTERN at every level, and\n"
    "                     all a folder among them holds (* any run of\n"
    "                     characters, ? one character, [...] one of a set);\n"
    "                     may be given more than once\n"
    "  --no-hidden        leave out hidden names (starting with a dot; on Windows\n"
    "                     marked hidden or system)\n"
    "  --charset shift_jis|utf-8\n"
    "                     the page's character set (default: shift_jis)\n"
    "  --order ntfs|natural\n"
    "                     each folder's names as NTFS lists them (\"10\" before\n"
    "                     \"9\"), or with numbers by their value (default: ntfs)\n"
    "  --folders-first    each folder's folders before its files\n"
    "  --page classic|modern\n"
    "                     the page as it always was, or an HTML5 page that\n"
    "                     follows the reader's dark mode and fits a phone,\n"
    "                     its indented layout as nested lists (default: classic)\n"
    "  --strict           a folder, name or page that cannot be read fails the\n"
    "                     run and keeps the earlier page (without it, each is\n"
    "                     marked in the page, named on standard error, and the\n"
    "                     exit status is 3)\n"
    "  --max-entries N    fail the run, keeping the earlier page, when the tree\n"
    "                     holds more than N entries; 0 for no limit\n"
    "                     (default: 5000000)\n"
    "  --follow-all-links follow every link, also when run as root or by another\n"
    "                     user than the folder's owner (then, by default, a link\n"
    "                     is followed only where its owner owns what it leads to)\n"
    "  -q, --quiet        no progress bar and no page path on standard output\n"
    "  -h, --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n"
    "Output: on success the page's path is printed on standard output (unless\n"
    "--quiet); messages, and the progress bar when standard error is a terminal,\n"
    "go to standard error.\n"
    "\n"
    "Each folder is entered once, wherever links lead; links into /proc, /sys and\n"
    "their like (on Linux) are listed, not followed.\n"
    "\n"
    "Exit status: 0 page written; 1 the run ended without a page (the reason is\n"
    "on standard error); 2 bad arguments or no such folder; 3 page written\n"
    "without the folders, names or pages that could not be read (each named on\n"
    "standard error and marked in the page); 130 stopped by\n"
#ifdef _WIN32
    "Ctrl-C or Ctrl-Break. Closing the console, logging off or shutting down\n"
    "stops a run too. A run that ends without a page leaves an earlier page as\n"
    "it was.\n";
#else
    "Ctrl-C (143 by SIGTERM). A run that ends without a page leaves an earlier\n"
    "page as it was.\n";
#endif

constexpr const char* kVersion = "zelkat " ZELKAT_VERSION "\n";

std::vector<std::string> ArgumentsAfterProgramName(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

int RunFolder(const BatchArguments& arguments) {
    std::string folder;
    const Result<RunTarget> target = ResolveRunFolder(arguments.target, folder);
    if (target.Is(RunTarget::Missing)) {
        std::fprintf(stderr, "zelkat: %s\n", target.error.text.c_str());
        return ExitStatus::kBadArguments;
    }
    // Ctrl-C and SIGTERM (on Windows Ctrl-C, Ctrl-Break and the console's
    // closing) stop the run as the window's stop command does.
    const StopSignals stopSignals(false);
    BatchProgress progress(stderr, !arguments.quiet && IsTerminal(stderr));
    const Result<RunOutcome> result =
        RunContents(folder, arguments.settings, stopSignals.StopRequested(), progress);
    switch (result.outcome) {
        case RunOutcome::PageWritten:
            if (!arguments.quiet) std::printf("%s\n", ContentsPagePath(folder).c_str());
            if (!result.error.Empty())
                std::fprintf(stderr,
                             "zelkat: the page was written without %zu folder(s), name(s) or "
                             "page(s) that could not be read\n",
                             result.error.count);
            break;
        case RunOutcome::Stopped:
            std::fprintf(stderr, "zelkat: stopped; no page was written\n");
            break;
        case RunOutcome::Failed:
            // What could not be read is named already, each on its line.
            if (progress.Told() > 0) {
                std::fprintf(stderr,
                             "zelkat: %zu folder(s) or name(s) could not be read (--strict): no "
                             "page written\n",
                             result.error.count);
            } else {
                std::fprintf(stderr, "zelkat: %s\n", result.error.text.c_str());
            }
            break;
    }
    return ExitStatusOfRun(result, stopSignals.Received());
}

}  // namespace

bool IsBatchCommandLine(int argc, char** argv) {
    return AsksForBatchMode(ArgumentsAfterProgramName(argc, argv));
}

int RunBatchMode(int argc, char** argv) {
    BatchArguments arguments;
    const Status parsed = ParseBatchArguments(ArgumentsAfterProgramName(argc, argv), arguments);
    if (!parsed.Is(Success::Done)) {
        std::fprintf(stderr, "zelkat: %s\nTry 'zelkat --help' for more information.\n",
                     parsed.error.text.c_str());
        return ExitStatus::kBadArguments;
    }
    switch (arguments.request) {
        case BatchArguments::Request::Help:
            std::fputs(kUsage, stdout);
            return ExitStatus::kSuccess;
        case BatchArguments::Request::Version:
            std::fputs(kVersion, stdout);
            return ExitStatus::kSuccess;
        case BatchArguments::Request::Run:
            break;
    }
    return RunFolder(arguments);
}
