#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/Result.h"
#include "contents/ContentsSettings.h"
#include "contents/PageForm.h"

class ReplacementFile;

/// The body of a contents page as it is made, one link after the other:
/// lines ended by CR LF in the vertical layouts, links joined by the
/// separator in the horizontal one; in the modern form the indented layout
/// is a list that nests a list for each folder. Collected in pieces that
/// are moved into the page file as they fill, so a large tree does not hold
/// its whole body in memory.
class PageBody {
  public:
    /// `layout` as in ContentsSettings; `separator` (already in the page's
    /// character set) must outlive the body.
    PageBody(Layout layout, PageForm form, const std::string& separator);

    bool Indented() const { return indented; }

    /// Starts the line or list item of an entry at `level` (1 and up).
    /// Inline, as are the other calls made for every entry: a run makes
    /// them a hundred thousand times.
    void BeginLine(std::size_t level) {
        if (nested) {
            BeginListItem(level);
        } else if (vertical) {
            BeginDiv(level);
        } else if (linked) {
            text += separator;
        }
        linked = true;
    }
    /// Adds to the line begun.
    void Add(std::string_view piece) { text.append(piece.data(), piece.size()); }
    /// Ends the line begun (a list item stays open for the list of a folder).
    void EndLine() {
        // A list item is closed by what comes after it.
        if (vertical && !nested) text += "</div>\r\n";
    }
    /// Closes what is still open after the last line.
    void Finish();

    /// Moves the collected text into `page` once it has grown to `atLeast`
    /// bytes.
    Status MoveTo(ReplacementFile& page, std::size_t atLeast = 0) {
        if (text.size() < atLeast) return Succeeded();
        return MoveAll(page);
    }

  private:
    void BeginDiv(std::size_t level);
    void BeginListItem(std::size_t level);
    Status MoveAll(ReplacementFile& page);
    void CloseList();

    const bool vertical;
    const bool indented;
    const bool nested;  // the indented layout as nested lists
    const bool modern;
    const std::string& separator;
    std::string text;
    bool linked = false;  // a link has been written
    // The nested lists: how many are open, and whether the innermost one's
    // last item is still open (for the list of a folder).
    std::size_t openLists = 0;
    bool itemOpen = false;
};
