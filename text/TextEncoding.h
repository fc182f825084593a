#pragma once

#include <optional>
#include <string_view>

/// The encodings a page can be written in: those of the Encoding Standard.
/// The single-byte ones come first, in the order of kSingleByteIndexes.
enum class TextEncoding {
    Ibm866,
    Iso88592,
    Iso88593,
    Iso88594,
    Iso88595,
    Iso88596,
    Iso88597,
    Iso88598,
    Iso88598I,
    Iso885910,
    Iso885913,
    Iso885914,
    Iso885915,
    Iso885916,
    Koi8R,
    Koi8U,
    Macintosh,
    Windows874,
    Windows1250,
    Windows1251,
    Windows1252,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Windows1257,
    Windows1258,
    XMacCyrillic,
    Utf8,
    Utf16Be,
    Utf16Le,
    ShiftJis,  ///< as the standard reads it: CP932's characters
    EucJp,
    Iso2022Jp,
    EucKr,
    Big5,
    Gbk,
    Gb18030,
    Replacement,
    XUserDefined,
};

/// The number of single-byte encodings, the first enumerators of TextEncoding.
inline constexpr int kSingleByteEncodingCount = static_cast<int>(TextEncoding::XMacCyrillic) + 1;

inline bool IsSingleByte(TextEncoding encoding) {
    return static_cast<int>(encoding) < kSingleByteEncodingCount;
}

/// The encoding a label names (any of the standard's labels, ASCII case
/// ignored, ASCII whitespace around it ignored); none for any other text.
std::optional<TextEncoding> EncodingOfLabel(std::string_view label);
