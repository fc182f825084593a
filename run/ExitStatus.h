#pragma once

#include "run/ContentsRun.h"

/// The exit statuses of the program.
namespace ExitStatus {
inline constexpr int kSuccess = 0;  ///< the page was written (or help or the version shown)
/// A run ended without a page; a refused second copy; a page written whose
/// path could not be printed.
inline constexpr int kNoPage = 1;
inline constexpr int kBadArguments = 2;  ///< bad arguments, no such folder, no display
/// The page was written without some folders, names or titles that could not be read.
inline constexpr int kPagePartly = 3;
/// A run or the program ended by the signal `signalNumber`.
inline constexpr int AfterSignal(int signalNumber) { return 128 + signalNumber; }
}  // namespace ExitStatus

/// The exit status of a run started from the command line: when the page
/// was written, 0 (3 when it was written without what could not be read),
/// even when a stop signal came too late to keep the earlier page (once the
/// new one has its place); else after a stop signal 128 + its number, and 1
/// otherwise.
inline int ExitStatusOfRun(const Result<RunOutcome>& result, int stopSignal) {
    if (result.Is(RunOutcome::PageWritten))
        return result.error.Empty() ? ExitStatus::kSuccess : ExitStatus::kPagePartly;
    if (stopSignal != 0) return ExitStatus::AfterSignal(stopSignal);
    return ExitStatus::kNoPage;
}
