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

constexpr const char* kUsageStart =
    "Usage: zelkat [FOLDER_OR_FILE]\n"
    "  or:  zelkat --batch [OPTION]... FOLDER_OR_FILE\n"
    "  or:  zelkat --help | --version\n"
    "Writes zel_index.html, an HTML contents page with a link to every file of\n"
    "the folder tree, into the folder. Without --batch the window opens (and,\n"
    "given a folder, makes its page and closes); with --batch no window is used.\n"
    "A file stands for the folder that holds it; a relative path is taken from\n"
    "the current folder.\n"
    "\n"
    "Options (a long option may be shortened to a part no other starts with):\n";

constexpr const char* kUsageEnd =
    "\n"
    "Output: on success the page's path is printed on standard output (unless\n"
    "--quiet); messages, and the progress bar when standard error is a terminal,\n"
    "go to standard error. Control characters in what is printed (in names,\n"
    "say) are shown as \\xHH, one for each byte, as are bytes that are not\n"
    "UTF-8; the page holds the names as they are.\n"
    "\n"
    "Each folder is entered once, wherever links lead; links into /proc, /sys and\n"
    "their like (on Linux) are listed, not followed.\n"
    "\n"
    "Exit status:\n"
    " 0    the page was written (also when a stop came once it had taken its\n"
    "      place)\n"
    " 1    the run ended without a page (the reason is on standard error), or\n"
    "      the page was written but standard output could not take its path\n"
    " 2    bad arguments, or no such folder\n"
    " 3    the page was written without the folders, names or pages that could\n"
    "      not be read (each named on standard error and marked in the page)\n"
#ifdef _WIN32
    " 130  stopped by Ctrl-C or Ctrl-Break; closing the console, logging off or\n"
    "      shutting down stops a run too\n"
#else
    " 130  stopped by Ctrl-C (143 by SIGTERM, 129 by SIGHUP unless started with\n"
    "      it ignored, as under nohup)\n"
#endif
    "A stopped run, or one that ends without a page, leaves an earlier page as\n"
    "it was and nothing else.\n"
    "\n"
    "Report bugs to: <" ZELKAT_BUG_REPORT_URL
    ">\n"
    "Zelkat home page: <" ZELKAT_HOMEPAGE ">\n";

// As GNU tools print it: the version, the copyright, the licence (that of
// licence.txt) and the warranty.
constexpr const char* kVersion =
    "zelkat " ZELKAT_VERSION "\n" ZELKAT_COPYRIGHT
    "\n"
    "License: free of charge for any purpose; all other rights reserved.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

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
    BatchProgress::Drawing drawing = BatchProgress::Drawing::None;
    if (!arguments.quiet && IsTerminal(stderr)) {
        drawing = TerminalTakesEscapes(stderr) ? BatchProgress::Drawing::Escapes
                                               : BatchProgress::Drawing::PlainText;
    }
    BatchProgress progress(stderr, drawing);
    const Result<RunOutcome> result =
        RunContents(folder, arguments.settings, stopSignals.StopRequested(), progress);
    switch (result.outcome) {
        case RunOutcome::PageWritten: {
            const std::string page = ContentsPagePath(folder);
            if (!arguments.quiet &&
                !Print(TerminalText(page) + "\n", " (" + page + " was written)"))
                return ExitStatus::kNoPage;
            if (!result.error.Empty())
                Say("the page was written without " + std::to_string(result.error.count) +
                    " folder(s), name(s) or page(s) that could not be read");
            break;
        }
        case RunOutcome::Stopped:
            Say("stopped; no page was written");
            break;
        case RunOutcome::Failed:
            // What could not be read is named already, each on its line.
            if (progress.Told() > 0) {
                Say(std::to_string(result.error.count) +
                    " folder(s) or name(s) could not be read (--strict): no page written");
            } else {
                Say(result.error.text);
            }
            break;
    }
    return ExitStatusOfRun(result, stopSignals.Received());
}

}  // namespace

bool IsBatchCommandLine(int argc, char** argv) {
    BatchArguments arguments;
    const Status parsed = ParseBatchArguments(ArgumentsAfterProgramName(argc, argv), arguments);
    return !parsed.Is(Success::Done) || arguments.request != BatchArguments::Request::Window;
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
            return Print(kUsageStart + OptionsHelp(BatchOptions()) + kUsageEnd)
                       ? ExitStatus::kSuccess
                       : ExitStatus::kNoPage;
        case BatchArguments::Request::Version:
            return Print(kVersion) ? ExitStatus::kSuccess : ExitStatus::kNoPage;
        case BatchArguments::Request::Window:
            Say("the window is not opened from here; use --batch");
            return ExitStatus::kBadArguments;
        case BatchArguments::Request::Run:
            break;
    }
    return RunFolder(arguments);
}
