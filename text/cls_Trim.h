#pragma once

#include <string>

/// Removes half-width spaces (the byte 0x20, nothing else) from the ends of a
/// Shift_JIS byte string. Byte-wise: 0x20 is never part of a double-byte
/// character, so no character is ever split.
class cls_Trim {
public:
    /// The source without the run of 0x20 bytes at its end.
    std::string TrimRight(const std::string& source) const;
    /// The source without the run of 0x20 bytes at its start.
    std::string TrimLeft(const std::string& source) const;
    /// Both ends trimmed; inner spaces stay.
    std::string Trim(const std::string& source) const;
};
