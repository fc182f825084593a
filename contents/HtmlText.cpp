#include "contents/HtmlText.h"

#include "platform/ShiftJisConverter.h"
#include "text/AsciiBytes.h"

namespace {

// What HrefPiece writes for each byte: the byte itself, "&amp;", or "%XX".
enum HrefKind : unsigned char { kEncoded, kStays, kAmpersand };

// Bytes that a browser takes literally inside a path segment of a quoted href
// are ASCII letters and digits and -._~!$'()*+,;=@. A table, as HrefPiece
// runs over every name of a tree.
struct HrefKinds {
    HrefKind kind[256];
    HrefKinds() {
        for (int byte = 0; byte < 256; ++byte) {
            const bool alphanumeric = (byte >= 'A' && byte <= 'Z') ||
                                      (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9');
            kind[byte] = alphanumeric ? kStays : kEncoded;
        }
        for (const char* safe = "-._~!$'()*+,;=@"; *safe; ++safe)
            kind[static_cast<unsigned char>(*safe)] = kStays;
        kind[static_cast<unsigned char>('&')] = kAmpersand;
    }
};

}  // namespace

std::string HrefPiece(std::string_view name) {
    static const HrefKinds kKinds;
    // At most five bytes per byte ("&amp;"); written in place, then cut to size.
    std::string piece(name.size() * 5, '\0');
    char* out = piece.data();
    for (char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (kKinds.kind[byte]) {
            case kStays:
                *out++ = c;
                break;
            case kAmpersand:
                for (char a : {'&', 'a', 'm', 'p', ';'}) *out++ = a;
                break;
            case kEncoded:
                *out++ = '%';
                *out++ = UpperHexDigit(byte >> 4);
                *out++ = UpperHexDigit(byte);
                break;
        }
    }
    piece.resize(static_cast<std::size_t>(out - piece.data()));
    return piece;
}

std::string NameLinkText(std::string_view name, ShiftJisConverter& converter, PageCharset charset) {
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
    return converter.ToPageText(escaped, SourceEncoding::Utf8, charset);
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

std::string SeparatorText(std::string_view typed, ShiftJisConverter& converter,
                          PageCharset charset) {
    if (typed.empty()) return " ";
    return converter.ToPageText(typed, SourceEncoding::Utf8, charset);
}
