#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "contents/PageForm.h"
#include "text/ListingOrder.h"
#include "text/PageCharset.h"

/// Layout of the contents page.
enum class Layout {
    VerticalFlat,      ///< one link per line
    VerticalIndented,  ///< one link per line, indented by depth, a line for each folder
    Horizontal,        ///< every link on one line, joined by the separator (also any other value)
};

/// How many layouts there are; Layout's values run from 0 to one below.
inline constexpr int kLayoutCount = 3;

/// The entries a run takes unless told otherwise: five times the largest
/// tree the program is measured on, a few hundred megabytes of memory.
inline constexpr std::size_t kDefaultEntryLimit = 5000000;

/// The settings of a run, as the user set them. The defaults give the page
/// as it always was; they are the window's at its start and the batch
/// mode's without options.
struct ContentsSettings {
    Layout layout = Layout::VerticalFlat;
    bool htmlOnly = true;       ///< list only .html/.htm/.shtml files
    std::string separatorText;  ///< horizontal layout, as typed (UTF-8); empty means one space
    /// Names left out of the page at every level, as glob patterns (see
    /// NamePatterns); a folder left out is not entered.
    std::vector<std::string> excludePatterns;
    bool leaveOutHidden = false;  ///< hidden names left out too (see DirectoryItem::hidden)
    ListingOrder order;           ///< of each folder's names: NTFS order, folders among the files
    PageCharset charset = PageCharset::ShiftJis;
    PageForm form = PageForm::Classic;
    /// A folder or page that cannot be read fails the run (the earlier
    /// page stays); otherwise it is marked in the page and told.
    bool strict = false;
    std::size_t entryLimit = kDefaultEntryLimit;  ///< more entries fail the run; 0: no limit
    /// Every link is followed, also where the runner may read more than the
    /// tree's owner and the link's owner does not own what it leads to.
    bool followAllLinks = false;
};
