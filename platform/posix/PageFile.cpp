#include "platform/PageFile.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Paths.h"
#include "platform/SystemError.h"
#include "platform/posix/LongPath.h"

namespace {

// After a failed open: does `name` in `folderFd` still name an existing
// regular file? A page that vanished since the scan is no longer there to
// link to; a socket or a device without a driver (which refuse to open) is
// no page; and a link that leads nowhere names no page either. Only a
// regular file that cannot be opened is a failure.
bool IsRegularFileOrUnknown(int folderFd, const char* name) {
    struct stat st;
    if (fstatat(folderFd, name, &st, 0) == 0) return S_ISREG(st.st_mode);
    if (errno == ENOENT) return false;
    // The target cannot be looked at: a link to it leads nowhere, but for
    // anything else the reason of the open stands.
    return !(fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode));
}

// The same for `path`, found from the current folder.
bool IsRegularFileOrUnknown(const std::string& path) {
    struct stat st;
    if (StatLongPath(path, &st) == 0) return S_ISREG(st.st_mode);
    if (errno == ENOENT) return false;
    const std::string folder = path.find('/') == std::string::npos ? "." : ParentFolder(path);
    const int folderFd = OpenLongPath(folder, O_PATH | O_DIRECTORY);
    if (folderFd < 0) return true;
    const std::string name(LastPathPart(path));
    const bool regularOrUnknown = IsRegularFileOrUnknown(folderFd, name.c_str());
    close(folderFd);
    return regularOrUnknown;
}

}  // namespace

PageFolder::PageFolder(std::string folderPath) : path(std::move(folderPath)) {}

PageFolder::PageFolder(std::string folderPath, std::shared_ptr<const PageFolder> baseFolder,
                       std::string relativePath)
    : path(std::move(folderPath)),
      base(std::move(baseFolder)),
      relative(std::move(relativePath)),
      held(base && base->Held()) {}

PageFolder::~PageFolder() {
    if (handle >= 0) close(static_cast<int>(handle));
}

Status PageFolder::Hold() {
    if (Handle() < 0)
        return Failure(
            SystemError(FailureKind::FolderUnlisted, "cannot list folder", path, openError));
    held = true;
    return Succeeded();
}

std::intptr_t PageFolder::Handle() const {
    // O_PATH: only for looking names up in it, which needs no right to list it.
    std::call_once(opening, [this] {
        if (base) {
            const std::intptr_t baseHandle = base->Handle();
            if (baseHandle >= 0)
                handle =
                    OpenLongPathAt(static_cast<int>(baseHandle), relative, O_PATH | O_DIRECTORY);
            openError = baseHandle >= 0 ? errno : base->OpenError();
            base.reset();  // the base is not needed any more
            std::string().swap(relative);
            if (handle >= 0 || held) return;
        }
        handle = OpenLongPath(path, O_PATH | O_DIRECTORY);
        openError = errno;
    });
    return handle;
}

PageFile::~PageFile() { Close(); }

void PageFile::Close() {
    if (fd >= 0) close(fd);
    fd = -1;
    size = 0;
}

Result<PageFile::Opening> PageFile::Open(const std::string& pagePath) {
    Close();
    path = pagePath;
    return OpenPath();
}

Result<PageFile::Opening> PageFile::Open(const PageFolder& folder, std::string_view name,
                                         bool listedAsFile) {
    Close();
    // The page's path, for the error texts, built in place: no memory is
    // taken from one page to the next.
    path.assign(folder.Path());
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    const std::intptr_t folderHandle = listedAsFile || folder.Held() ? folder.Handle() : -1;
    if (folderHandle < 0 && !folder.Held()) return OpenPath();
    if (folderHandle < 0) {
        // A held folder is never looked up by its path: what cannot be found
        // from the run's folder is not there to read.
        const int reason = folder.OpenError();
        if (reason == ENOENT || reason == ENOTDIR) return {Opening::NotAFile, {}};
        return {Opening::Failed, SystemError(FailureKind::PageUnreadable, path, reason)};
    }
    // The name is the end of the path, so it is there with its end mark.
    const char* const nameInPath = path.c_str() + (path.size() - name.size());
    if (listedAsFile) {
        const int opened = openat(static_cast<int>(folderHandle), nameInPath,
                                  O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
        if (opened >= 0) return KeepIfRegular(opened);
    }
    // The careful way tells every reason apart.
    if (!folder.Held()) return OpenPath();
    return OpenIn(static_cast<int>(folderHandle), nameInPath);
}

// Opens `name` in the open folder `folderFd` the careful way, as OpenPath
// opens a path.
Result<PageFile::Opening> PageFile::OpenIn(int folderFd, const char* name) {
    struct stat st;
    if (fstatat(folderFd, name, &st, 0) == 0 && !S_ISREG(st.st_mode))
        return {Opening::NotAFile, {}};
    const int opened = openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        const int reason = errno;
        if (reason == ENOENT || !IsRegularFileOrUnknown(folderFd, name))
            return {Opening::NotAFile, {}};
        return {Opening::Failed, SystemError(FailureKind::PageUnreadable, path, reason)};
    }
    return KeepIfRegular(opened);
}

// Opens `path` the careful way: only what stat calls a regular file is opened.
Result<PageFile::Opening> PageFile::OpenPath() {
    // Nothing but a regular file is even opened.
    struct stat st;
    if (StatLongPath(path, &st) == 0 && !S_ISREG(st.st_mode)) return {Opening::NotAFile, {}};
    // O_NONBLOCK: should the name be swapped for a FIFO after the look, the
    // open still does not wait for a writer; fstat then turns it away. It
    // changes nothing for reads of a regular file.
    const int opened = OpenLongPath(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (opened < 0) {
        const int reason = errno;
        if (reason == ENOENT || !IsRegularFileOrUnknown(path)) return {Opening::NotAFile, {}};
        return {Opening::Failed, SystemError(FailureKind::PageUnreadable, path, reason)};
    }
    return KeepIfRegular(opened);
}

// Keeps `opened` if it is a regular file after all.
Result<PageFile::Opening> PageFile::KeepIfRegular(int opened) {
    struct stat st;
    if (fstat(opened, &st) != 0) {
        const int reason = errno;
        close(opened);
        return {Opening::Failed, SystemError(FailureKind::PageUnreadable, path, reason)};
    }
    if (!S_ISREG(st.st_mode)) {  // a FIFO, socket, device or folder after all
        close(opened);
        return {Opening::NotAFile, {}};
    }
    fd = opened;
    size = st.st_size;
    return {Opening::Opened, {}};
}

Status PageFile::Read(char* into, std::size_t capacity, std::size_t& got) {
    ssize_t count;
    do {
        count = read(fd, into, capacity);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
        got = 0;
        return Failure(SystemError(FailureKind::PageUnreadable, path, errno));
    }
    got = static_cast<std::size_t>(count);
    return Succeeded();
}

Status PageFile::Rewind() {
    if (lseek(fd, 0, SEEK_SET) >= 0) return Succeeded();
    return Failure(SystemError(FailureKind::PageUnreadable, path, errno));
}
