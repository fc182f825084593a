#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "base/StopRequest.h"
#include "text/PageCharset.h"

class ByteSource;
class PageFolder;

/// What reading a page for its title came to.
enum class TitleOutcome {
    Found,    ///< a non-empty title was found and converted
    Missing,  ///< no title and no heading (also: not a regular file)
    Failed,   ///< the page exists as a regular file but cannot be read
    Stopped,  ///< the stop request was seen while reading
};

/// Reads pages for their titles. Keeps its converter and read buffer from
/// one page to the next, so a run over many pages pays for them once.
/// One object per thread.
class PageTitleReader {
  public:
    /// Titles come out in `charset`: the page's character set.
    explicit PageTitleReader(PageCharset charset = PageCharset::ShiftJis);
    ~PageTitleReader();
    PageTitleReader(const PageTitleReader&) = delete;
    PageTitleReader& operator=(const PageTitleReader&) = delete;

    /// Finds the page's encoding as a browser does (a byte-order mark, the
    /// declaration the prescan finds in its first bytes or its head, an XML
    /// declaration; an undeclared page is UTF-8 when its bytes are, else
    /// Shift_JIS), then the text of its first title element, or of its first
    /// h1-h3 heading where the title is missing or blank, and writes it into
    /// `title` as TitleLinkSource does: Shift_JIS of at most 255 bytes, or
    /// UTF-8 of at most 255 characters. Reads no further than the title;
    /// `stop` is polled before every read. A failure's error names the page
    /// and the reason.
    Result<TitleOutcome> Read(const std::string& path, const StopRequest& stop, std::string& title);
    /// The same for the page that `page` holds (a page on the disk, or one
    /// held in memory), read from its start; a failure's error is the source's.
    Result<TitleOutcome> Read(ByteSource& page, const StopRequest& stop, std::string& title);
    /// The same for the page `name` in `folder`, opened by its name there;
    /// `listedAsFile`: the listing called it a regular file (see PageFile).
    Result<TitleOutcome> Read(const PageFolder& folder, std::string_view name, bool listedAsFile,
                              const StopRequest& stop, std::string& title);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/// Where the pages of a run are read from when not from the disk: for tests,
/// pages held in memory.
class PageSource {
  public:
    virtual ~PageSource() = default;
    /// Reads the title of the page `name` in `folder` with `reader`, with the
    /// outcomes PageTitleReader::Read gives for a page on the disk.
    virtual Result<TitleOutcome> ReadTitle(PageTitleReader& reader, const PageFolder& folder,
                                           std::string_view name, const StopRequest& stop,
                                           std::string& title) const = 0;
};
