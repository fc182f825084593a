#pragma once

// Checks shared by the fuzzers: a broken invariant prints what broke and
// aborts, which libFuzzer reports as a crash and keeps the input.

#include <errno.h>
#include <iconv.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/TextDecoder.h"
#include "text/Utf8Encoding.h"

#define FUZZ_CHECK(condition, what)                                                           \
    do {                                                                                      \
        if (!(condition)) {                                                                   \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", what, __FILE__, __LINE__); \
            std::abort();                                                                     \
        }                                                                                     \
    } while (0)

namespace fuzz {

/// Decodes `bytes` from `encoding` (an iconv name) into UTF-8. False when a
/// byte sequence is not valid in that encoding (or is cut at the end).
inline bool Decode(std::string_view bytes, const char* encoding, std::string& utf8) {
    iconv_t cd = iconv_open("UTF-8", encoding);
    if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
    utf8.clear();
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    bool ok = true;
    while (inLeft > 0) {
        char buffer[4096];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        utf8.append(buffer, sizeof buffer - outLeft);
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;
            break;
        }
    }
    if (ok) {  // flush any shift state
        char buffer[64];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        iconv(cd, nullptr, nullptr, &out, &outLeft);
        utf8.append(buffer, sizeof buffer - outLeft);
    }
    iconv_close(cd);
    return ok;
}

inline bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

/// Length of the numeric reference "&#xHHHH;" (4 to 6 uppercase hex digits)
/// at `at`, or 0 when none starts there.
inline size_t ReferenceLength(std::string_view text, size_t at) {
    if (text.substr(at, 3) != "&#x") return 0;
    size_t digits = 0;
    while (at + 3 + digits < text.size() && IsHex(text[at + 3 + digits])) ++digits;
    if (digits < 4 || digits > 6 || at + 3 + digits >= text.size() || text[at + 3 + digits] != ';')
        return 0;
    return 3 + digits + 1;
}

/// Replaces every numeric reference of a UTF-8 text by its character.
inline std::string ExpandReferences(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t length = ReferenceLength(text, i);
        if (length == 0) {
            out += text[i++];
            continue;
        }
        unsigned long code =
            std::strtoul(std::string(text.substr(i + 3, length - 4)).c_str(), nullptr, 16);
        AppendUtf8(out, static_cast<char32_t>(code));
        i += length;
    }
    return out;
}

/// True when `text` is strict UTF-8: no overlong forms, no surrogates,
/// nothing above U+10FFFF, nothing cut short (iconv's UTF-8 to UTF-8 is laxer).
inline bool IsStrictUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        unsigned long code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, code = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

/// True when `text` is whole Shift_JIS (CP932): no character cut short.
/// Decodes Shift_JIS as the program and browsers read it (the Encoding
/// Standard's decoder) into UTF-8. False when a sequence is not valid.
inline bool DecodeShiftJis(std::string_view bytes, std::string& utf8) {
    TextDecoder decoder(TextEncoding::ShiftJis);
    std::u32string characters;
    decoder.Decode(bytes, characters);
    decoder.Finish(characters);
    utf8.clear();
    for (const char32_t c : characters) {
        if (c == 0xFFFD) return false;
        AppendUtf8(utf8, c);
    }
    return true;
}

inline bool IsWholeShiftJis(std::string_view text) {
    std::string ignored;
    return DecodeShiftJis(text, ignored);
}

}  // namespace fuzz
