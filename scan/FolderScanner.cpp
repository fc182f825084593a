#include "scan/FolderScanner.h"

#include <algorithm>

#include "platform/DirectoryEnumeration.h"
#include "platform/Paths.h"

namespace {

// One folder of the branch being walked: its remaining names, its path and
// its identity (to notice links that lead back to it).
struct OpenFolder {
    DirectoryEnumeration listing;
    std::string path;
    FolderIdentity identity;
    bool identityKnown = false;
};

bool IsDotName(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

Result<ScanOutcome> FolderScanner::Scan(const std::string& folder, const std::atomic<bool>& stop) {
    entries.clear();
    std::vector<OpenFolder> branch(1);
    const Status listed = branch.back().listing.Open(folder);
    if (!listed.Is(Success::Done)) return {ScanOutcome::Completed, listed.error};
    branch.back().path = folder;
    branch.back().identityKnown = ReadFolderIdentity(folder, branch.back().identity);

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

        entries.push_back(ScanEntry{level, item.isFolder, item.name});
        if (entryObserver) entryObserver(entries.back());
        if (!item.isFolder) continue;

        const bool loops = std::any_of(branch.begin(), branch.end(), [&](const OpenFolder& open) {
            return open.identityKnown && open.identity == item.identity;
        });
        if (loops) continue;  // recorded, not entered

        OpenFolder child;
        child.path = JoinPath(current.path, item.name);
        child.identity = item.identity;
        child.identityKnown = true;
        if (!child.listing.Open(child.path).Is(Success::Done)) continue;  // counts as empty
        ++level;
        branch.push_back(std::move(child));
    }
    return {ScanOutcome::Completed, {}};
}
