#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "base/Result.h"
#include "contents/ContentsSettings.h"

/// How a run ended.
enum class RunOutcome {
    PageWritten,  ///< the contents page is in place
    Stopped,      ///< the stop request ended it; nothing was changed
    Failed,       ///< no page: nothing to list, or a file or folder at fault (see the error)
};

/// What a run tells while it goes. Called on the thread of the run.
class RunObserver {
  public:
    virtual ~RunObserver() = default;
    /// The scan has found `found` entries so far.
    virtual void Scanned(std::size_t found) { (void)found; }
    /// Writing the page: entry `done` of `total` has begun; 0 of `total`
    /// when the scan has ended and writing starts.
    virtual void Progressed(std::size_t done, std::size_t total) = 0;
    /// The run has ended as `result` says.
    virtual void Ended(const Result<RunOutcome>& result) { (void)result; }
};

/// One generation run on `folder` (already resolved from the argument):
/// scans the tree, decides whether there is anything to list, and writes
/// the contents page with `settings`. `stop` is polled throughout; a
/// stopped scan writes nothing. Progress and the end go to `observer`.
Result<RunOutcome> RunContents(const std::string& folder, const ContentsSettings& settings,
                               const std::atomic<bool>& stop, RunObserver& observer);
