#include "platform/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/SystemError.h"
#include "platform/posix/LongPath.h"

Status ReplacementFile::OpenFolder() {
    folder = OpenLongPath(folderPath, O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return Failure(
            SystemError(FailureKind::PageUnwritable, "cannot open folder", folderPath, errno));
    return Succeeded();
}

Status ReplacementFile::CloseFile() {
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
        if (fd >= 0) {
            file = fd;
            temporaryName = std::move(name);
            return Succeeded();
        }
        reason = errno;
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
