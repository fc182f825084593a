// The batch mode: makes the contents page of one folder without a window,
// for scripts and machines without a display.
#include "app/BatchMode.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "app/BatchArguments.h"
#include "app/BatchProgress.h"
#include "app/BatchRun.h"

namespace {

// The exit statuses and defaults promised here are set elsewhere in code, so a change to RunFolder
// or to the option parsing must be repeated in this text.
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
    "  -q, --quiet        no progress bar and no page path on standard output\n"
    "  -h, --help         show this help and exit\n"
    "      --version      show the version and exit\n"
    "\n"
    "Output: on success the page's path is printed on standard output (unless\n"
    "--quiet); messages, and the progress bar when standard error is a terminal,\n"
    "go to standard error.\n"
    "\n"
    "Exit status: 0 page written; 1 the run ended without a page (the reason is\n"
    "on standard error); 2 bad arguments or no such folder; 130 stopped by\n"
    "Ctrl-C (143 by SIGTERM). A run that ends without a page leaves an earlier\n"
    "page as it was.\n";

// The pieces are joined at compile time, so ZELKAT_VERSION_TEXT must be a string literal.
constexpr const char* kVersion = "zelkat " ZELKAT_VERSION_TEXT "\n";

// Set by the signal handler; lock-free atomics are safe to store there.
std::atomic<bool> gStopRequested{false};
// Zero means that no signal has arrived yet.
std::atomic<int> gStopSignal{0};
// An atomic built on a lock could deadlock if the signal interrupted the thread holding that lock.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the stop flags are set from a signal handler");

// Stores only into the two atomics, since little else is allowed in a signal handler. The exchange
// succeeds only while the number is still 0, so the first signal decides the exit status: Ctrl-C
// followed by SIGTERM still ends with 130. The number is stored before the flag, so code that sees
// the flag also finds the number.
extern "C" void OnStopSignal(int signalNumber) {
    int none = 0;
    gStopSignal.compare_exchange_strong(none, signalNumber);
    gStopRequested.store(true);
}

void InstallStopHandlers() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Lets interrupted system calls that can be restarted go on instead of failing with EINTR; the
    // run ends by polling gStopRequested, not through a failed call.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Starts at 1 to skip the program name; an argc of 0 or 1 gives an empty list.
std::vector<std::string> ArgumentsAfterProgramName(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

// Returns the exit status of the process. The outcome alone decides it, so a signal that arrives
// too late to prevent the page still gives 0.
int RunFolder(const BatchArguments& arguments) {
    std::string folder;
    std::string error;
    if (!ResolveBatchFolder(arguments.target, folder, error)) {
        std::fprintf(stderr, "zelkat: %s\n", error.c_str());
        return 2;
    }
    // Installed only once the folder is resolved; until then Ctrl-C keeps the action the process
    // started with.
    InstallStopHandlers();
    // The bar is drawn only on a terminal, so a log file that receives standard error gets no
    // redraws.
    BatchProgress progress(stderr, !arguments.quiet && isatty(STDERR_FILENO));
    const BatchRunReport report = RunBatchJob(folder, arguments.settings, gStopRequested, progress);
    switch (report.outcome) {
        case BatchRunReport::Outcome::PageWritten:
            if (!arguments.quiet) std::printf("%s\n", report.pagePath.c_str());
            return 0;
        case BatchRunReport::Outcome::Stopped:
            std::fprintf(stderr, "zelkat: stopped; no page was written\n");
            // Follows the shell convention of 128 plus the signal number: SIGINT is 2 and gives
            // 130, SIGTERM is 15 and gives 143. SIGINT stands in if no number was stored.
            return 128 + (gStopSignal.load() != 0 ? gStopSignal.load() : SIGINT);
        // Leaves the switch for the failure report below it. There is no default label, so
        // compilers can warn when an outcome is added but not handled.
        case BatchRunReport::Outcome::NoPage:
            break;
    }
    std::fprintf(stderr, "zelkat: %s\n", report.error.c_str());
    return 1;
}

}  // namespace

bool IsBatchCommandLine(int argc, char** argv) {
    return AsksForBatchMode(ArgumentsAfterProgramName(argc, argv));
}

// Parses the arguments again, independently of IsBatchCommandLine, and returns the exit status.
// Help and version go to standard output and end here, before any folder is looked at or signal
// handler installed.
int RunBatchMode(int argc, char** argv) {
    BatchArguments arguments;
    std::string error;
    if (!ParseBatchArguments(ArgumentsAfterProgramName(argc, argv), arguments, error)) {
        std::fprintf(stderr, "zelkat: %s\nTry 'zelkat --help' for more information.\n",
                     error.c_str());
        return 2;
    }
    switch (arguments.request) {
        case BatchArguments::Request::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case BatchArguments::Request::Version:
            std::fputs(kVersion, stdout);
            return 0;
        case BatchArguments::Request::Run:
            break;
    }
    return RunFolder(arguments);
}
