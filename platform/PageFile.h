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
/// again. The folder is opened when its first page is, and closed with the
/// object. One object may serve several threads at once.
class PageFolder {
  public:
    /// The folder at `path`, opened by that path.
    explicit PageFolder(std::string path);
    /// The folder `relative` (one name or a few, joined by separators) in the
    /// folder `base`, whose whole path is `path`: opened by that name in
    /// `base` (which is opened for it if need be), so that not even the
    /// folder's own path is walked again; by `path` should that fail.
    PageFolder(std::string path, std::shared_ptr<const PageFolder> base, std::string relative);
    ~PageFolder();
    PageFolder(const PageFolder&) = delete;
    PageFolder& operator=(const PageFolder&) = delete;

    /// The folder's path, as given.
    const std::string& Path() const { return path; }

  private:
    friend class PageFile;
    /// The system's handle of the open folder; -1 when it cannot be opened
    /// (its pages are then opened by their paths).
    std::intptr_t Handle() const;

    std::string path;
    mutable std::shared_ptr<const PageFolder> base;  // until this folder is opened
    mutable std::string relative;
    mutable std::once_flag opening;
    mutable std::intptr_t handle = -1;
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
    /// link by now, gone, no rights), is opened as Open opens its path.
    Result<Opening> Open(const PageFolder& folder, std::string_view name, bool listedAsFile);
    /// Closes the page.
    void Close();

    /// A failure names the page and the system's reason.
    Status Read(char* into, std::size_t capacity, std::size_t& got) override;
    Status Rewind() override;
    std::int64_t KnownSize() const override { return size; }

  private:
    Result<Opening> OpenPath();
    Result<Opening> KeepIfRegular(int opened);

    std::intptr_t fd = -1;  ///< the open page: a descriptor, or on Windows a HANDLE; -1 for none
    std::int64_t size = 0;
    std::string path;
};
