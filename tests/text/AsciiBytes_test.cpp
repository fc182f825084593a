/*
 * Checks the upper-casing of single bytes and the making of hex digits with tables of inputs and
 * expected results.
 */
#include "text/AsciiBytes.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiBytes, UpperCasesOnlyTheAsciiLetters) {
    const struct {
        unsigned char byte, upper;
    } cases[] = {
        {'a', 'A'},   {'m', 'M'},   {'z', 'Z'},   {'A', 'A'},   {'Z', 'Z'},
        {'`', '`'},   {'{', '{'},   {'@', '@'},   {'[', '['},   {'0', '0'},
        {0x00, 0x00}, {0x7F, 0x7F}, {0x81, 0x81}, {0xE1, 0xE1}, {0xFF, 0xFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.byte));
        // Where char is signed, 0x81 goes in as -127, so this also checks that the result comes
        // back as 129.
        EXPECT_EQ(AsciiUpper(static_cast<char>(c.byte)), c.upper);
    }
}

TEST(AsciiBytes, HexDigitsAreUpperCaseAndTakeTheLowFourBits) {
    const struct {
        unsigned value;
        char digit;
    } cases[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {15, 'F'}, {0x1C, 'C'}, {0xFFFFFFF3u, '3'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(UpperHexDigit(c.value), c.digit);
    }
}

}  // namespace
