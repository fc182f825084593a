#include "contents/HtmlText.h"

#include <gtest/gtest.h>

#include "platform/ShiftJisConverter.h"

namespace {

TEST(HtmlText, HostileNamesBecomeSafeHrefsAndLinkTexts) {
    const struct {
        const char* name;
        const char* href;
        const char* linkText;      // Shift_JIS bytes
        const char* utf8LinkText;  // in a UTF-8 page
    } cases[] = {
        {"a&b.html", "a&amp;b.html", "a&amp;b.html", "a&amp;b.html"},
        {"x\"y.html", "x%22y.html", "x&quot;y.html", "x&quot;y.html"},
        {"100%.html", "100%25.html", "100%.html", "100%.html"},
        {"a#b.html", "a%23b.html", "a#b.html", "a#b.html"},
        {"q?.html", "q%3F.html", "q?.html", "q?.html"},
        {"a:b.html", "a%3Ab.html", "a:b.html", "a:b.html"},
        {"<b>x</b>.html", "%3Cb%3Ex%3C%2Fb%3E.html", "&lt;b&gt;x&lt;/b&gt;.html",
         "&lt;b&gt;x&lt;/b&gt;.html"},
        {"a b[1]{c}|^`\\.htm", "a%20b%5B1%5D%7Bc%7D%7C%5E%60%5C.htm", "a b[1]{c}|^`\\.htm",
         "a b[1]{c}|^`\\.htm"},
        {"-._~!$'()*+,;=@", "-._~!$'()*+,;=@", "-._~!$'()*+,;=@", "-._~!$'()*+,;=@"},
        {"tab\there\x01", "tab%09here%01", "tab\there\x01", "tab\there\x01"},
        // 表: its Shift_JIS trail byte is 0x5C, the backslash.
        {"\xE8\xA1\xA8.html", "%E8%A1%A8.html", "\x95\x5C.html", "\xE8\xA1\xA8.html"},
        // An emoji that Shift_JIS lacks: a reference, and the & after it is escaped.
        {"\xF0\x9F\x98\x80&.html", "%F0%9F%98%80&amp;.html", "&#x1F600;&amp;.html",
         "\xF0\x9F\x98\x80&amp;.html"},
        // The yen sign would read back as a backslash: a reference.
        {"\u00A5100.txt", "%C2%A5100.txt", "&#x00A5;100.txt", "\u00A5100.txt"},
        // Bytes that are not UTF-8: each becomes one replacement character.
        {"bad\xFF\xFE.html", "bad%FF%FE.html", "bad&#xFFFD;&#xFFFD;.html", "bad\uFFFD\uFFFD.html"},
    };
    ShiftJisConverter converter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HrefPiece(c.name), c.href);
        EXPECT_EQ(NameLinkText(c.name, converter), c.linkText);
        EXPECT_EQ(NameLinkText(c.name, converter, PageCharset::Utf8), c.utf8LinkText);
    }
}

TEST(HtmlText, TitlesKeepTheirEntitiesButNotTheirAngleBrackets) {
    const struct {
        const char* title;
        const char* text;
    } cases[] = {
        {"About us", "About us"},
        {"1 > 0 &amp; 0 < 1", "1 &gt; 0 &amp; 0 &lt; 1"},
        {"Tom & Jerry &#x1F600;", "Tom & Jerry &#x1F600;"},
        {"\x95\x5C<\x83\x5E>", "\x95\x5C&lt;\x83\x5E&gt;"},  // Shift_JIS stays byte for byte
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TitleLinkText(c.title), c.text) << c.title;
}

TEST(HtmlText, SeparatorIsConvertedButNotEscaped) {
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"", " "},
        {"  ", "  "},
        {" | ", " | "},
        {"<br>\n", "<br>\n"},
        {"&nbsp;", "&nbsp;"},
        {"\xE3\x83\xBB", "\x81\x45"},       // the middle dot
        {"\xE2\x86\x92", "\x81\xA8"},       // the arrow
        {"\xF0\x9F\x8D\xA3", "&#x1F363;"},  // sushi: not in Shift_JIS
    };
    ShiftJisConverter converter;
    for (const auto& c : cases) {
        EXPECT_EQ(SeparatorText(c.typed, converter), c.written) << c.typed;
        // A UTF-8 page takes it as typed.
        EXPECT_EQ(SeparatorText(c.typed, converter, PageCharset::Utf8), *c.typed ? c.typed : " ")
            << c.typed;
    }
}

}  // namespace
