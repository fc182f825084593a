#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "base/Result.h"
#include "contents/PageForm.h"
#include "contents/TitleReadAhead.h"
#include "scan/ScanEntry.h"
#include "text/ListingOrder.h"
#include "text/PageCharset.h"

/// Layout of the contents page.
enum Layout : int {
    LAYOUT_VERTICAL_FLAT = 0,
    LAYOUT_VERTICAL_INDENTED = 1,
    LAYOUT_HORIZONTAL = 2,  ///< also any value other than 0 and 1
};

/// The settings of a run, as the user set them. The defaults give the page
/// as it always was.
struct ContentsSettings {
    int layout = LAYOUT_VERTICAL_FLAT;
    bool htmlOnly = true;       ///< list only .html/.htm/.shtml files
    std::string separatorText;  ///< horizontal layout, as typed (UTF-8); empty means one space
    /// Names left out of the page at every level, as glob patterns (see
    /// NamePatterns); a folder left out is not entered.
    std::vector<std::string> excludePatterns;
    bool leaveOutHidden = false;  ///< hidden names left out too (see DirectoryItem::hidden)
    ListingOrder order;           ///< of each folder's names: NTFS order, folders among the files
    PageCharset charset = PageCharset::ShiftJis;
    PageForm form = PageForm::Classic;
};

/// Everything one page needs.
struct ContentsPageJob {
    std::string folderPath;                           ///< the chosen folder
    const std::vector<ScanEntry>* entries = nullptr;  ///< the scanned tree, in scan order
    ContentsSettings settings;
    const std::atomic<bool>* stop = nullptr;  ///< polled before each entry, line and write
    std::function<void()> stepProgress;       ///< called at the start of every entry
    TitleReading titleReading;                ///< how titles are read ahead of the writing
};

/// How writing the page ended.
enum class PageOutcome {
    Written,  ///< the page is in place
    Stopped,  ///< the stop request ended it; nothing was changed
    Failed,   ///< nothing was changed; the error names the file or folder at fault
};

/// Name of the contents page in the chosen folder.
inline constexpr const char* kContentsPageName = "zel_index.html";

/// The path of the contents page of `folder`.
std::string ContentsPagePath(const std::string& folder);

/// Writes the contents page: into a temporary file in the folder, renamed over
/// zel_index.html only when complete. On a stop or a failure an earlier page
/// is left as it was and no temporary file remains.
Result<PageOutcome> WriteContentsPage(const ContentsPageJob& job);
