#include "platform/ReplacementFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/SystemError.h"
#include "platform/posix/LongPath.h"

namespace {

// Removes the temporary file `name` in `folder` when no program holds its
// lock: the one that wrote it was killed. The lock is taken before the file
// is removed, and the name must still lead to the file locked (a run that
// just finished has renamed it, another may have removed it).
void RemoveIfUnlocked(int folder, const char* name) {
    const int fd = openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    struct stat locked, named;
    if (fstat(fd, &locked) == 0 && S_ISREG(locked.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == locked.st_dev &&
        named.st_ino == locked.st_ino)
        unlinkat(folder, name, 0);
    close(fd);  // and the lock with it
}

}  // namespace

Status ReplacementFile::OpenFolder() {
    folder = OpenLongPath(folderPath, O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return Failure(
            SystemError(FailureKind::PageUnwritable, "cannot open folder", folderPath, errno));
    return Succeeded();
}

Status ReplacementFile::CloseFile() {
    // The lock stays through the rename, on a second descriptor of the same
    // open file: closed and not yet renamed, the file would look left behind.
    lockHolder = fcntl(static_cast<int>(file), F_DUPFD_CLOEXEC, 0);
    const int fd = file;
    file = -1;
    if (close(fd) != 0)
        return Failure(SystemError(FailureKind::PageUnwritable, "cannot write", path, errno));
    return Succeeded();
}

Status ReplacementFile::MoveIntoPlace() {
    if (renameat(folder, temporaryName.c_str(), folder, fileName.c_str()) != 0)
        return Failure(SystemError(FailureKind::PageUnreplaceable, "cannot replace", path, errno));
    return Succeeded();
}

void ReplacementFile::Abandon() {
    if (file >= 0) close(file);
    file = -1;
    if (lockHolder >= 0) close(lockHolder);
    lockHolder = -1;
    if (!temporaryName.empty()) unlinkat(folder, temporaryName.c_str(), 0);
    temporaryName.clear();
    if (folder >= 0) close(folder);
    folder = -1;
    buffer.clear();
    failedErrno = 0;
}

// An existing file must be one that this user may overwrite; otherwise the
// replacement fails before any work, as overwriting it in place would.
Status ReplacementFile::ExistingFileReplaceable() {
    struct stat info;
    if (fstatat(folder, fileName.c_str(), &info, 0) != 0) return Succeeded();
    if (S_ISDIR(info.st_mode))
        return Failure(SystemError(FailureKind::PageUnreplaceable, "cannot replace", path, EISDIR));
    if (faccessat(folder, fileName.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        return Failure(SystemError(FailureKind::PageUnreplaceable, "cannot replace", path, errno));
    return Succeeded();
}

Status ReplacementFile::CreateTemporary() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::mt19937_64 random(
        static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 20) ^
        (static_cast<uint64_t>(getpid()) << 40) ^ reinterpret_cast<uintptr_t>(this));
    int reason = EEXIST;
    for (int attempt = 0; attempt < 100 && reason == EEXIST; ++attempt) {
        std::string name = TemporaryName(random());
        // 0666 lets the umask decide the mode, as for any new file.
        const int fd = openat(folder, name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            reason = errno;
            continue;
        }
        // Locked at once, and still there once locked: another run may have
        // found it in the moment between and taken it for one left behind.
        // Where the file system has no locks it is written unlocked (and no
        // run can lock and remove it either).
        struct stat created;
        const bool lockRefused = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (lockRefused || fstat(fd, &created) != 0 || created.st_nlink == 0) {
            close(fd);
            continue;  // reason stays EEXIST: another name is tried
        }
        file = fd;
        temporaryName = std::move(name);
        return Succeeded();
    }
    return Failure(
        SystemError(FailureKind::PageUnwritable, "cannot create a file in", folderPath, reason));
}

bool ReplacementFile::WriteAll(std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = write(file, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            failedErrno = errno;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void ReplacementFile::RemoveLeftTemporaries() {
    const int listed = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listed < 0) return;
    DIR* listing = fdopendir(listed);
    if (!listing) {
        close(listed);
        return;
    }
    while (const dirent* entry = readdir(listing)) {
        if (IsTemporaryNameOf(entry->d_name, fileName)) RemoveIfUnlocked(folder, entry->d_name);
    }
    closedir(listing);
}
