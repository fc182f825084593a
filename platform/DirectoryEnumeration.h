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

/// One name delivered by a directory listing.
struct DirectoryItem {
    std::string name;
    bool isFolder = false;    ///< what stat (following links) calls a directory
    FolderIdentity identity;  ///< of the folder it leads to; set when isFolder
};

/// The names of one folder, delivered one by one: ".", ".." and every other
/// name, sorted as NTFS lists them (ASCII a-z upper-cased, ties broken by the
/// raw bytes). Open reads the whole folder and closes it again at once, so a
/// deep walk holds no file descriptors.
class DirectoryEnumeration {
  public:
    /// Reads the names of `folder`. Fails when the folder cannot be listed
    /// (missing, no rights, not a folder), with an error naming it.
    Status Open(const std::string& folder);
    /// The next name; false at the end.
    bool Next(DirectoryItem& item);
    /// Drops what is left of the listing.
    void Close();

  private:
    void SortTheNtfsWay();

    std::vector<DirectoryItem> items;
    std::size_t position = 0;
};

/// The NTFS order of two names: true when `a` comes before `b`.
bool NtfsNameLess(const std::string& a, const std::string& b);

/// Identity of the folder at `path`, following links; false if it cannot be read.
bool ReadFolderIdentity(const std::string& path, FolderIdentity& identity);
