#include "platform/posix/LongPath.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Walks the folders of a long path with openat from `base`, a piece shorter
// than PATH_MAX at a time, and returns a descriptor of the folder that holds
// the last piece (or `base` itself when the path is short; -1 with errno on
// failure). `rest` gets that piece.
int OpenParentOfLongPath(int base, const std::string& path, std::string& rest) {
    if (path.size() < PATH_MAX) {
        rest = path;
        return base;
    }
    int folder = base;
    std::string::size_type start = 0;
    if (path[0] == '/') {
        folder = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) return -1;
        start = 1;
    }
    while (path.size() - start >= PATH_MAX) {
        // The longest piece that ends at a separator and fits.
        std::string::size_type cut = path.rfind('/', start + PATH_MAX - 2);
        if (cut == std::string::npos || cut <= start) {
            if (folder != base) close(folder);
            errno = ENAMETOOLONG;
            return -1;
        }
        std::string piece = path.substr(start, cut - start);
        int next = openat(folder, piece.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int saved = errno;
        if (folder != base) close(folder);
        if (next < 0) {
            errno = saved;
            return -1;
        }
        folder = next;
        start = cut + 1;
    }
    rest = path.substr(start);
    return folder;
}

}  // namespace

int OpenLongPath(const std::string& path, int flags, unsigned mode) {
    return OpenLongPathAt(AT_FDCWD, path, flags, mode);
}

int OpenLongPathAt(int base, const std::string& path, int flags, unsigned mode) {
    std::string rest;
    const int folder = OpenParentOfLongPath(base, path, rest);
    if (folder == -1) return -1;
    const int fd = openat(folder, rest.c_str(), flags | O_CLOEXEC, mode);
    const int saved = errno;
    if (folder != base) close(folder);
    errno = saved;
    return fd;
}

int StatLongPath(const std::string& path, struct stat* st) {
    std::string rest;
    const int folder = OpenParentOfLongPath(AT_FDCWD, path, rest);
    if (folder == -1) return -1;
    const int result = fstatat(folder, rest.c_str(), st, 0);
    const int saved = errno;
    if (folder != AT_FDCWD) close(folder);
    errno = saved;
    return result;
}
