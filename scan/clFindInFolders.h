#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scan/clCompositionFolder.h"

/// Walks a folder tree depth first into an ordered list of entries: each
/// folder directly before its contents, one folder's names in the order the
/// directory listing gives them. The chosen folder itself is not an entry.
class clFindInFolders {
public:
    /// Empties the list, sets the level to 0 and clears the stop flag.
    void Reset();
    /// The level given to the entries found directly in the next searched folder.
    void SetCurrentLevel(uint16_t level) { currentLevel = level; }
    uint16_t GetCurrentLevel() const { return currentLevel; }

    /// Appends the entries of the whole tree below `path`. False only when it
    /// ended because `stopRequested` was set; a folder that cannot be listed
    /// counts as empty. A folder link that leads back to a folder on the
    /// current branch is recorded but not entered. No depth limit: the walk
    /// keeps no folder open and does not recurse on the call stack.
    bool Search(std::string path);

    /// A copy of the whole list.
    std::vector<clCompositionFolder> GetEntries() const { return entries; }
    /// The list itself, for readers that must not pay for a copy.
    const std::vector<clCompositionFolder>& Entries() const { return entries; }

    /// Called after every entry that Search appends (for a count shown while
    /// scanning, and for tests that need to act at a known point of a walk).
    void SetEntryObserver(std::function<void(const clCompositionFolder&)> observer) {
        entryObserver = std::move(observer);
    }

    /// Set by another thread to stop a running Search.
    std::atomic<bool> stopRequested{false};

private:
    uint16_t currentLevel = 0;
    std::vector<clCompositionFolder> entries;
    std::function<void(const clCompositionFolder&)> entryObserver;
};
