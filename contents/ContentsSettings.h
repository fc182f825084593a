#pragma once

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
};
