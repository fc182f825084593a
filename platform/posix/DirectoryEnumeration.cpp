#include "platform/DirectoryEnumeration.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/SystemError.h"
#include "platform/posix/LongPath.h"
#include "text/AsciiBytes.h"

bool NtfsNameLess(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = AsciiUpper(a[i]);
        unsigned char y = AsciiUpper(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // same apart from letter case: the raw bytes decide
}

namespace {

FolderIdentity IdentityOf(const struct stat& st) {
    return FolderIdentity{static_cast<std::uint64_t>(st.st_dev),
                          static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

Status DirectoryEnumeration::Open(const std::string& folder) {
    Close();
    const int fd = OpenLongPath(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return Failure(SystemError("cannot list folder", folder, errno));
    struct stat st;
    listedKnown = fstat(fd, &st) == 0;
    if (listedKnown) listed = IdentityOf(st);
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
    SortTheNtfsWay();
    return Succeeded();
}

// Sorts `items` as NtfsNameLess orders their names. The upper-cased form of
// every name is made once, into one buffer, so each comparison of the sort
// is a plain byte comparison (equal forms fall back to the raw names); a
// large folder is sorted several times faster than by upper-casing both
// names at every comparison.
void DirectoryEnumeration::SortTheNtfsWay() {
    std::vector<std::size_t> start(items.size() + 1, 0);
    for (std::size_t i = 0; i < items.size(); ++i) start[i + 1] = start[i] + items[i].name.size();
    std::string upper(start.back(), '\0');
    for (std::size_t i = 0; i < items.size(); ++i) {
        char* out = &upper[start[i]];
        for (char c : items[i].name) *out++ = static_cast<char>(AsciiUpper(c));
    }
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const unsigned char* x = reinterpret_cast<const unsigned char*>(upper.data()) + start[a];
        const unsigned char* y = reinterpret_cast<const unsigned char*>(upper.data()) + start[b];
        const std::size_t xSize = start[a + 1] - start[a], ySize = start[b + 1] - start[b];
        const std::size_t common = std::min(xSize, ySize);
        for (std::size_t i = 0; i < common; ++i) {
            if (x[i] != y[i]) return x[i] < y[i];
        }
        if (xSize != ySize) return xSize < ySize;
        return items[a].name < items[b].name;  // same apart from letter case
    });
    std::vector<DirectoryItem> sorted;
    sorted.reserve(items.size());
    for (std::size_t i : order) sorted.push_back(std::move(items[i]));
    items.swap(sorted);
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
