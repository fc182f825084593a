/*
 * Converts between UTF-16 and UTF-8 one character at a time, letting lone surrogates through in
 * both directions. Neither function fails: undecodable bytes become replacement characters and the
 * loop goes on.
 */
#include "platform/windows/WideText.h"

#include "text/Utf8Encoding.h"

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::string Utf8FromWide(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const unsigned unit = static_cast<unsigned short>(wide[i]);
        if (IsHighSurrogate(unit) && i + 1 < wide.size() &&
            IsLowSurrogate(static_cast<unsigned short>(wide[i + 1]))) {
            const unsigned low = static_cast<unsigned short>(wide[++i]);
            // Each surrogate carries ten bits: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        } else {
            AppendUtf8(out, unit);  // a lone surrogate keeps its own three bytes
        }
    }
    return out;
}

std::wstring WideFromUtf8(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        // Length stays 0 for a byte that cannot lead a sequence, such as a stray continuation
        // byte.
        std::size_t length = 0;
        // `least` is the smallest value that needs this length; it rejects overlong forms such as
        // E0 80 80, which decodes to 0.
        char32_t c = 0, least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07, least = 0x10000;
        }
        bool valid = length != 0 && i + length <= utf8.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3F);
        }
        // Only one byte is skipped, so a valid character right after a broken sequence is still
        // read. A text ending in the cut-off E3 81 yields two replacements.
        if (!valid || c < least || c > 0x10FFFF) {
            out += kReplacement;
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D and lower
            // bits 0x200 give 0xD83D 0xDE00.
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);  // surrogates too: WTF-8
        }
        i += length;
    }
    return out;
}
