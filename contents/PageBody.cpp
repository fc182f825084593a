#include "contents/PageBody.h"

#include "contents/ContentsPageWriter.h"
#include "platform/ReplacementFile.h"

PageBody::PageBody(Layout layout, PageForm form, const std::string& separatorText)
    : vertical(layout == Layout::VerticalFlat || layout == Layout::VerticalIndented),
      indented(layout == Layout::VerticalIndented),
      nested(indented && form == PageForm::Modern),
      modern(form == PageForm::Modern),
      separator(separatorText) {}

void PageBody::BeginDiv(std::size_t level) {
    text += "<div";
    if (indented) {
        text += " style = \"text-indent:";
        text += std::to_string(2 * static_cast<long long>(level) - 2);
        text += "em\"";
    }
    text += '>';
}

void PageBody::Finish() {
    if (nested) {
        while (openLists > 0) CloseList();
    } else if (!vertical && modern && linked) {
        text += "\r\n";  // the links' line ends before the closing tags
    }
}

// An item at `level` goes into the list `level` deep: deeper lists are
// closed, and a new list is opened inside the item of the folder above.
void PageBody::BeginListItem(std::size_t level) {
    while (openLists > level) CloseList();
    if (openLists == level && itemOpen) text += "</li>\r\n";
    while (openLists < level) {
        if (openLists > 0) {
            // A list below a level that has no item of its own (no entry
            // of a scan does this) still sits in an item.
            if (!itemOpen) text += "<li>";
            text += "\r\n";
        }
        text += "<ul>\r\n";
        ++openLists;
        itemOpen = false;
    }
    text += "<li>";
    itemOpen = true;
}

void PageBody::CloseList() {
    if (itemOpen) text += "</li>\r\n";
    text += "</ul>";
    --openLists;
    itemOpen = openLists > 0;  // the folder's item that holds the list
    if (!itemOpen) text += "\r\n";
}

Status PageBody::MoveAll(ReplacementFile& page) {
    Status written = page.Append(text);
    text.clear();
    return written;
}
