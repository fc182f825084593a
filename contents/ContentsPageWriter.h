#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "scan/clCompositionFolder.h"

/// Layout of the contents page.
enum Layout : int {
    LAYOUT_VERTICAL_FLAT = 0,
    LAYOUT_VERTICAL_INDENTED = 1,
    LAYOUT_HORIZONTAL = 2,  ///< also any value other than 0 and 1
};

/// The three settings of a run, as the user set them.
struct ContentsSettings {
    int layout = LAYOUT_VERTICAL_FLAT;
    bool htmlOnly = true;       ///< list only .html/.htm/.shtml files
    std::string separatorText;  ///< horizontal layout, as typed (UTF-8); empty means one space
};

/// Everything one page needs.
struct ContentsPageJob {
    std::string folderPath;                          ///< the chosen folder
    const std::vector<clCompositionFolder>* entries; ///< the scanned tree, in scan order
    ContentsSettings settings;
    const std::atomic<bool>* stop;                   ///< polled before each entry, line and write
    std::function<void()> stepProgress;              ///< called at the start of every entry
};

/// What a run of the writer left.
struct ContentsPageOutcome {
    std::string outputPath;  ///< folder + "/zel_index.html"
    std::string separator;   ///< the separator used, in Shift_JIS
    bool stopped = false;    ///< ended by the stop request
    std::string error;       ///< why no page was written, naming the file or folder at fault
};

/// Name of the contents page in the chosen folder.
inline constexpr const char* kContentsPageName = "zel_index.html";

/// Writes the contents page: into a temporary file in the folder, renamed over
/// zel_index.html only when complete. Returns 1 when the page was written,
/// 0 on any failure or stop; an earlier page is then left as it was and no
/// temporary file remains.
unsigned char WriteContentsPage(const ContentsPageJob& job, ContentsPageOutcome& outcome);
