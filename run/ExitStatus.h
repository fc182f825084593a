#pragma once

#include "run/ContentsRun.h"

/// The exit statuses of the program.
namespace ExitStatus {
inline constexpr int kSuccess = 0;  ///< the page was written (or help or the version shown)
/// A run ended without a page; a refused second copy; a page written whose
/// path could not be printed.
inline constexpr int kNoPage = 1;
inline constexpr int kBadArguments = 2;  ///< bad arguments, no such folder, no display
/// A run or the program ended by the signal `signalNumber`.
inline constexpr int AfterSignal(int signalNumber) { return 128 + signalNumber; }
}  // namespace ExitStatus

/// The exit status of a run started from the command line: 0 when the page
/// was written, even when a stop signal came too late to keep the earlier
/// page (once the new one has its place); else after a stop signal 128 + its
/// number, and 1 otherwise.
inline int ExitStatusOfRun(RunOutcome outcome, int stopSignal) {
    if (outcome == RunOutcome::PageWritten) return ExitStatus::kSuccess;
    if (stopSignal != 0) return ExitStatus::AfterSignal(stopSignal);
    return ExitStatus::kNoPage;
}
