#pragma once

#include <cstddef>
#include <cstdint>

#include "text/TextEncoding.h"

/// The Encoding Standard's labels and indexes, made by
/// scripts/make-encoding-tables.py (EncodingTables.cpp, generated) from the
/// standard's data in data/encoding/. In the BMP tables 0xFFFF marks a
/// pointer that is no character.
inline constexpr char16_t kNoIndexEntry = 0xFFFF;

/// A label and its encoding; sorted by label, labels in lower case.
struct EncodingLabel {
    const char* label;
    TextEncoding encoding;
};
extern const EncodingLabel kEncodingLabels[];
extern const std::size_t kEncodingLabelCount;

/// The characters of the bytes 0x80-0xFF of each single-byte encoding.
extern const char16_t kSingleByteIndexes[][128];

inline constexpr std::size_t kJis0208Size = 11104;
inline constexpr std::size_t kJis0212Size = 94 * 94;
inline constexpr std::size_t kEucKrSize = 126 * 190;
inline constexpr std::size_t kGb18030Size = 126 * 190;
inline constexpr std::size_t kBig5Size = 126 * 157;
inline constexpr std::size_t kIso2022JpKatakanaSize = 63;

extern const char16_t kJis0208Index[kJis0208Size];
extern const char16_t kJis0212Index[kJis0212Size];
extern const char16_t kEucKrIndex[kEucKrSize];
extern const char16_t kGb18030Index[kGb18030Size];
/// Big5 holds characters beyond the BMP; 0 marks no character.
extern const char32_t kBig5Index[kBig5Size];
extern const char16_t kIso2022JpKatakanaIndex[kIso2022JpKatakanaSize];

/// The index gb18030 ranges: pointers ascending, and each one's code point.
extern const std::uint32_t kGb18030RangePointers[];
extern const char32_t kGb18030RangeCodePoints[];
extern const std::size_t kGb18030RangeCount;

/// The characters the Shift_JIS encoder writes as two bytes, ascending, and
/// those bytes (lead << 8 | trail).
extern const char16_t kShiftJisEncodedCharacters[];
extern const std::uint16_t kShiftJisEncodedBytes[];
extern const std::size_t kShiftJisEncodedCount;
