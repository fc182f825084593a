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
};

/// The frame of a page of `form` in `charset`.
const PageFrame& FrameOf(PageForm form, PageCharset charset);
