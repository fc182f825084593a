#pragma once

#include <cstdint>
#include <string>

#include "base/Result.h"
#include "text/ByteSource.h"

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
    /// Closes the page.
    void Close();

    std::int64_t Read(char* into, std::size_t capacity) override;
    bool Rewind() override;
    std::int64_t KnownSize() const override { return size; }

    /// Why the last Read or Rewind failed, naming the page.
    std::string LastError() const;

  private:
    std::intptr_t fd = -1;  ///< the open page: a descriptor, or on Windows a HANDLE; -1 for none
    std::int64_t size = 0;
    std::string path;
    int lastErrno = 0;  ///< errno, or on Windows GetLastError()
};
