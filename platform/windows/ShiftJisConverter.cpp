#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/ShiftJisConverterSteps.h"

// The characters come from the system's own code pages: 932 (Shift_JIS as
// Windows has it), 20932 (for JIS X 0212) and UTF-8, read into UTF-16. The
// rules are those of every platform: a character becomes its CP932 bytes when
// those bytes read back as the same character, otherwise a numeric
// reference; a byte that starts no valid sequence becomes U+FFFD, and
// reading goes on with the next byte. Which bytes make up a sequence is
// decided here from each encoding's structure, so that an invalid byte is
// the same one everywhere.

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr std::uint16_t kNoCharacter = 0xFFFF;  // a non-character that no code page reads to

constexpr UINT kShiftJisCodePage = 932;
// JIS X 0208 and 0212 in two bytes each: a 0212 character is its EUC-JP
// row byte followed by its column byte without the high bit.
constexpr UINT kEucJpCodePage = 20932;

constexpr int kRows = 94;

// EUC-JP-MS reads these JIS X 0212 codes (row byte, column byte) as the
// CP932 characters of the given codes: the tilde and the broken bar as the
// full-width forms, and rows 83 and 84 from column 83 on as the IBM
// extension characters that JIS X 0212 lacks, in their CP932 order.
constexpr std::uint16_t kJisX0212Tilde = 0xA2B7, kJisX0212BrokenBar = 0xA2C3;
constexpr std::uint16_t kCp932FullwidthTilde = 0x8160, kCp932FullwidthBrokenBar = 0xFA55;
constexpr std::uint16_t kFirstIbmExtensionCode = 0xF3F3;
constexpr std::uint16_t kIbmExtensionsInJisX0212Rows[] = {
    0xFA40, 0xFA41, 0xFA42, 0xFA43, 0xFA44, 0xFA45, 0xFA46, 0xFA47, 0xFA48, 0xFA49, 0xFA4A, 0xFA4B,
    0xFA4C, 0xFA4D, 0xFA4E, 0xFA4F, 0xFA50, 0xFA51, 0xFA52, 0xFA53, 0xFA56, 0xFA57, 0xFA58, 0xFA59,
    0xFA5A, 0xFA62, 0xFA6A, 0xFA7C, 0xFA83, 0xFA8A, 0xFA8B, 0xFA90, 0xFA92, 0xFA96, 0xFA9B, 0xFA9C,
    0xFA9D, 0xFAAA, 0xFAAE, 0xFAB0, 0xFAB1, 0xFABA, 0xFABD, 0xFAC1, 0xFACD, 0xFAD0, 0xFAD5, 0xFAD8,
    0xFAE0, 0xFAE5, 0xFAE8, 0xFAEA, 0xFAEE, 0xFAF2, 0xFB43, 0xFB44, 0xFB50, 0xFB58, 0xFB5E, 0xFB6E,
    0xFB70, 0xFB72, 0xFB75, 0xFB7C, 0xFB7D, 0xFB7E, 0xFB80, 0xFB82, 0xFB85, 0xFB86, 0xFB89, 0xFB8D,
    0xFB8E, 0xFB92, 0xFB94, 0xFB9D, 0xFB9E, 0xFB9F, 0xFBA0, 0xFBA1, 0xFBA9, 0xFBAC, 0xFBAE, 0xFBB0,
    0xFBB1, 0xFBB3, 0xFBB4, 0xFBB6, 0xFBB7, 0xFBB8, 0xFBD3, 0xFBDA, 0xFBE8, 0xFBE9, 0xFBEA, 0xFBEE,
    0xFBF0, 0xFBF2, 0xFBF6, 0xFBF7, 0xFBF9, 0xFBFA, 0xFBFC, 0xFC42, 0xFC49, 0xFC4B,
};
// The user-defined rows 85 to 94 of both JIS planes are CP932's user-defined
// area (lead bytes 0xF0 to 0xF9): read as the Shift_JIS rows 95 to 104
// (JIS X 0208) and 105 to 114 (JIS X 0212).
constexpr int kFirstUserRow = 85;
constexpr int kUserRowShift0208 = 10, kUserRowShift0212 = 20;

bool IsShiftJisLead(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}
bool IsShiftJisSingle(unsigned char byte) { return byte < 0x80 || (byte >= 0xA1 && byte <= 0xDF); }
bool IsEucByte(unsigned char byte) { return byte >= 0xA1 && byte <= 0xFE; }

// The one UTF-16 unit that `length` bytes read to in `codePage`, or kNoCharacter.
std::uint16_t ReadWithCodePage(UINT codePage, const char* bytes, int length) {
    wchar_t units[2];
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes, length, units, 2) != 1)
        return kNoCharacter;
    return static_cast<std::uint16_t>(units[0]);
}

// The Shift_JIS code of JIS row `row` and column `column` (both 1 to 94, or
// rows beyond 94 for the user-defined area), as lead << 8 | trail.
std::uint16_t ShiftJisCode(int row, int column) {
    const int lead = (row + 1) / 2 + (row <= 62 ? 0x80 : 0xC0);
    int trail;
    if (row % 2 == 1) {
        trail = column + 0x3F;
        if (trail >= 0x7F) ++trail;  // 0x7F is no trail byte
    } else {
        trail = column + 0x9E;
    }
    return static_cast<std::uint16_t>(lead << 8 | trail);
}

// What the code pages say, read once for the whole program.
struct CodePageTables {
    std::uint16_t single[256];            // Shift_JIS single bytes
    std::vector<std::uint16_t> pair;      // Shift_JIS lead << 8 | trail
    std::vector<std::uint16_t> jisX0212;  // (row - 1) * 94 + column - 1
    bool hasShiftJis = false;

    CodePageTables() : pair(0x10000, kNoCharacter), jisX0212(kRows * kRows, kNoCharacter) {
        std::fill(std::begin(single), std::end(single), kNoCharacter);
        hasShiftJis = IsValidCodePage(kShiftJisCodePage) != 0;
        for (int byte = 0; byte < 0x100; ++byte) {
            if (!IsShiftJisSingle(static_cast<unsigned char>(byte))) continue;
            const char bytes[1] = {static_cast<char>(byte)};
            // Without code page 932 only ASCII, which it shares, is sure.
            single[byte] = hasShiftJis ? ReadWithCodePage(kShiftJisCodePage, bytes, 1)
                                       : (byte < 0x80 ? byte : kNoCharacter);
        }
        if (hasShiftJis) {
            for (int lead = 0x81; lead <= 0xFC; ++lead) {
                if (!IsShiftJisLead(static_cast<unsigned char>(lead))) continue;
                for (int trail = 0x40; trail <= 0xFC; ++trail) {
                    if (trail == 0x7F) continue;
                    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                    pair[lead << 8 | trail] = ReadWithCodePage(kShiftJisCodePage, bytes, 2);
                }
            }
        }
        if (IsValidCodePage(kEucJpCodePage)) {
            for (int row = 1; row <= kRows; ++row) {
                for (int column = 1; column <= kRows; ++column) {
                    const char bytes[2] = {static_cast<char>(0xA0 + row),
                                           static_cast<char>(0x20 + column)};
                    jisX0212[(row - 1) * kRows + column - 1] =
                        ReadWithCodePage(kEucJpCodePage, bytes, 2);
                }
            }
        }
    }

    std::uint16_t ShiftJisPair(std::uint16_t code) const { return pair[code]; }

    // The character of a Shift_JIS sequence of one or two bytes, or kNoCharacter.
    std::uint16_t ReadShiftJis(const unsigned char* bytes, std::size_t length) const {
        if (length == 1) return single[bytes[0]];
        return IsShiftJisLead(bytes[0]) ? pair[bytes[0] << 8 | bytes[1]] : kNoCharacter;
    }
};

const CodePageTables& Tables() {
    static const CodePageTables tables;
    return tables;
}

// Puts the character `c` (kNoCharacter for none) and returns the bytes used,
// or puts U+FFFD for the first byte alone. 0 when the writer is full.
template <class Writer>
std::size_t PutCharacter(Writer& writer, std::uint16_t c, std::size_t length) {
    if (c == kNoCharacter) {
        if (!writer.Put(kReplacementCharacter)) return 0;
        return 1;
    }
    return writer.Put(c) ? length : 0;
}

template <class Writer>
void ReadShiftJis(std::string_view in, Writer& writer, const CodePageTables& tables) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    for (std::size_t at = 0; at < in.size();) {
        const unsigned char lead = bytes[at];
        std::size_t length = 1;
        std::uint16_t c = tables.single[lead];
        if (IsShiftJisLead(lead)) {
            length = 2;
            c = at + 1 < in.size()
                    ? tables.ShiftJisPair(static_cast<std::uint16_t>(lead << 8 | bytes[at + 1]))
                    : kNoCharacter;
        }
        const std::size_t used = PutCharacter(writer, c, length);
        if (used == 0) return;
        at += used;
    }
}

// The character of JIS X 0208 row `row`, column `column`, as EUC-JP-MS reads it.
std::uint16_t JisX0208(int row, int column, const CodePageTables& tables) {
    if (row >= kFirstUserRow) row += kUserRowShift0208;
    return tables.ShiftJisPair(ShiftJisCode(row, column));
}

// The character of JIS X 0212 row `row`, column `column`, as EUC-JP-MS reads it.
std::uint16_t JisX0212(int row, int column, const CodePageTables& tables) {
    if (row >= kFirstUserRow)
        return tables.ShiftJisPair(ShiftJisCode(row + kUserRowShift0212, column));
    const int code = (0xA0 + row) << 8 | (0xA0 + column);
    if (code == kJisX0212Tilde) return tables.ShiftJisPair(kCp932FullwidthTilde);
    if (code == kJisX0212BrokenBar) return tables.ShiftJisPair(kCp932FullwidthBrokenBar);
    const int firstRow = (kFirstIbmExtensionCode >> 8) - 0xA0;
    const int firstColumn = (kFirstIbmExtensionCode & 0xFF) - 0xA0;
    const int ibm = (row - firstRow) * kRows + column - firstColumn;
    if (ibm >= 0 && ibm < static_cast<int>(std::size(kIbmExtensionsInJisX0212Rows)))
        return tables.ShiftJisPair(kIbmExtensionsInJisX0212Rows[ibm]);
    return tables.jisX0212[(row - 1) * kRows + column - 1];
}

template <class Writer>
void ReadEucJp(std::string_view in, Writer& writer, const CodePageTables& tables) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    auto byteAt = [&](std::size_t at) -> unsigned { return at < in.size() ? bytes[at] : 0; };
    for (std::size_t at = 0; at < in.size();) {
        const unsigned char lead = bytes[at];
        std::uint16_t c = kNoCharacter;
        std::size_t length = 1;
        if (lead < 0x80) {
            c = lead;
        } else if (lead == 0x8E) {  // a half-width katakana
            length = 2;
            const unsigned kana = byteAt(at + 1);
            if (kana >= 0xA1 && kana <= 0xDF) c = tables.single[kana];
        } else if (lead == 0x8F) {  // JIS X 0212
            length = 3;
            const unsigned row = byteAt(at + 1), column = byteAt(at + 2);
            if (IsEucByte(row) && IsEucByte(column))
                c = JisX0212(static_cast<int>(row - 0xA0), static_cast<int>(column - 0xA0), tables);
        } else if (lead <= 0x9F) {  // the other C1 controls stand for themselves
            c = lead;
        } else if (IsEucByte(lead)) {  // JIS X 0208
            length = 2;
            const unsigned column = byteAt(at + 1);
            if (IsEucByte(column))
                c = JisX0208(lead - 0xA0, static_cast<int>(column - 0xA0), tables);
        }
        const std::size_t used = PutCharacter(writer, c, length);
        if (used == 0) return;
        at += used;
    }
}

template <class Writer>
void ReadUtf8(std::string_view in, Writer& writer) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    for (std::size_t at = 0; at < in.size();) {
        const unsigned char lead = bytes[at];
        if (lead < 0x80) {
            if (!writer.Put(lead)) return;
            ++at;
            continue;
        }
        std::size_t length = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        }
        wchar_t units[2];
        int count = 0;
        if (length != 0 && at + length <= in.size()) {
            count = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, in.data() + at,
                                        static_cast<int>(length), units, 2);
        }
        char32_t c = kReplacementCharacter;
        if (count == 1 && (units[0] < 0xD800 || units[0] > 0xDFFF)) {
            c = static_cast<char16_t>(units[0]);
        } else if (count == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF && units[1] >= 0xDC00 &&
                   units[1] <= 0xDFFF) {
            c = 0x10000 + ((static_cast<char32_t>(units[0]) - 0xD800) << 10) +
                (static_cast<char32_t>(units[1]) - 0xDC00);
        } else {
            length = 1;  // the first byte alone is invalid; reading goes on after it
        }
        if (!writer.Put(c)) return;
        at += length;
    }
}

}  // namespace

template <class Writer>
void ReadCharacters(std::string_view text, SourceEncoding from, Writer& writer) {
    const CodePageTables& tables = Tables();
    switch (from) {
        case SourceEncoding::ShiftJis:
            ReadShiftJis(text, writer, tables);
            break;
        case SourceEncoding::EucJp:
        case SourceEncoding::Iso2022Jp:  // translated to EUC-JP before it comes here
            ReadEucJp(text, writer, tables);
            break;
        case SourceEncoding::Utf8:
            ReadUtf8(text, writer);
            break;
    }
}
template void ReadCharacters(std::string_view, SourceEncoding, Cp932Writer&);
template void ReadCharacters(std::string_view, SourceEncoding, Utf8Writer&);

// A character's CP932 bytes when the code page writes it as bytes (without a
// best-fit stand-in) that read back as the same character.
std::uint16_t SystemCp932BytesOf(char16_t c) {
    if (c == kNoCharacter) return kNoCp932Bytes;  // what no sequence reads to
    const CodePageTables& tables = Tables();
    // Without code page 932 only ASCII, which it shares, is sure.
    if (!tables.hasShiftJis) return c < 0x80 ? static_cast<std::uint16_t>(c) : kNoCp932Bytes;
    const wchar_t unit = static_cast<wchar_t>(c);
    char encoded[4];
    BOOL usedDefault = FALSE;
    const int encodedLength = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, &unit, 1,
                                                  encoded, sizeof encoded, nullptr, &usedDefault);
    if (usedDefault || encodedLength < 1 || encodedLength > 2) return kNoCp932Bytes;
    const auto* back = reinterpret_cast<const unsigned char*>(encoded);
    if (tables.ReadShiftJis(back, static_cast<std::size_t>(encodedLength)) != c)
        return kNoCp932Bytes;
    return encodedLength == 1 ? back[0] : static_cast<std::uint16_t>(back[0] << 8 | back[1]);
}
