#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "platform/DirectoryEnumeration.h"
#include "scan/LeftOutNames.h"
#include "scan/ScanEntry.h"

/// How a scan ended.
enum class ScanOutcome {
    Completed,  ///< the whole tree was walked (the scanned folder may be empty)
    Stopped,    ///< the stop request ended it
    TooLarge,   ///< the tree holds more entries than the limit (see SetEntryLimit)
};

/// The number of threads that walk parts of a tree besides the scanning
/// thread: one per core.
unsigned DefaultScanWalkers();

/// The entries a scan finds on its own thread before other threads join
/// it: a small tree is walked before threads could be started, and a scan
/// that starts none does not wait for them to be scheduled.
inline constexpr std::size_t kEntriesBeforeWalkers = 1000;

/// Walks a folder tree depth first into an ordered list of entries: each
/// folder directly before its contents, one folder's names in the order the
/// directory listing gives them (see SetOrder). The scanned folder itself is
/// not an entry.
class FolderScanner {
  public:
    /// Replaces the list with the entries of the whole tree below `folder`.
    /// `stop` is polled before every entry; a stopped scan leaves the list
    /// empty, as does one that finds more entries than the limit. A folder
    /// that cannot be listed is marked unreadable with nothing below it,
    /// and so is a name whose kind cannot be looked up; each is one of the
    /// Omissions. When the scanned folder itself cannot be listed, the
    /// result is Completed with an error naming it.
    ///
    /// Each folder is entered once: at its own place in the tree, and a
    /// folder that links lead to (outside the tree) at the first link in
    /// scan order. A link or mount that leads back to a folder on the
    /// current branch, a link to a folder of the tree or to one entered
    /// already, a link not followed for its owner (see FollowLinksOwnedAlike)
    /// and a folder on a pseudo file system are recorded but not entered.
    /// No depth limit: the walk keeps no folder open and does not recurse.
    /// The subtrees of the top few levels are walked on other threads as
    /// well (see SetWalkers) and joined in scan order; the entries are the
    /// same whatever their number.
    Result<ScanOutcome> Scan(const std::string& folder, const std::atomic<bool>& stop);

    /// The most entries a scan takes (0, as unless set: no limit).
    void SetEntryLimit(std::size_t limit) { entryLimit = limit; }

    /// With `ownedAlike`, a link is followed (a folder entered, a page's
    /// title read) only where the link's owner owns what it leads to: for
    /// a runner who may read more than the tree's owner. Off unless set.
    void FollowLinksOwnedAlike(bool ownedAlike) { ownerMatch = ownedAlike; }

    /// What the last scan could not read, in scan order: the folders that
    /// could not be listed and the names that could not be looked up.
    const std::vector<Error>& Omissions() const { return omissions; }

    /// Threads that walk subtrees besides the scanning thread, started once
    /// the scan has found `afterEntries` entries; with none, the scanning
    /// thread walks the whole tree itself. Unless set: one per core, after
    /// kEntriesBeforeWalkers.
    void SetWalkers(unsigned threads, std::size_t afterEntries = 0) {
        walkers = threads;
        walkersAfter = afterEntries;
    }

    /// Where the folders are listed: the disk unless set (tests list a tree
    /// held in memory). `source` must outlive the scans.
    void SetFolderSource(const FolderSource& source) { folders = &source; }

    /// Names that the scans leave out at every level (a folder left out is
    /// not entered); none unless set.
    void LeaveOut(LeftOutNames leftOutNames) { leftOut = std::move(leftOutNames); }

    /// The order of each folder's names; NTFS order unless set.
    void SetOrder(const ListingOrder& listingOrder) { order = listingOrder; }

    /// The entries of the last scan, in scan order. Their names are kept by
    /// the scanner: valid while it lives, until the next scan.
    const std::vector<ScanEntry>& Entries() const { return entries; }

    /// Called for every entry of the list as the scan finds its place, in
    /// scan order, on the scanning thread (for a count shown while scanning).
    void SetEntryObserver(std::function<void(const ScanEntry&)> observer) {
        entryObserver = std::move(observer);
    }

    /// For tests that need to act at a known point of a walk: called on the
    /// thread that lists a folder, just before the folder is opened (after
    /// the folder that holds it was listed; with walkers, perhaps before the
    /// folder's own entry is appended to the list).
    void SetListingObserver(std::function<void(const std::string& path)> observer) {
        listingObserver = std::move(observer);
    }

  private:
    std::vector<ScanEntry> entries;
    std::vector<Error> omissions;
    NameStore names;
    std::size_t entryLimit = 0;
    bool ownerMatch = false;
    LeftOutNames leftOut;
    ListingOrder order;
    std::function<void(const ScanEntry&)> entryObserver;
    std::function<void(const std::string&)> listingObserver;
    unsigned walkers = DefaultScanWalkers();
    const FolderSource* folders = nullptr;  // the disk
    std::size_t walkersAfter = kEntriesBeforeWalkers;
};
