#include "platform/DirectoryEnumeration.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/LongPath.h"

namespace {

unsigned char UpperAscii(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

bool NtfsNameLess(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        unsigned char x = UpperAscii(static_cast<unsigned char>(a[i]));
        unsigned char y = UpperAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // same apart from letter case: the raw bytes decide
}

bool ReadFolderIdentity(const std::string& path, FolderIdentity& identity) {
    struct stat st;
    if (StatLongPath(path, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    identity = FolderIdentity{st.st_dev, st.st_ino};
    return true;
}

bool DirectoryEnumeration::Open(const std::string& folder) {
    Close();
    int fd = OpenLongPath(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        DirectoryItem item;
        item.name = entry->d_name;
        // Known plain files need no stat; folders are stat'ed for their
        // identity, links and unknown kinds to see where they lead.
        if (entry->d_type != DT_REG && item.name != "." && item.name != "..") {
            struct stat st;
            if (fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode)) {
                item.isFolder = true;
                item.identity = FolderIdentity{st.st_dev, st.st_ino};
            }
        } else if (entry->d_type == DT_DIR) {
            item.isFolder = true;
        }
        items.push_back(std::move(item));
    }
    closedir(dir);
    std::sort(items.begin(), items.end(), [](const DirectoryItem& a, const DirectoryItem& b) {
        return NtfsNameLess(a.name, b.name);
    });
    return true;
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
}
