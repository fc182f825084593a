#include "text/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalText, ControlCharactersAndStrayBytesAreShownEscaped) {
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"", ""},
        {"/srv/site/zel_index.html", "/srv/site/zel_index.html"},
        // Japanese, other scripts, a backslash (a Windows path) and the
        // highest character stay as they are.
        {"C:\\旅行\\Ж \xF4\x8F\xBF\xBF", "C:\\旅行\\Ж \xF4\x8F\xBF\xBF"},
        // ESC sequences that clear the screen and set the window's title.
        {"a\x1b[2J\x1b[Hb", "a\\x1b[2J\\x1b[Hb"},
        {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        // Every C0 control, a line break and a tab included, and DEL.
        {std::string("\0\x01\n\t\r\x1f\x7f", 7), "\\x00\\x01\\x0a\\x09\\x0d\\x1f\\x7f"},
        // C1 controls (CSI, the last), each byte of their UTF-8 form.
        {"x\xC2\x9B"
         "2J\xC2\x80\xC2\x9F",
         "x\\xc2\\x9b2J\\xc2\\x80\\xc2\\x9f"},
        // The first characters past them stay.
        {"\xC2\xA0\x20\x7E", "\xC2\xA0 ~"},
        // Bytes of no UTF-8 character: a lone CSI byte (a command to a
        // terminal of an 8-bit character set), Shift_JIS, an overlong ESC,
        // a surrogate (WTF-8), a cut-off character, past U+10FFFF.
        {"\x9B"
         "2J",
         "\\x9b2J"},
        {"\x83\x65", "\\x83e"},
        {"\xC0\x9B", "\\xc0\\x9b"},
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"\xE6\x97", "\\xe6\\x97"},
        {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(TerminalText(c.text), c.shown);
    }
}

}  // namespace
