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
    "go to standard error.\n"
    "\n"
    "Exit status:\n"
    " 0    the page was written\n"
    " 1    the run ended without a page (the reason is on standard error)\n"
    " 2    bad arguments, or no such folder\n"
#ifdef _WIN32
    " 130  stopped by Ctrl-C or Ctrl-Break; closing the console, logging off or\n"
    "      shutting down stops a run too\n"
#else
    " 130  stopped by Ctrl-C (143 by SIGTERM)\n"
#endif
    "A run that ends without a page leaves an earlier page as it was.\n"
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
    BatchProgress::Drawing drawing = BatchProgress::Drawing::None;
    if (!arguments.quiet && IsTerminal(stderr)) {
        drawing = TerminalTakesEscapes(stderr) ? BatchProgress::Drawing::Escapes
                                               : BatchProgress::Drawing::PlainText;
    }
    BatchProgress progress(stderr, drawing);
    const Result<RunOutcome> result =
        RunContents(folder, arguments.settings, stopSignals.StopRequested(), progress);
    switch (result.outcome) {
        case RunOutcome::PageWritten:
            if (!arguments.quiet) std::printf("%s\n", ContentsPagePath(folder).c_str());
            break;
        case RunOutcome::Stopped:
            std::fprintf(stderr, "zelkat: stopped; no page was written\n");
            break;
        case RunOutcome::Failed:
            std::fprintf(stderr, "zelkat: %s\n", result.error.text.c_str());
            break;
    }
    return ExitStatusOfRun(result.outcome, stopSignals.Received());
}

}  // namespace

bool IsBatchCommandLine(int argc, char** argv) {
    BatchArguments arguments;
    const Status parsed = ParseBatchArguments(ArgumentsAfterProgramName(argc, argv), arguments);
    return !parsed.Is(Success::Done) || arguments.request != BatchArguments::Request::Window;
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
            std::fputs(kUsageStart, stdout);
            std::fputs(OptionsHelp(BatchOptions()).c_str(), stdout);
            std::fputs(kUsageEnd, stdout);
            return ExitStatus::kSuccess;
        case BatchArguments::Request::Version:
            std::fputs(kVersion, stdout);
            return ExitStatus::kSuccess;
        case BatchArguments::Request::Window:
            std::fputs("zelkat: the window is not opened from here; use --batch\n", stderr);
            return ExitStatus::kBadArguments;
        case BatchArguments::Request::Run:
            break;
    }
    return RunFolder(arguments);
}
