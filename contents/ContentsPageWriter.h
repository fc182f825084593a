#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.h"
#include "contents/ContentsSettings.h"
#include "contents/TitleReadAhead.h"
#include "scan/ScanEntry.h"

/// Everything one page needs.
struct ContentsPageJob {
    std::string folderPath;  ///< the chosen folder
    /// The chosen folder held by the run (see PageFolder::Hold): every page
    /// is then read from it and the contents page replaced in it, wherever
    /// `folderPath` leads by now. Unless set, both go by `folderPath`.
    std::shared_ptr<const PageFolder> folder;
    const std::vector<ScanEntry>* entries = nullptr;  ///< the scanned tree, in scan order
    ContentsSettings settings;
    const std::atomic<bool>* stop = nullptr;  ///< polled before each entry, line and write
    std::function<void()> stepProgress;       ///< called at the start of every entry
    TitleReading titleReading;                ///< how titles are read ahead of the writing
    /// Where the pages that cannot be read are told, each listed as
    /// unreadable; without it such a page fails the writing.
    std::vector<Error>* unreadPages = nullptr;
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
