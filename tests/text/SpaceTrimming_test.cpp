/*
 * Checks the three trimming functions against one table, which fixes that only the byte 0x20 at
 * the ends is removed, while tabs, carriage returns, NULs and the double-byte full-width space
 * stay.
 */
#include "text/SpaceTrimming.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
    std::string source, left, right, both;
};

// The NUL rows pass explicit lengths, since a literal alone would end at its first NUL.
TEST(SpaceTrimming, TrimsOnlyHalfWidthSpacesAtTheEnds) {
    const std::string fullWidthSpace = "\x81\x40";
    const std::string hyou = "\x95\x5c";  // a double-byte character with a 0x5C trail byte
    const TrimCase cases[] = {
        {"", "", "", ""},
        {"    ", "", "", ""},
        {"  abc  ", "abc  ", "  abc", "abc"},
        {" a b ", "a b ", " a b", "a b"},
        {fullWidthSpace + "ab" + fullWidthSpace, fullWidthSpace + "ab" + fullWidthSpace,
         fullWidthSpace + "ab" + fullWidthSpace, fullWidthSpace + "ab" + fullWidthSpace},
        {"x\r  ", "x\r  ", "x\r", "x\r"},
        {"\t  x", "\t  x", "\t  x", "\t  x"},
        {std::string(" \0 ", 3), std::string("\0 ", 2), std::string(" \0", 2),
         std::string("\0", 1)},
        {" " + hyou + "  ", hyou + "  ", " " + hyou, hyou},
    };
    for (const auto& c : cases) {
        // The brackets make leading and trailing spaces visible in a failure message.
        SCOPED_TRACE("source: [" + c.source + "]");
        EXPECT_EQ(TrimLeadingSpaces(c.source), c.left);
        EXPECT_EQ(TrimTrailingSpaces(c.source), c.right);
        EXPECT_EQ(TrimSpaces(c.source), c.both);
    }
}

}  // namespace
