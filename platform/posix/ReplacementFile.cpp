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

#include "platform/PageFile.h"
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

// A folder that cannot be flushed to the disk, or a file system that has no
// such thing: there is nothing to wait for.
bool NothingToSync(int reason) { return reason == EINVAL || reason == ENOTSUP || reason == ENOSYS; }

// Gives the new file `fd` the old file's owner and group where this user
// may (root may set both, an owner the group of their own), then its
// permissions: a change of owner clears some bits, so the mode comes last.
// Only the mode is required: an owner that cannot be kept is this user's.
bool KeepAttributes(int fd, const struct stat& created, uid_t owner, gid_t group, mode_t mode) {
    if ((created.st_uid != owner || created.st_gid != group) && fchown(fd, owner, group) != 0)
        fchown(fd, static_cast<uid_t>(-1), group);
    return fchmod(fd, mode) == 0;
}

}  // namespace

Status ReplacementFile::OpenFolder() {
    // Opened for reading, so that it can be listed and flushed.
    if (!heldFolder)
        folder = OpenLongPath(folderPath, O_RDONLY | O_DIRECTORY);
    else if (heldFolder->Handle() >= 0)
        folder =
            openat(static_cast<int>(heldFolder->Handle()), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    else
        errno = heldFolder->OpenError();
    if (folder < 0)
        return Failure(
            SystemError(FailureKind::PageUnwritable, "cannot open folder", folderPath, errno));
    return Succeeded();
}

Status ReplacementFile::SyncFile() {
    int synced;
    do {
        synced = fdatasync(static_cast<int>(file));
    } while (synced != 0 && errno == EINTR);
    if (synced != 0 && !NothingToSync(errno))
        return Failure(SystemError(FailureKind::PageUnwritable, "cannot write", path, errno));
    return Succeeded();
}

Status ReplacementFile::SyncFolder() {
    int synced;
    do {
        synced = fsync(static_cast<int>(folder));
    } while (synced != 0 && errno == EINTR);
    if (synced != 0 && !NothingToSync(errno))
        return Failure(
            SystemError(FailureKind::PageUnwritable, "cannot flush the folder", folderPath, errno));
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
// replacement fails before any work, as overwriting it in place would. A
// link in its place is replaced itself, whatever it leads to: it is looked
// at, never followed.
Status ReplacementFile::ExistingFileReplaceable() {
    kept = KeptAttributes();
    struct stat info;
    if (fstatat(folder, fileName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(info.st_mode))
        return Succeeded();
    if (S_ISDIR(info.st_mode))
        return Failure(SystemError(FailureKind::PageUnreplaceable, "cannot replace", path, EISDIR));
    if (faccessat(folder, fileName.c_str(), W_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        return Failure(SystemError(FailureKind::PageUnreplaceable, "cannot replace", path, errno));
    kept.known = true;
    kept.mode = info.st_mode & 0777;
    kept.owner = info.st_uid;
    kept.group = info.st_gid;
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
        // What fails from here on removes the file it made. The name cannot
        // have been taken by another since: it was created here, and another
        // run only ever removes such a file.
        auto fail = [&](const char* what, int why) {
            unlinkat(folder, name.c_str(), 0);
            close(fd);
            return Failure(SystemError(FailureKind::PageUnwritable, what, folderPath, why));
        };
        // Locked at once, and still there once locked: another run may have
        // found it in the moment between and taken it for one left behind.
        // Where the file system has no locks it is written unlocked (and no
        // run can lock and remove it either).
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            unlinkat(folder, name.c_str(), 0);  // before the other run does
            close(fd);
            continue;  // reason stays EEXIST: another name is tried
        }
        struct stat created;
        if (fstat(fd, &created) != 0) return fail("cannot look at the new file in", errno);
        if (created.st_nlink == 0) {  // another run removed it: another name is tried
            close(fd);
            continue;
        }
        if (kept.known && !KeepAttributes(fd, created, kept.owner, kept.group, kept.mode))
            return fail("cannot give the new file the old one's permissions in", errno);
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
