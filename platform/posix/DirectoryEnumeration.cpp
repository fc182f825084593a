#include "platform/DirectoryEnumeration.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/PageFile.h"
#include "platform/SystemError.h"
#include "platform/posix/LongPath.h"

namespace {

FolderIdentity IdentityOf(const struct stat& st) {
    return FolderIdentity{static_cast<std::uint64_t>(st.st_dev),
                          static_cast<std::uint64_t>(st.st_ino)};
}

// The part of `path` below the folder `root`: "." for `root` itself; false
// when `path` is neither.
bool PathBelow(const std::string& root, const std::string& path, std::string& relative) {
    if (path == root) {
        relative = ".";
        return true;
    }
    const std::size_t start = root == "/" ? 1 : root.size() + 1;
    if (path.size() <= start || path.compare(0, root.size(), root) != 0 || path[start - 1] != '/')
        return false;
    relative.assign(path, start, std::string::npos);
    return true;
}

}  // namespace

Status DiskFolders::List(const std::string& folder, DirectoryEnumeration& listing) const {
    listing.Close();
    std::string relative;
    const bool fromHeld = held && PathBelow(held->Path(), folder, relative);
    int fd;
    if (fromHeld && held->Handle() < 0) {
        fd = -1;
        errno = held->OpenError();
    } else if (fromHeld) {
        fd = OpenLongPathAt(static_cast<int>(held->Handle()), relative, O_RDONLY | O_DIRECTORY);
    } else {
        fd = OpenLongPath(folder, O_RDONLY | O_DIRECTORY);
    }
    if (fd < 0)
        return Failure(
            SystemError(FailureKind::FolderUnlisted, "cannot list folder", folder, errno));
    struct stat st;
    const bool listedKnown = fstat(fd, &st) == 0;
    const FolderIdentity listed = listedKnown ? IdentityOf(st) : FolderIdentity{};
    std::vector<DirectoryItem> items;
    // The names are read with getdents64 straight into a buffer of our own:
    // a DIR stream costs a memory block and three more system calls per
    // folder, which a walk over many small folders feels.
    alignas(8) char buffer[32 * 1024];
    for (;;) {
        const ssize_t got = getdents64(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the end, or a listing that fails midway: what was read counts
        for (ssize_t offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            DirectoryItem item;
            item.name = entry->d_name;
            item.hidden = entry->d_name[0] == '.';
            // The listing's kind is taken as it stands: a folder's identity
            // is read when it is listed in turn, from the open folder. Only
            // links and names of unknown kind are looked up, to see where
            // they lead. FIFOs, sockets and devices are no folders.
            switch (entry->d_type) {
                case DT_REG:
                    item.listedAsFile = true;
                    break;
                case DT_DIR:
                    item.isFolder = true;
                    break;
                case DT_LNK:
                case DT_UNKNOWN:
                    if (item.name != "." && item.name != ".." &&
                        fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
                        item.isFolder = true;
                        item.identityKnown = true;
                        item.identity = IdentityOf(st);
                    }
                    break;
                default:
                    break;
            }
            items.push_back(std::move(item));
        }
    }
    close(fd);
    listing.Take(std::move(items), listedKnown ? &listed : nullptr);
    return Succeeded();
}
