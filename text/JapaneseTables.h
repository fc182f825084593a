#pragma once

#include <cstddef>
#include <cstdint>

/// The CP932 and EUC-JP-MS tables titles are read with, made by
/// scripts/make-japanese-tables.py (JapaneseTables.cpp, generated) from the
/// C library's iconv named in kJapaneseTablesSource. A character is a BMP
/// code point; kNotACharacter marks a sequence that is none.
inline constexpr char16_t kNotACharacter = 0xFFFF;

/// CP932: each byte alone (a lead byte alone is none); then a lead byte
/// (0x81-0x9F, 0xE0-0xFC: row 0-59) and a trail byte (0x40-0xFC).
extern const char16_t kCp932Singles[256];
extern const char16_t kCp932Doubles[60 * 189];

/// EUC-JP-MS: each byte alone; 0x8E and a byte of 0xA1-0xFE; two bytes of
/// 0xA1-0xFE; 0x8F and two bytes of 0xA1-0xFE (each in 94 x 94 order).
extern const char16_t kEucJpSingles[256];
extern const char16_t kEucJpKana[94];
extern const char16_t kEucJpDoubles[94 * 94];
extern const char16_t kEucJpTriples[94 * 94];

/// The characters that have CP932 bytes which read back as themselves, in
/// ascending order, and those bytes (one byte below 0x100, else lead << 8 | trail).
extern const char16_t kCp932EncodedCharacters[];
extern const std::uint16_t kCp932EncodedBytes[];
extern const std::size_t kCp932EncodedCount;

extern const char kJapaneseTablesSource[];
