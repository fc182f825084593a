#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/AsciiBytes.h"
#include "text/Cp932Table.h"

/// Appends characters as CP932 bytes, or as numeric references where CP932
/// has none, whole units only, up to a limit of bytes. The bytes of each
/// character come from `table`, which asks `source` for those it has not
/// seen yet.
class Cp932Writer {
  public:
    Cp932Writer(std::string& target, std::size_t byteLimit, Cp932Table& cp932Table,
                Cp932Source& cp932Source)
        : out(target), limit(byteLimit), table(cp932Table), source(cp932Source) {}

    /// Appends the character; false (and nothing appended) when it does not fit.
    bool Put(char32_t c) {
        char unit[16];
        std::size_t length = 0;
        const std::uint16_t bytes = table.BytesOf(c, source);
        if (bytes == kNoCp932Bytes) {
            length = NumericReference(c, unit);
        } else if (bytes <= 0xFF) {
            unit[length++] = static_cast<char>(bytes);
        } else {
            unit[length++] = static_cast<char>(bytes >> 8);
            unit[length++] = static_cast<char>(bytes & 0xFF);
        }
        if (out.size() + length > limit) return false;
        out.append(unit, length);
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
    Cp932Table& table;
    Cp932Source& source;
};
