#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/AsciiBytes.h"
#include "text/ShiftJisEncoding.h"

/// Whether a numeric reference to the C1 control `c` (U+0080-U+009F) reads
/// as `c` in HTML: most of them read as the windows-1252 characters of
/// their bytes instead (&#x80; as the euro sign).
inline bool C1ReferenceReadsAsItself(char32_t c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

/// Appends characters as Shift_JIS (CP932) bytes, or as numeric references
/// where Shift_JIS has none, whole units only, up to a limit of bytes. A C1
/// control that neither has bytes nor a reference that reads as itself is
/// left out: it is invisible, and its reference would show another character.
class Cp932Writer {
  public:
    Cp932Writer(std::string& target, std::size_t byteLimit) : out(target), limit(byteLimit) {}

    /// Appends the character; false (and nothing appended) when it does not fit.
    bool Put(char32_t c) {
        char unit[16];
        std::size_t length = 0;
        const std::uint16_t bytes = ShiftJisBytesOf(c);
        if (bytes == kNoShiftJisBytes) {
            if (c >= 0x80 && c <= 0x9F && !C1ReferenceReadsAsItself(c)) return true;
            length = NumericReference(c, unit);
        } else if (bytes <= 0xFF) {
            unit[length++] = static_cast<char>(bytes);
        } else {
            unit[length++] = static_cast<char>(bytes >> 8);
            unit[length++] = static_cast<char>(bytes & 0xFF);
        }
        return PutVerbatim(std::string_view(unit, length));
    }

    /// Appends ASCII text as it stands, as one unit (a character reference).
    bool PutVerbatim(std::string_view text) {
        if (out.size() + text.size() > limit) return false;
        out.append(text);
        return true;
    }

  private:
    // "&#x" + at least four uppercase hex digits + ";".
    static std::size_t NumericReference(char32_t c, char* unit) {
        int digits = 4;
        while (digits < 8 && (c >> (4 * digits)) != 0) ++digits;
        std::size_t length = 0;
        unit[length++] = '&';
        unit[length++] = '#';
        unit[length++] = 'x';
        for (int digit = digits - 1; digit >= 0; --digit)
            unit[length++] = UpperHexDigit(c >> (4 * digit));
        unit[length++] = ';';
        return length;
    }

    std::string& out;
    const std::size_t limit;
};
