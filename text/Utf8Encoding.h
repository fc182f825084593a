#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// Appends `c` in UTF-8: one to four bytes. A surrogate keeps its own three
/// bytes (as WTF-8 writes a lone one).
inline void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// Appends characters in UTF-8, whole characters only, up to a limit of
/// characters; the same calls as Cp932Writer, for pages written in UTF-8.
class Utf8Writer {
  public:
    Utf8Writer(std::string& target, std::size_t characterLimit)
        : out(target), limit(characterLimit) {}

    /// Appends the character; false (and nothing appended) when the limit is reached.
    bool Put(char32_t c) {
        if (written >= limit) return false;
        AppendUtf8(out, c);
        ++written;
        return true;
    }

    /// Appends ASCII text as it stands, as one character (a character reference).
    bool PutVerbatim(std::string_view text) {
        if (written >= limit) return false;
        out.append(text);
        ++written;
        return true;
    }

  private:
    std::string& out;
    const std::size_t limit;
    std::size_t written = 0;
};
