#pragma once

#include <string>

// Removal of half-width spaces (the byte 0x20, nothing else) from the ends of
// a Shift_JIS byte string. Byte-wise: 0x20 is never part of a double-byte
// character, so no character is ever split.

/// The source without the run of 0x20 bytes at its start.
std::string TrimLeadingSpaces(const std::string& source);

/// The source without the run of 0x20 bytes at its end.
std::string TrimTrailingSpaces(const std::string& source);

/// Both ends trimmed; inner spaces stay.
std::string TrimSpaces(const std::string& source);
