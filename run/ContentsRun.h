#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "base/Result.h"
#include "contents/ContentsSettings.h"

/// How a run ended.
enum class RunOutcome {
    PageWritten,  ///< the contents page is in place (see the error for what it lacks)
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
    /// A folder or name left out of the page because it could not be read,
    /// or a page listed without its title for that reason; called for each,
    /// in scan order (the folders and names, then the pages), before Ended.
    virtual void Omitted(const Error& omission) { (void)omission; }
    /// The run has ended as `result` says.
    virtual void Ended(const Result<RunOutcome>& result) { (void)result; }
};

/// One generation run on `folder` (already resolved from the argument):
/// scans the tree, decides whether there is anything to list, and writes
/// the contents page with `settings`. `stop` is polled throughout; a
/// stopped scan writes nothing. Progress and the end go to `observer`.
/// A page written without some folders, names or titles that could not be
/// read is PageWritten with an error: the first of them, its count being
/// theirs (each is told to the observer); with `settings.strict` they fail
/// the run instead. Where the runner may read more than the folder's owner,
/// links are followed only where the link's owner owns what it leads to,
/// unless `settings.followAllLinks`.
Result<RunOutcome> RunContents(const std::string& folder, const ContentsSettings& settings,
                               const std::atomic<bool>& stop, RunObserver& observer);
