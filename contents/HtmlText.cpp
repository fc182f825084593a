#include "contents/HtmlText.h"

#include "platform/ShiftJisConverter.h"

namespace {

bool IsAsciiAlphanumeric(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9');
}

// Bytes that a browser takes literally inside a path segment of a quoted href.
bool StaysInHref(unsigned char byte) {
    if (IsAsciiAlphanumeric(byte)) return true;
    for (const char* safe = "-._~!$'()*+,;=@"; *safe; ++safe) {
        if (byte == static_cast<unsigned char>(*safe)) return true;
    }
    return false;
}

}  // namespace

std::string HrefPiece(std::string_view name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string piece;
    piece.reserve(name.size());
    for (char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (StaysInHref(byte)) {
            piece += c;
        } else if (c == '&') {
            piece += "&amp;";
        } else {
            piece += '%';
            piece += kHex[byte >> 4];
            piece += kHex[byte & 0x0F];
        }
    }
    return piece;
}

std::string NameLinkText(std::string_view name, ShiftJisConverter& converter) {
    // Markup characters are ASCII and read the same in UTF-8 and Shift_JIS, so
    // they are escaped before the conversion; the references that the
    // conversion writes for characters Shift_JIS lacks then stay references.
    std::string escaped;
    escaped.reserve(name.size());
    for (char c : name) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
                break;
        }
    }
    return converter.ToShiftJis(escaped, SourceEncoding::Utf8);
}

std::string TitleLinkText(std::string_view convertedTitle) {
    // No Shift_JIS trail byte lies below 0x40, so "<" and ">" are always themselves.
    std::string text;
    text.reserve(convertedTitle.size());
    for (char c : convertedTitle) {
        if (c == '<') {
            text += "&lt;";
        } else if (c == '>') {
            text += "&gt;";
        } else {
            text += c;
        }
    }
    return text;
}

std::string SeparatorText(std::string_view typed, ShiftJisConverter& converter) {
    if (typed.empty()) return " ";
    return converter.ToShiftJis(typed, SourceEncoding::Utf8);
}
