#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"

/// Identity of a folder on disk, used to notice folder links that loop.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const FolderIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

/// One name delivered by a directory listing. The kind comes from the
/// listing itself where it says: only links and names of unknown kind are
/// looked up to see where they lead.
struct DirectoryItem {
    std::string name;
    bool isFolder = false;       ///< a folder, or a link that leads to one
    bool listedAsFile = false;   ///< the listing called it a regular file (so not a link)
    bool identityKnown = false;  ///< `identity` was read: a link or a name of unknown kind
    FolderIdentity identity;     ///< of the folder it leads to, when identityKnown
};

/// The names of one folder, delivered one by one: ".", ".." and every other
/// name, sorted as NTFS lists them (text/NameOrder.h). Open reads the whole
/// folder and closes it again at once, so a deep walk holds no file
/// descriptors.
class DirectoryEnumeration {
  public:
    /// Reads the names of `folder`. Fails when the folder cannot be listed
    /// (missing, no rights, not a folder), with an error naming it.
    Status Open(const std::string& folder);
    /// The identity of the folder the last Open listed, read from the open
    /// folder itself (so it is the folder listed, whatever its path leads to
    /// by now); false when it could not be read.
    bool ListedIdentity(FolderIdentity& identity) const;
    /// The next name; false at the end.
    bool Next(DirectoryItem& item);
    /// Drops what is left of the listing.
    void Close();

  private:
    std::vector<DirectoryItem> items;
    std::size_t position = 0;
    FolderIdentity listed;
    bool listedKnown = false;
};
