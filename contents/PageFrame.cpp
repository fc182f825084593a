/*
 * Supplies the fixed text around the links, in four variants: two forms by two character sets.
 * MakeFrame takes a form's head and tail, then adds the label openings in the page's character
 * set. WriteContentsPage appends the head before the links and the tail after them; each opening
 * ends in "(", and the writer adds the name and ")".
 */
#include "contents/PageFrame.h"

namespace {

// The page as it always was, declaring its character set in a META line.
PageFrame ClassicFrame(std::string_view contentTypeLine) {
    PageFrame frame;
    // The lines are kept as views, so the one passed in must outlive the frame; MakeFrame passes
    // string literals.
    frame.head = {
        "<HTML>\r\n",
        "<HEAD>\r\n",
        contentTypeLine,
        "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n",
        "<TITLE>Zelkat</TITLE>\r\n",
        "</HEAD>\r\n",
        "<BODY>\r\n",
    };
    frame.tail = {"</BODY>\r\n", "</HTML>\r\n"};
    return frame;
}

// An HTML5 page: standards mode, Japanese, the reader's light or dark
// colours, and the device's width on a phone.
PageFrame ModernFrame(std::string_view charsetLine) {
    PageFrame frame;
    frame.head = {
        "<!DOCTYPE html>\r\n",
        "<html lang=\"ja\">\r\n",
        "<head>\r\n",
        charsetLine,
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n",
        "<meta name=\"color-scheme\" content=\"light dark\">\r\n",
        "<style>:root { color-scheme: light dark; }</style>\r\n",
        "<title>Zelkat</title>\r\n",
        "</head>\r\n",
        "<body>\r\n",
    };
    frame.tail = {"</body>\r\n", "</html>\r\n"};
    return frame;
}

// The writer adds these unconverted, so they are already Shift_JIS bytes. A hex escape takes in
// every hex digit that follows it, so text starting with 0-9 or A-F needs a separate literal.
void SetShiftJisTexts(PageFrame& frame) {
    frame.unknownTitleOpen = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x95\x73\x96\xBE(";
    frame.otherFileOpen = "HTML\x88\xC8\x8A\x4F\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B(";
    frame.folderOpen = "\x81\xA1\x83\x74\x83\x48\x83\x8B\x83\x5F(";
    frame.unreadableFolderOpen =
        "\x81\xA1\x93\xC7\x82\xDF\x82\xC8\x82\xA2\x83\x74\x83\x48\x83\x8B\x83\x5F(";
    frame.unreadableFileOpen = "\x93\xC7\x82\xDF\x82\xC8\x82\xA2\x83\x74\x83\x40\x83\x43\x83\x8B(";
}

// Also written unconverted: the build must keep these literals in UTF-8.
void SetUtf8Texts(PageFrame& frame) {
    frame.unknownTitleOpen = "タイトル不明(";
    frame.otherFileOpen = "HTML以外のファイル(";
    frame.folderOpen = "■フォルダ(";
    frame.unreadableFolderOpen = "■読めないフォルダ(";
    frame.unreadableFileOpen = "読めないファイル(";
}

PageFrame MakeFrame(PageForm form, PageCharset charset) {
    const bool utf8 = charset == PageCharset::Utf8;
    PageFrame frame;
    if (form == PageForm::Modern) {
        frame =
            ModernFrame(utf8 ? "<meta charset=\"utf-8\">\r\n" : "<meta charset=\"shift_jis\">\r\n");
    } else {
        frame = ClassicFrame(
            utf8 ? "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
                 : "<META http-equiv=\"Content-Type\" content=\"text/html; "
                   "charset=SHIFT_JIS\">\r\n");
    }
    // Comes after the form is chosen, as the assignments above replace the whole frame and would
    // wipe the labels.
    if (utf8) {
        SetUtf8Texts(frame);
    } else {
        SetShiftJisTexts(frame);
    }
    return frame;
}

}  // namespace

const PageFrame& FrameOf(PageForm form, PageCharset charset) {
    // Built once, on the first call, and kept, so the returned reference stays valid while pages
    // are written.
    static const PageFrame kFrames[2][2] = {
        {MakeFrame(PageForm::Classic, PageCharset::ShiftJis),
         MakeFrame(PageForm::Classic, PageCharset::Utf8)},
        {MakeFrame(PageForm::Modern, PageCharset::ShiftJis),
         MakeFrame(PageForm::Modern, PageCharset::Utf8)},
    };
    // Modern with Shift_JIS gives [1][0]; the order of the table's rows and columns must match
    // these tests.
    return kFrames[form == PageForm::Modern ? 1 : 0][charset == PageCharset::Utf8 ? 1 : 0];
}
