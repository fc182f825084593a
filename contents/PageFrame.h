#pragma once

#include <string_view>
#include <vector>

#include "contents/PageForm.h"
#include "text/PageCharset.h"

/// The fixed parts of a contents page in one form and character set.
struct PageFrame {
    std::vector<std::string_view> head;  ///< the lines before the body, each ended by CR LF
    std::vector<std::string_view> tail;  ///< the lines after it
    std::string_view unknownTitleOpen;   ///< "タイトル不明(" before a page's name
    std::string_view otherFileOpen;      ///< "HTML以外のファイル(" before a file's name
    std::string_view folderOpen;         ///< "■フォルダ(" before a folder's name
    /// "■読めないフォルダ(" before the name of a folder that could not be listed
    std::string_view unreadableFolderOpen;
    /// "読めないファイル(" before the name of a page that could not be read,
    /// or of a name whose kind could not be looked up
    std::string_view unreadableFileOpen;
};

/// The frame of a page of `form` in `charset`.
const PageFrame& FrameOf(PageForm form, PageCharset charset);
