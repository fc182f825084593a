#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "scan/ScanEntry.h"

/// How a scan ended.
enum class ScanOutcome {
    Completed,  ///< the whole tree was walked (the scanned folder may be empty)
    Stopped,    ///< the stop request ended it
};

/// Walks a folder tree depth first into an ordered list of entries: each
/// folder directly before its contents, one folder's names in the order the
/// directory listing gives them. The scanned folder itself is not an entry.
class FolderScanner {
  public:
    /// Replaces the list with the entries of the whole tree below `folder`.
    /// `stop` is polled before every entry. A folder that cannot be listed
    /// counts as empty; when that is the scanned folder itself, the result
    /// is Completed with an error naming it. A folder link that leads back to
    /// a folder on the current branch is recorded but not entered. No depth
    /// limit: the walk keeps no folder open and does not recurse.
    Result<ScanOutcome> Scan(const std::string& folder, const std::atomic<bool>& stop);

    /// The entries of the last scan, in scan order.
    const std::vector<ScanEntry>& Entries() const { return entries; }

    /// Called after every entry that Scan appends (for a count shown while
    /// scanning, and for tests that need to act at a known point of a walk).
    void SetEntryObserver(std::function<void(const ScanEntry&)> observer) {
        entryObserver = std::move(observer);
    }

  private:
    std::vector<ScanEntry> entries;
    std::function<void(const ScanEntry&)> entryObserver;
};
