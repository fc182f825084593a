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

/// One character read at the start of the rest of a text: the character
/// and the bytes it took, or no character (length 0).
struct ReadCharacter {
    char32_t c = 0;
    std::size_t length = 0;
};

/// Hands `writer` each character that `read` finds in `text` (given the
/// bytes from one position to the end), and U+FFFD for a byte where it
/// finds none, decoding then going on with the next byte.
template <class Writer, class Read>
void DecodeEach(std::string_view text, Writer& writer, Read read) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        const ReadCharacter found = read(bytes + at, text.size() - at);
        if (found.length == 0) {
            if (!writer.Put(kReplacementCharacter)) return;
            ++at;
            continue;
        }
        if (!writer.Put(found.c)) return;
        at += found.length;
    }
}

// `c` read from `length` bytes, or none when the tables have no character.
inline ReadCharacter FromTable(char16_t c, std::size_t length) {
    return c == kNotACharacter ? ReadCharacter{} : ReadCharacter{c, length};
}

template <class Writer>
void FromCp932(std::string_view text, Writer& writer) {
    DecodeEach(text, writer, [](const unsigned char* bytes, std::size_t left) {
        const char16_t single = kCp932Singles[bytes[0]];
        const int row = Cp932Row(bytes[0]);
        if (single != kNotACharacter || row < 0 || left < 2) return FromTable(single, 1);
        const unsigned char trail = bytes[1];
        if (trail < 0x40 || trail > 0xFC) return ReadCharacter{};
        return FromTable(kCp932Doubles[row * 189 + (trail - 0x40)], 2);
    });
}

/// EUC-JP-MS: JIS X 0208 with the vendors' rows, half-width kana after
/// 0x8E, JIS X 0212 after 0x8F.
template <class Writer>
void FromEucJp(std::string_view text, Writer& writer) {
    DecodeEach(text, writer, [](const unsigned char* bytes, std::size_t left) {
        const unsigned char lead = bytes[0];
        const char16_t single = kEucJpSingles[lead];
        if (single != kNotACharacter || left < 2 || !IsEucJpRowByte(bytes[1]))
            return FromTable(single, 1);
        const int second = bytes[1] - 0xA1;
        if (lead == 0x8E) return FromTable(kEucJpKana[second], 2);
        if (lead == 0x8F) {
            if (left < 3 || !IsEucJpRowByte(bytes[2])) return ReadCharacter{};
            return FromTable(kEucJpTriples[second * 94 + (bytes[2] - 0xA1)], 3);
        }
        if (!IsEucJpRowByte(lead)) return ReadCharacter{};
        return FromTable(kEucJpDoubles[(lead - 0xA1) * 94 + second], 2);
    });
}

/// UTF-8 as the standard has it: no overlong forms, no surrogates, nothing
/// above U+10FFFF.
template <class Writer>
void FromUtf8(std::string_view text, Writer& writer) {
    DecodeEach(text, writer, [](const unsigned char* bytes, std::size_t left) {
        const unsigned char lead = bytes[0];
        const auto continues = [&](std::size_t at, unsigned char low, unsigned char high) {
            return at < left && bytes[at] >= low && bytes[at] <= high;
        };
        const auto low6 = [&](std::size_t at) { return static_cast<char32_t>(bytes[at] & 0x3Fu); };
        if (lead < 0x80) return ReadCharacter{lead, 1};
        if (lead >= 0xC2 && lead <= 0xDF) {
            if (!continues(1, 0x80, 0xBF)) return ReadCharacter{};
            return ReadCharacter{(lead & 0x1Fu) << 6 | low6(1), 2};
        }
        if (lead >= 0xE0 && lead <= 0xEF) {
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
            if (!continues(1, low, high) || !continues(2, 0x80, 0xBF)) return ReadCharacter{};
            return ReadCharacter{(lead & 0x0Fu) << 12 | low6(1) << 6 | low6(2), 3};
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
            if (!continues(1, low, high) || !continues(2, 0x80, 0xBF) || !continues(3, 0x80, 0xBF))
                return ReadCharacter{};
            return ReadCharacter{(lead & 0x07u) << 18 | low6(1) << 12 | low6(2) << 6 | low6(3), 4};
        }
        return ReadCharacter{};
    });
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
