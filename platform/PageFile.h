#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "text/ByteSource.h"

/// A folder whose pages are opened by their names in it, so that the system
/// looks up one name per page instead of walking the folder's whole path
/// again. The folder is opened when its first page is (or at once, see
/// Hold), and closed with the object. One object may serve several threads
/// at once.
///
/// A run holds its folder this way: everything it lists, reads and replaces
/// is then found from the open folder, never by the folder's path again, so
/// that renaming the folder during the run, or putting another folder or a
/// link in its place, cannot lead the run anywhere else. (On Windows the
/// folder is held open without leave to delete it, so the system refuses to
/// rename or remove it, or a folder above it, while the run holds it.)
class PageFolder {
  public:
    /// The folder at `path`, opened by that path.
    explicit PageFolder(std::string path);
    /// The folder `relative` (one name or a few, joined by separators) in the
    /// folder `base`, whose whole path is `path`: opened by that name in
    /// `base` (which is opened for it if need be), so that not even the
    /// folder's own path is walked again. By `path` should that fail, unless
    /// `base` is held: then the folder is found from `base` or not at all.
    PageFolder(std::string path, std::shared_ptr<const PageFolder> base, std::string relative);
    ~PageFolder();
    PageFolder(const PageFolder&) = delete;
    PageFolder& operator=(const PageFolder&) = delete;

    /// Opens the folder now and holds it: from here on the folder and every
    /// folder opened from it are found only from the open folder. Fails when
    /// it cannot be opened, naming the folder and the reason. Called once,
    /// before the object is shared.
    Status Hold();

    /// The folder's path, as given.
    const std::string& Path() const { return path; }

  private:
    friend class PageFile;
    friend class DiskFolders;
    friend class ReplacementFile;
    /// The system's handle of the open folder; -1 when it cannot be opened
    /// (its pages are then opened by their paths, unless it is held).
    std::intptr_t Handle() const;
    /// Is the folder found only from a held folder, never by its path?
    bool Held() const { return held; }
    /// Why Handle() is -1 for a held folder: errno, or on Windows GetLastError().
    int OpenError() const {
        Handle();
        return openError;
    }

    std::string path;
    mutable std::shared_ptr<const PageFolder> base;  // until this folder is opened
    mutable std::string relative;
    mutable std::once_flag opening;
    mutable std::intptr_t handle = -1;
    mutable int openError = 0;
    bool held = false;
};

/// A page opened for reading, if and only if it is a regular file: nothing
/// else named like a page (a FIFO, a socket, a device, a folder, a link that
/// leads nowhere) is ever opened, since opening a device can act on it (a
/// tape rewinds, a watchdog arms) and reading a FIFO can wait forever.
class PageFile : public ByteSource {
  public:
    /// How opening a page went.
    enum class Opening {
        Opened,    ///< a regular file, open for reading
        NotAFile,  ///< gone, or not a regular file: a page without a title
        Failed,    ///< a regular file that cannot be opened; see the error text
    };

    PageFile() = default;
    ~PageFile() override;
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    /// Opens the page at `path` (closing any page open before).
    Result<Opening> Open(const std::string& path);
    /// Opens the page `name` in `folder`, with the outcome and error texts
    /// that Open gives for its path. A name the listing called a regular file
    /// (`listedAsFile`) is opened at once, without a look at it first: the
    /// open follows no link, does not wait, and is checked before anything
    /// is read, so a page swapped for a FIFO or a device since the listing is
    /// still never read. Any other name, and one whose quick open fails (a
    /// link by now, gone, no rights), is opened as Open opens its path; in a
    /// held folder, the same way but from the open folder, never by path.
    Result<Opening> Open(const PageFolder& folder, std::string_view name, bool listedAsFile);
    /// Closes the page.
    void Close();

    /// A failure names the page and the system's reason.
    Status Read(char* into, std::size_t capacity, std::size_t& got) override;
    Status Rewind() override;
    std::int64_t KnownSize() const override { return size; }

  private:
    Result<Opening> OpenPath();
    Result<Opening> OpenIn(int folderFd, const char* name);
    Result<Opening> KeepIfRegular(int opened);

    std::intptr_t fd = -1;  ///< the open page: a descriptor, or on Windows a HANDLE; -1 for none
    std::int64_t size = 0;
    std::string path;
};
