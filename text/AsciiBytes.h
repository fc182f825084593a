#pragma once

// Byte helpers for ASCII inside Shift_JIS, EUC-JP or UTF-8 text. Inline, as
// they run in the loops over every byte of names and lines.

/// The byte upper-cased: a-z become A-Z, every other byte stays as it is.
constexpr unsigned char AsciiUpper(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

/// The upper-case hex digit ('0'-'9', 'A'-'F') of the low four bits of `value`.
constexpr char UpperHexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }
