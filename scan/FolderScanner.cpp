#include "scan/FolderScanner.h"

#include <algorithm>

#include "platform/DirectoryEnumeration.h"
#include "platform/Paths.h"

namespace {

// One folder of the branch being walked: its remaining names, its path and
// its identity (to notice links and mounts that lead back to it).
struct OpenFolder {
    DirectoryEnumeration listing;
    std::string path;
    FolderIdentity identity;
    bool identityKnown = false;
};

bool IsDotName(const std::string& name) { return name == "." || name == ".."; }

// Is a folder with `identity` one of those on the branch?
bool OnBranch(const std::vector<OpenFolder>& branch, const FolderIdentity& identity) {
    return std::any_of(branch.begin(), branch.end(), [&](const OpenFolder& open) {
        return open.identityKnown && open.identity == identity;
    });
}

}  // namespace

Result<ScanOutcome> FolderScanner::Scan(const std::string& folder, const std::atomic<bool>& stop) {
    entries.clear();
    std::vector<OpenFolder> branch(1);
    const Status listed = branch.back().listing.Open(folder);
    if (!listed.Is(Success::Done)) return {ScanOutcome::Completed, listed.error};
    branch.back().path = folder;
    branch.back().identityKnown = branch.back().listing.ListedIdentity(branch.back().identity);

    // Depth first without recursion: the innermost open folder is at the back.
    std::uint32_t level = 1;
    DirectoryItem item;
    while (!branch.empty()) {
        OpenFolder& current = branch.back();
        if (!current.listing.Next(item)) {
            branch.pop_back();
            --level;
            continue;
        }
        if (stop.load(std::memory_order_relaxed)) return {ScanOutcome::Stopped, {}};
        if (IsDotName(item.name)) continue;

        entries.push_back(ScanEntry{level, item.isFolder, item.listedAsFile, std::move(item.name)});
        const ScanEntry& entry = entries.back();
        if (entryObserver) entryObserver(entry);
        if (!entry.isFolder) continue;

        // A link's identity is known from the listing, so a loop through it
        // is not even opened; a folder's own identity is read from the
        // listing of it (which is how a folder mounted onto its own subfolder
        // is caught, too).
        if (item.identityKnown && OnBranch(branch, item.identity))
            continue;  // recorded, not entered
        OpenFolder child;
        child.path = JoinPath(current.path, entry.name);
        if (!child.listing.Open(child.path).Is(Success::Done)) continue;  // counts as empty
        child.identityKnown = child.listing.ListedIdentity(child.identity);
        if (child.identityKnown && OnBranch(branch, child.identity)) continue;
        ++level;
        branch.push_back(std::move(child));
    }
    return {ScanOutcome::Completed, {}};
}
