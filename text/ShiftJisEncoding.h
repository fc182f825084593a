#pragma once

#include <algorithm>
#include <cstdint>

#include "text/EncodingTables.h"

/// Marks a character that has no Shift_JIS bytes: no lead byte is 0xFF.
inline constexpr std::uint16_t kNoShiftJisBytes = 0xFFFF;

/// The Shift_JIS bytes of `c` (one byte below 0x100, else lead << 8 |
/// trail) when the standard's Shift_JIS decoder reads them back as `c`,
/// else kNoShiftJisBytes. So U+00A5 and U+203E, which the encoder writes as
/// 0x5C and 0x7E, and U+2212, which it writes as the bytes of U+FF0D, get none.
inline std::uint16_t ShiftJisBytesOf(char32_t c) {
    if (c <= 0x80) return static_cast<std::uint16_t>(c);
    if (c >= 0xFF61 && c <= 0xFF9F) return static_cast<std::uint16_t>(c - 0xFF61 + 0xA1);
    if (c > 0xFFFF) return kNoShiftJisBytes;
    const char16_t* end = kShiftJisEncodedCharacters + kShiftJisEncodedCount;
    const char16_t* found = std::lower_bound(kShiftJisEncodedCharacters, end, c);
    if (found == end || *found != c) return kNoShiftJisBytes;
    return kShiftJisEncodedBytes[found - kShiftJisEncodedCharacters];
}
