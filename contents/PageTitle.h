#pragma once

#include <atomic>
#include <memory>
#include <string>

/// What reading a page for its title came to.
enum TitleOutcome {
    TITLE_FOUND,        ///< a non-empty title was found and converted
    TITLE_MISSING,      ///< no title and no heading (also: not a regular file)
    TITLE_OPEN_FAILED,  ///< the page exists as a regular file but cannot be read
    TITLE_STOPPED,      ///< the stop request was seen while reading
};

class ShiftJisConverter;

/// Reads pages for their titles. Keeps its converter and read buffer from
/// one page to the next, so a run over many pages pays for them once.
/// One object per thread.
class PageTitleReader {
public:
    PageTitleReader();
    ~PageTitleReader();
    PageTitleReader(const PageTitleReader&) = delete;
    PageTitleReader& operator=(const PageTitleReader&) = delete;

    /// Finds the page's declared charset, then its title or first level 1-3
    /// heading, strips inner tags, trims half-width spaces and converts the
    /// text to Shift_JIS (at most 255 bytes) into `title`. `stop` is polled
    /// before every line. On TITLE_OPEN_FAILED `error` (when given) names the
    /// page and the system's reason.
    TitleOutcome ExtractPageTitle(const std::string& path, const std::atomic<bool>& stop,
                                  std::string& title, std::string* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/// One-off form of PageTitleReader::ExtractPageTitle.
TitleOutcome ExtractPageTitle(const std::string& path, const std::atomic<bool>& stop,
                              std::string& title);

/// Removes tags from a title: repeatedly the first "<...>" and the first
/// "</...>" after it, until no "<" with a ">" after it is left.
std::string StripTags(std::string title);
