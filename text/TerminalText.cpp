#include "text/TerminalText.h"

#include <cstddef>

namespace {

// The length of the UTF-8 character at the start of `bytes` (`left` of
// them), as the standard has it (no overlong forms, no surrogates, nothing
// above U+10FFFF); 0 when none starts there.
std::size_t CharacterLength(const unsigned char* bytes, std::size_t left) {
    const unsigned char lead = bytes[0];
    const auto continues = [&](std::size_t at, unsigned char low, unsigned char high) {
        return at < left && bytes[at] >= low && bytes[at] <= high;
    };
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return continues(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return continues(1, low, high) && continues(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return continues(1, low, high) && continues(2, 0x80, 0xBF) && continues(3, 0x80, 0xBF) ? 4
                                                                                               : 0;
    }
    return 0;
}

// Is the character of `length` bytes at `bytes` a control character? C1
// controls are U+0080 to U+009F: 0xC2 0x80 to 0xC2 0x9F.
bool IsControl(const unsigned char* bytes, std::size_t length) {
    if (length == 1) return bytes[0] < 0x20 || bytes[0] == 0x7F;
    return length == 2 && bytes[0] == 0xC2 && bytes[1] <= 0x9F;
}

void AppendEscaped(std::string& out, const unsigned char* bytes, std::size_t count) {
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < count; ++i) {
        out += "\\x";
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
}

}  // namespace

std::string TerminalText(std::string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CharacterLength(bytes + at, text.size() - at);
        if (length == 0) {
            AppendEscaped(shown, bytes + at, 1);
            ++at;
            continue;
        }
        if (IsControl(bytes + at, length))
            AppendEscaped(shown, bytes + at, length);
        else
            shown.append(text.data() + at, length);
        at += length;
    }
    return shown;
}
