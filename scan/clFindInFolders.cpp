#include "scan/clFindInFolders.h"

#include <algorithm>

#include "platform/DirectoryEnumeration.h"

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

void clFindInFolders::Reset() {
    currentLevel = 0;
    stopRequested = false;
    entries.clear();
}

bool clFindInFolders::Search(std::string path) {
    const uint16_t startLevel = currentLevel;
    std::vector<OpenFolder> branch(1);
    if (!branch.back().listing.Open(path)) return true;
    branch.back().path = std::move(path);
    branch.back().identityKnown = ReadFolderIdentity(branch.back().path, branch.back().identity);

    // Depth first without recursion: the innermost open folder is at the back.
    DirectoryItem item;
    while (!branch.empty()) {
        OpenFolder& folder = branch.back();
        if (!folder.listing.Next(item)) {
            branch.pop_back();
            if (!branch.empty()) --currentLevel;
            continue;
        }
        if (stopRequested) {
            currentLevel = startLevel;
            return false;  // the listings close as `branch` goes
        }
        if (IsDotName(item.name)) continue;

        clCompositionFolder entry;
        entry.SetName(item.name);
        entry.SetLevel(currentLevel);
        entry.SetKind(item.isFolder ? KIND_FOLDER : KIND_FILE);
        entries.push_back(std::move(entry));
        if (entryObserver) entryObserver(entries.back());
        if (!item.isFolder) continue;

        const bool loops = std::any_of(branch.begin(), branch.end(), [&](const OpenFolder& open) {
            return open.identityKnown && open.identity == item.identity;
        });
        if (loops) continue;  // recorded, not entered

        OpenFolder child;
        child.path = folder.path + "/" + item.name;
        child.identity = item.identity;
        child.identityKnown = true;
        if (!child.listing.Open(child.path)) continue;  // counts as an empty folder
        ++currentLevel;
        branch.push_back(std::move(child));
    }
    return true;
}
