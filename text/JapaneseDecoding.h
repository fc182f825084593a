#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/JapaneseTables.h"

/// Decoders of the character sets pages declare, into characters handed one
/// by one to `writer.Put(c)` until it returns false. A byte that starts no
/// character (invalid, or cut off by the end of the text) gives one U+FFFD,
/// and decoding goes on with the next byte: what the C library's iconv
/// gives when it is called again after each such byte.
namespace JapaneseDecoding {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// The row of a CP932 lead byte in kCp932Doubles, or -1.
inline int Cp932Row(unsigned char lead) {
    if (lead >= 0x81 && lead <= 0x9F) return lead - 0x81;
    if (lead >= 0xE0 && lead <= 0xFC) return lead - 0xE0 + 31;
    return -1;
}

/// A byte of 0xA1-0xFE, the bytes of EUC-JP's two-byte rows.
inline bool IsEucJpRowByte(unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; }

template <class Writer>
void FromCp932(std::string_view text, Writer& writer) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size;) {
        char16_t c = kCp932Singles[bytes[at]];
        std::size_t length = 1;
        if (c == kNotACharacter && at + 1 < size) {
            const int row = Cp932Row(bytes[at]);
            const unsigned char trail = bytes[at + 1];
            if (row >= 0 && trail >= 0x40 && trail <= 0xFC) {
                c = kCp932Doubles[row * 189 + (trail - 0x40)];
                length = 2;
            }
        }
        if (c == kNotACharacter) {
            if (!writer.Put(kReplacementCharacter)) return;
            ++at;
            continue;
        }
        if (!writer.Put(c)) return;
        at += length;
    }
}

/// EUC-JP-MS: JIS X 0208 with the vendors' rows, half-width kana after
/// 0x8E, JIS X 0212 after 0x8F.
template <class Writer>
void FromEucJp(std::string_view text, Writer& writer) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size;) {
        const unsigned char lead = bytes[at];
        char16_t c = kEucJpSingles[lead];
        std::size_t length = 1;
        if (c == kNotACharacter && at + 1 < size && IsEucJpRowByte(bytes[at + 1])) {
            const int second = bytes[at + 1] - 0xA1;
            if (lead == 0x8E) {
                c = kEucJpKana[second];
                length = 2;
            } else if (lead == 0x8F) {
                if (at + 2 < size && IsEucJpRowByte(bytes[at + 2])) {
                    c = kEucJpTriples[second * 94 + (bytes[at + 2] - 0xA1)];
                    length = 3;
                }
            } else if (IsEucJpRowByte(lead)) {
                c = kEucJpDoubles[(lead - 0xA1) * 94 + second];
                length = 2;
            }
        }
        if (c == kNotACharacter) {
            if (!writer.Put(kReplacementCharacter)) return;
            ++at;
            continue;
        }
        if (!writer.Put(c)) return;
        at += length;
    }
}

/// UTF-8 as the standard has it: no overlong forms, no surrogates, nothing
/// above U+10FFFF.
template <class Writer>
void FromUtf8(std::string_view text, Writer& writer) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const auto continuation = [&](std::size_t at, unsigned char low, unsigned char high) {
        return at < size && bytes[at] >= low && bytes[at] <= high;
    };
    for (std::size_t at = 0; at < size;) {
        const unsigned char lead = bytes[at];
        char32_t c = kReplacementCharacter;
        std::size_t length = 1;
        if (lead < 0x80) {
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            if (continuation(at + 1, 0x80, 0xBF)) {
                c = (lead & 0x1Fu) << 6 | (bytes[at + 1] & 0x3Fu);
                length = 2;
            }
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            if (continuation(at + 1, low, high) && continuation(at + 2, 0x80, 0xBF)) {
                c = (lead & 0x0Fu) << 12 | (bytes[at + 1] & 0x3Fu) << 6 | (bytes[at + 2] & 0x3Fu);
                length = 3;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            if (continuation(at + 1, low, high) && continuation(at + 2, 0x80, 0xBF) &&
                continuation(at + 3, 0x80, 0xBF)) {
                c = (lead & 0x07u) << 18 | (bytes[at + 1] & 0x3Fu) << 12 |
                    (bytes[at + 2] & 0x3Fu) << 6 | (bytes[at + 3] & 0x3Fu);
                length = 4;
            }
        }
        if (!writer.Put(c)) return;
        at += length;
    }
}

/// The CP932 bytes of the BMP character `c` when they read back as `c`
/// (one byte below 0x100, else lead << 8 | trail), else kNotACharacter.
inline std::uint16_t Cp932BytesOf(char16_t c) {
    const char16_t* end = kCp932EncodedCharacters + kCp932EncodedCount;
    const char16_t* found = std::lower_bound(kCp932EncodedCharacters, end, c);
    if (found == end || *found != c) return kNotACharacter;
    return kCp932EncodedBytes[found - kCp932EncodedCharacters];
}

}  // namespace JapaneseDecoding
