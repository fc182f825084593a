#pragma once

#include <cstddef>
#include <string_view>

/// The character sets that ISO-2022-JP escape sequences designate.
enum class Iso2022JpSet { Ascii, JisX0208, Kana, JisX0212 };

/// An escape sequence, as ReadIso2022JpEscape finds it.
struct Iso2022JpEscape {
    /// Bytes of the sequence, its ESC included; 0 when it is none we know.
    size_t length = 0;
    /// False for ESC & @, which only announces a revision of JIS X 0208.
    bool designates = false;
    /// The set it designates (when it does).
    Iso2022JpSet set = Iso2022JpSet::Ascii;
};

/// Reads the escape sequence at the start of `bytes`, whose first byte is an
/// ESC. Known are ESC ( B and ESC ( J (ASCII); ESC $ @, ESC $ B, ESC $ ( @ and
/// ESC $ ( B (JIS X 0208); ESC ( I (half-width kana); ESC $ ( D (JIS X 0212);
/// and ESC & @, which designates nothing. Anything else, a sequence cut short
/// by the end of `bytes` included, has length 0.
inline Iso2022JpEscape ReadIso2022JpEscape(std::string_view bytes) {
    // The byte at `i`, or NUL (part of no sequence) past the end.
    const auto at = [bytes](size_t i) { return i < bytes.size() ? bytes[i] : '\0'; };
    switch (at(1)) {
        case '(':
            switch (at(2)) {
                case 'B':
                case 'J':
                    return {3, true, Iso2022JpSet::Ascii};
                case 'I':
                    return {3, true, Iso2022JpSet::Kana};
            }
            break;
        case '$':
            switch (at(2)) {
                case '@':
                case 'B':
                    return {3, true, Iso2022JpSet::JisX0208};
                case '(':
                    switch (at(3)) {
                        case '@':
                        case 'B':
                            return {4, true, Iso2022JpSet::JisX0208};
                        case 'D':
                            return {4, true, Iso2022JpSet::JisX0212};
                    }
                    break;
            }
            break;
        case '&':
            if (at(2) == '@') return {3, false, Iso2022JpSet::Ascii};
            break;
    }
    return {};
}
