#include "platform/DirectoryEnumeration.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/PageFile.h"
#include "platform/SystemError.h"
#include "platform/posix/LongPath.h"

namespace {

FolderIdentity IdentityOf(const struct stat& st) {
    return FolderIdentity{static_cast<std::uint64_t>(st.st_dev),
                          static_cast<std::uint64_t>(st.st_ino)};
}

// A link that leads nowhere is no omission: it is listed as what it is.
bool LeadsNowhere(int errorNumber) {
    return errorNumber == ENOENT || errorNumber == ENOTDIR || errorNumber == ELOOP;
}

// Where a link or a name of unknown kind in the open folder `fd` leads: a
// folder's identity, a link's owner against its target's, or why it cannot
// be looked up. FIFOs, sockets and devices are no folders.
void LookUp(int fd, const char* name, DirectoryItem& item) {
    struct stat own;
    if (fstatat(fd, name, &own, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!LeadsNowhere(errno)) item.lookupError = errno;
        return;
    }
    if (S_ISREG(own.st_mode)) {
        item.listedAsFile = true;
        return;
    }
    if (S_ISDIR(own.st_mode)) {
        item.isFolder = true;
        item.identityKnown = true;
        item.identity = IdentityOf(own);
        return;
    }
    if (!S_ISLNK(own.st_mode)) return;
    item.isLink = true;
    struct stat target;
    if (fstatat(fd, name, &target, 0) != 0) {
        if (!LeadsNowhere(errno)) item.lookupError = errno;
        return;
    }
    item.ownerMatches = own.st_uid == target.st_uid;
    if (S_ISDIR(target.st_mode)) {
        item.isFolder = true;
        item.identityKnown = true;
        item.identity = IdentityOf(target);
    }
}

// Is the tmpfs-like file system on `device` the kernel's devtmpfs? Only the
// mount table tells them apart.
bool IsDeviceFileSystem(dev_t device) {
    FILE* mounts = std::fopen("/proc/self/mountinfo", "re");
    if (!mounts) return false;
    char line[4096];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, mounts)) {
        unsigned major = 0;
        unsigned minor = 0;
        if (std::sscanf(line, "%*s %*s %u:%u", &major, &minor) != 2) continue;
        if (makedev(major, minor) != device) continue;
        const char* separator = std::strstr(line, " - ");
        found = separator && std::strncmp(separator + 3, "devtmpfs ", 9) == 0;
    }
    std::fclose(mounts);
    return found;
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
        if (got < 0) {
            // A listing that fails midway (an I/O error) is no listing: what
            // was read of it may lack any of the names.
            const int reason = errno;
            close(fd);
            return Failure(
                SystemError(FailureKind::FolderUnlisted, "cannot list folder", folder, reason));
        }
        if (got == 0) break;
        for (ssize_t offset = 0; offset < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            offset += entry->d_reclen;
            DirectoryItem item;
            item.name = entry->d_name;
            item.hidden = entry->d_name[0] == '.';
            // The listing's kind is taken as it stands: a folder's identity
            // is read when it is listed in turn, from the open folder. Only
            // links and names of unknown kind are looked up.
            switch (entry->d_type) {
                case DT_REG:
                    item.listedAsFile = true;
                    break;
                case DT_DIR:
                    item.isFolder = true;
                    break;
                case DT_LNK:
                case DT_UNKNOWN:
                    if (item.name != "." && item.name != "..") LookUp(fd, entry->d_name, item);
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

bool DiskFolders::IsPseudoFileSystem(const std::string& folder) const {
    const int fd = OpenLongPath(folder, O_PATH | O_DIRECTORY);
    if (fd < 0) return false;
    struct statfs fs;
    struct stat st;
    const bool known = fstatfs(fd, &fs) == 0 && fstat(fd, &st) == 0;
    close(fd);
    if (!known) return false;
    // The file systems that show the system's state rather than files: an
    // endless or a changing tree, never a site.
    constexpr unsigned long kPseudoTypes[] = {
        0x9fa0,      // proc
        0x62656572,  // sysfs
        0x64626720,  // debugfs
        0x74726163,  // tracefs
        0x73636673,  // securityfs
        0x27e0eb,    // cgroup
        0x63677270,  // cgroup2
        0x1cd1,      // devpts
        0x6165676C,  // pstore
        0xcafe4a11,  // bpf
        0x62656570,  // configfs
        0xde5e81e4,  // efivarfs
        0xf97cff8c,  // selinuxfs
        0x65735543,  // fusectl
        0x19800202,  // mqueue
        0x42494e4d,  // binfmt_misc
        0x6e736673,  // nsfs
    };
    const auto type = static_cast<unsigned long>(fs.f_type);
    for (unsigned long pseudo : kPseudoTypes)
        if (type == pseudo) return true;
    constexpr unsigned long kTmpfs = 0x01021994;  // devtmpfs reports it too
    return type == kTmpfs && IsDeviceFileSystem(st.st_dev);
}

bool DiskFolders::LiesWithin(const std::string& folder, const FolderIdentity& top) const {
    int fd = OpenLongPath(folder, O_PATH | O_DIRECTORY);
    // Up through "..", one folder at a time, until `top` or the root.
    while (fd >= 0) {
        struct stat here;
        if (fstat(fd, &here) != 0) break;
        if (IdentityOf(here) == top) {
            close(fd);
            return true;
        }
        const int up = openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = up;
        struct stat above;
        if (fd < 0 || fstat(fd, &above) != 0 || IdentityOf(above) == IdentityOf(here)) break;
    }
    if (fd >= 0) close(fd);
    return false;
}

bool RunnerOutranksOwnerOf(const std::string& folder) {
    if (geteuid() == 0) return true;
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && st.st_uid != geteuid();
}
