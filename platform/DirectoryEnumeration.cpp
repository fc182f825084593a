// What a listing does the same way on every system: sorting the names,
// keeping them and handing them out. Reading a folder is the system's, in
// posix/ and windows/.
#include "platform/DirectoryEnumeration.h"

#include <string_view>
#include <utility>

#include "text/ListingOrder.h"

Status DirectoryEnumeration::Open(const std::string& folder) {
    return DiskFolders().List(folder, *this);
}

void DirectoryEnumeration::Take(std::vector<DirectoryItem> names, const FolderIdentity* identity) {
    items = std::move(names);
    position = 0;
    listedKnown = identity != nullptr;
    if (identity) listed = *identity;
    SortListing(
        items, order, [](const DirectoryItem& item) -> std::string_view { return item.name; },
        [](const DirectoryItem& item) { return item.isFolder; });
}

bool DirectoryEnumeration::ListedIdentity(FolderIdentity& identity) const {
    if (listedKnown) identity = listed;
    return listedKnown;
}

bool DirectoryEnumeration::Next(DirectoryItem& item) {
    if (position >= items.size()) return false;
    item = std::move(items[position++]);
    return true;
}

void DirectoryEnumeration::Close() {
    items.clear();
    items.shrink_to_fit();
    position = 0;
    listedKnown = false;
}
