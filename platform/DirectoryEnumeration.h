#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Result.h"
#include "text/ListingOrder.h"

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
    bool isFolder = false;      ///< a folder, or a link that leads to one
    bool listedAsFile = false;  ///< the listing called it a regular file (so not a link)
    /// Hidden: a name that starts with "." (POSIX), or marked hidden or system (Windows).
    bool hidden = false;
    bool identityKnown = false;  ///< `identity` was read: a link or a name of unknown kind
    FolderIdentity identity;     ///< of the folder it leads to, when identityKnown
    bool isLink = false;         ///< a symbolic link or junction, not what it leads to
    /// Of a link: its owner also owns what it leads to (always true where
    /// the system has no owners to compare).
    bool ownerMatches = true;
    /// Where the name leads could not be looked up for a reason other than
    /// leading nowhere (no rights, an I/O error): the system's error number.
    int lookupError = 0;
};

/// The names of one folder, delivered one by one: ".", ".." and every other
/// name, sorted in the order set (NTFS order unless asked otherwise, see
/// text/ListingOrder.h). A FolderSource fills it; the folder is
/// read whole and closed again at once, so a deep walk holds no file
/// descriptors.
class DirectoryEnumeration {
  public:
    /// Reads the names of `folder` on the disk (as DiskFolders lists it).
    Status Open(const std::string& folder);
    /// The order the names of the next listings are sorted in: NTFS order
    /// unless set.
    void SetOrder(const ListingOrder& listingOrder) { order = listingOrder; }
    /// Takes `names` as the listing of a folder, in place of what it held,
    /// and sorts them; `identity` is the folder's own when known (nullptr
    /// when it could not be read).
    void Take(std::vector<DirectoryItem> names, const FolderIdentity* identity);
    /// The identity of the folder listed last, read from the open folder
    /// itself (so it is the folder listed, whatever its path leads to by
    /// now); false when it could not be read, or nothing is listed.
    bool ListedIdentity(FolderIdentity& identity) const;
    /// The next name; false at the end.
    bool Next(DirectoryItem& item);
    /// Drops what is left of the listing, the folder's identity with it.
    void Close();

  private:
    std::vector<DirectoryItem> items;
    std::size_t position = 0;
    FolderIdentity listed;
    bool listedKnown = false;
    ListingOrder order;
};

/// Where folders are listed: the disk, or for tests a tree held in memory.
class FolderSource {
  public:
    virtual ~FolderSource() = default;
    /// Lists `folder` into `listing`, in place of what it held. Fails when
    /// the folder cannot be listed (missing, no rights, not a folder, a
    /// read of it that fails midway), with an error naming it; the listing
    /// is then empty.
    virtual Status List(const std::string& folder, DirectoryEnumeration& listing) const = 0;
    /// Whether `folder` lies on a file system that only shows the system's
    /// state (/proc, /sys, devtmpfs and their like), which a walk does not
    /// enter. Asked only where a walk crosses onto another device.
    virtual bool IsPseudoFileSystem(const std::string& folder) const {
        (void)folder;
        return false;
    }
    /// Whether `folder` (links followed) is `top` or lies below it.
    virtual bool LiesWithin(const std::string& folder, const FolderIdentity& top) const {
        (void)folder;
        (void)top;
        return false;
    }
};

class PageFolder;

/// The folders on the disk.
class DiskFolders final : public FolderSource {
  public:
    /// Every folder found by its path.
    DiskFolders() = default;
    /// The folder `root` and those below it found from the open folder, by
    /// their paths below its path (see PageFolder::Hold); `root` must
    /// outlive the object.
    explicit DiskFolders(const PageFolder& root) : held(&root) {}

    Status List(const std::string& folder, DirectoryEnumeration& listing) const override;
    bool IsPseudoFileSystem(const std::string& folder) const override;
    bool LiesWithin(const std::string& folder, const FolderIdentity& top) const override;

  private:
    const PageFolder* held = nullptr;
};

/// Whether this process may read more than the owner of `folder` may: it
/// runs as root, or as another user than the folder's owner. Always false
/// on Windows, where links are not compared by owner.
bool RunnerOutranksOwnerOf(const std::string& folder);
