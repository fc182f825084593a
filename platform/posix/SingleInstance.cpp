/*
 * Lets one running program at a time own a name, by holding an exclusive flock on a lock file.
 * Acquire drops what it held, has LockFolder choose the folder, then opens and locks the file
 * there; the descriptor kept in fd is the claim, and Release or the destructor ends it by closing.
 * The file itself stays on disk, so its presence says nothing about an owner.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/SystemError.h"

namespace {

Error LastSystemError(const std::string& what, const std::string& path) {
    return SystemError(FailureKind::Other, what, path, errno);
}

// Creates `path` and its missing parents; the last one gets `mode`.
bool MakeFolders(const std::string& path, mode_t mode, Error& error) {
    // The search starts at 1 to skip a leading slash: "/a/b" makes "/a" with 0755, then "/a/b"
    // with `mode`. A folder that exists already keeps the permissions it has.
    for (std::string::size_type slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        const bool last = slash == std::string::npos;
        if (mkdir(part.c_str(), last ? mode : 0755) != 0 && errno != EEXIST) {
            error = LastSystemError("cannot create", part);
            return false;
        }
        if (last) return true;
    }
}

const char* NonEmptyEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// The per-user folder in the shared temp folder must be a real folder of
// ours that nobody else can write to, or another user could plant the lock.
bool PrivateTempFolder(std::string& folder, Error& error) {
    const char* temp = NonEmptyEnvironment("TMPDIR");
    folder = std::string(temp ? temp : "/tmp") + "/zelkat-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = LastSystemError("cannot create", folder);
        return false;
    }
    struct stat status;
    // lstat, not stat: a link planted under this name is seen as a link and fails the folder test
    // below.
    if (lstat(folder.c_str(), &status) != 0) {
        error = LastSystemError("cannot read", folder);
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != getuid() ||
        (status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        error =
            PlainError(FailureKind::Other, folder, "not a private folder of this user: " + folder);
        return false;
    }
    return true;
}

// A folder named in ZELKAT_LOCK_DIR is final: if it cannot be made, the error is returned and no
// other is tried. An unusable XDG_RUNTIME_DIR just falls through to the temp folder.
bool FindLockFolder(std::string& folder, Error& error) {
    if (const char* chosen = NonEmptyEnvironment("ZELKAT_LOCK_DIR")) {
        folder = chosen;
        return MakeFolders(folder, 0700, error);
    }
    if (const char* runtime = NonEmptyEnvironment("XDG_RUNTIME_DIR")) {
        struct stat status;
        if (stat(runtime, &status) == 0 && S_ISDIR(status.st_mode)) {
            folder = runtime;
            return true;
        }
    }
    return PrivateTempFolder(folder, error);
}

}  // namespace

Status SingleInstance::LockFolder(std::string& folder) {
    Error error;
    const bool usable = FindLockFolder(folder, error);
    return usable ? Succeeded() : Failure(error);
}

SingleInstance::~SingleInstance() { Release(); }

void SingleInstance::Release() {
    if (fd >= 0) close(fd);  // closing the last descriptor drops the lock
    fd = -1;
}

Result<SingleInstance::Claim> SingleInstance::Acquire(const std::string& programFileName) {
    // flock also conflicts between two separate opens in one process, so a lock still held here
    // would refuse our own new claim.
    Release();
    std::string folder;
    const Status found = LockFolder(folder);
    if (!found.Is(Success::Done)) return {Claim::Unavailable, found.error};
    const std::string path = folder + "/" + programFileName + ".lock";
    const int opened = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (opened < 0) return {Claim::Unavailable, LastSystemError("cannot open", path)};
    if (flock(opened, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another holder; other failures make the lock unavailable. errno
        // is read before close, which may change it.
        const bool held = errno == EWOULDBLOCK;
        Result<Claim> refused{Claim::HeldByAnother, {}};
        if (!held) refused = {Claim::Unavailable, LastSystemError("cannot lock", path)};
        close(opened);
        return refused;
    }
    fd = opened;
    return {Claim::Owned, {}};
}
