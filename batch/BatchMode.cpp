// The batch mode: makes the contents page of one folder without a window,
// for scripts and machines without a display.
#include "batch/BatchMode.h"

#include <cstdio>
#include <string>
#include <vector>

#include "batch/BatchArguments.h"
#include "batch/BatchProgress.h"
#include "contents/ContentsPageWriter.h"
#include "platform/RunFolder.h"
#include "platform/StandardStreams.h"
#include "platform/StopSignals.h"
#include "platform/Terminal.h"
#include "run/ContentsRun.h"
#include "run/ExitStatus.h"
#include "text/TerminalText.h"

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
    "  -q, --quiet        no progress bar and no page path on standard output\n"
    "  -h, --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n"
    "Output: on success the page's path is printed on standard output (unless\n"
    "--quiet); messages, and the progress bar when standard error is a terminal,\n"
    "go to standard error. Control characters in what is printed (in names,\n"
    "say) are shown as \\xHH, one for each byte, as are bytes that are not\n"
    "UTF-8; the page holds the names as they are.\n"
    "\n"
    "Exit status: 0 page written; 1 the run ended without a page (the reason is\n"
    "on standard error), or the page was written but standard output could not\n"
    "be; 2 bad arguments or no such folder; 130 stopped by\n"
#ifdef _WIN32
    "Ctrl-C or Ctrl-Break. Closing the console, logging off or shutting down\n"
    "stops a run too. A stopped run, or one that ends without a page, leaves\n"
    "an earlier page as it was and nothing else; a stop that comes once the\n"
    "new page has taken its place ends with 0.\n";
#else
    "Ctrl-C (143 by SIGTERM, 129 by SIGHUP unless started with it ignored, as\n"
    "under nohup). A stopped run, or one that ends without a page, leaves an\n"
    "earlier page as it was and nothing else; a stop that comes once the new\n"
    "page has taken its place ends with 0.\n";
#endif

constexpr const char* kVersion = "zelkat " ZELKAT_VERSION "\n";

std::vector<std::string> ArgumentsAfterProgramName(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

// Writes a message on standard error, its control characters escaped: a
// name in it could otherwise clear the terminal, move its cursor or set its
// title.
void Say(const std::string& text) {
    std::fprintf(stderr, "zelkat: %s\n", TerminalText(text).c_str());
}

// Writes `text` on standard output; false, with a message (and `note`
// after it), when it cannot be written (a full disk, a pipe nobody reads),
// so that the exit status does not say that all went well.
bool Print(const std::string& text, const std::string& note = "") {
    std::fputs(text.c_str(), stdout);
    const Status written = FlushOutput(stdout, "standard output");
    if (written.Is(Success::Done)) return true;
    Say(written.error.text + note);
    return false;
}

int RunFolder(const BatchArguments& arguments) {
    std::string folder;
    const Result<RunTarget> target = ResolveRunFolder(arguments.target, folder);
    if (target.Is(RunTarget::Missing)) {
        Say(target.error.text);
        return ExitStatus::kBadArguments;
    }
    if (target.Is(RunTarget::Unreadable)) {
        Say(target.error.text);
        return ExitStatus::kNoPage;
    }
    // Ctrl-C, SIGTERM and SIGHUP (on Windows Ctrl-C, Ctrl-Break and the
    // console's closing) stop the run as the window's stop command does.
    // They are handled until the end, so that one that comes after the page
    // has taken its place does not end the program with a status that says
    // it was stopped.
    const StopSignals stopSignals(true);
    BatchProgress progress(stderr, !arguments.quiet && IsTerminal(stderr));
    const Result<RunOutcome> result =
        RunContents(folder, arguments.settings, stopSignals.StopRequested(), progress);
    switch (result.outcome) {
        case RunOutcome::PageWritten: {
            const std::string page = ContentsPagePath(folder);
            if (!arguments.quiet &&
                !Print(TerminalText(page) + "\n", " (" + page + " was written)"))
                return ExitStatus::kNoPage;
            break;
        }
        case RunOutcome::Stopped:
            Say("stopped; no page was written");
            break;
        case RunOutcome::Failed:
            Say(result.error.text);
            break;
    }
    return ExitStatusOfRun(result.outcome, stopSignals.Received());
}

}  // namespace

bool IsBatchCommandLine(int argc, char** argv) {
    return AsksForBatchMode(ArgumentsAfterProgramName(argc, argv));
}

int RunBatchMode(int argc, char** argv) {
    // Output cut off by a reader that went away fails as a write, which is
    // reported; the page is still put in place.
    KeepRunningWhenAPipeCloses();
    BatchArguments arguments;
    const Status parsed = ParseBatchArguments(ArgumentsAfterProgramName(argc, argv), arguments);
    if (!parsed.Is(Success::Done)) {
        Say(parsed.error.text);
        std::fputs("Try 'zelkat --help' for more information.\n", stderr);
        return ExitStatus::kBadArguments;
    }
    switch (arguments.request) {
        case BatchArguments::Request::Help:
            return Print(kUsage) ? ExitStatus::kSuccess : ExitStatus::kNoPage;
        case BatchArguments::Request::Version:
            return Print(kVersion) ? ExitStatus::kSuccess : ExitStatus::kNoPage;
        case BatchArguments::Request::Run:
            break;
    }
    return RunFolder(arguments);
}
