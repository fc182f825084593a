/*
 * Turns the raw bytes of a title or heading into the text of a link. TitleLinkSource decodes them
 * to code points, then WriteText walks these, collapses whitespace and passes characters and whole
 * references to the writer for the page's character set. ReferenceAt marks where a reference ends,
 * so that it is never split. The output stops when the writer refuses a unit.
 */
#include "contents/TitleText.h"

#include <cstdint>

#include "text/Cp932Writer.h"
#include "text/TextDecoder.h"
#include "text/Utf8Encoding.h"

namespace {

bool IsSpace(char32_t c) { return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20; }
bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char32_t c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsAlphanumeric(char32_t c) {
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the character reference at `at` (an "&"), 0 when none
// starts there; `space`: it stands for an ASCII space.
std::size_t ReferenceAt(const std::u32string& text, std::size_t at, bool& space) {
    space = false;
    std::size_t end = at + 1;
    if (end < text.size() && text[end] == '#') {
        ++end;
        const bool hex = end < text.size() && (text[end] == 'x' || text[end] == 'X');
        if (hex) ++end;
        const std::size_t digits = end;
        std::uint32_t value = 0;
        while (end < text.size() && (hex ? IsHexDigit(text[end]) : IsDigit(text[end]))) {
            const char32_t d = text[end];
            const std::uint32_t digit =
                IsDigit(d) ? d - '0' : (d >= 'a' ? d - 'a' + 10 : d - 'A' + 10);
            // Stops growing past the last code point, so the value cannot wrap round:
            // "&#4294967328;" (2^32 + 32) stays at 4294967 instead of becoming 32, a space.
            if (value < 0x110000) value = value * (hex ? 16 : 10) + digit;
            ++end;
        }
        // "&#;" and "&#x" have no digits, so their "&" is an ordinary character.
        if (end == digits) return 0;
        space = IsSpace(value);
    } else {
        while (end < text.size() && IsAlphanumeric(text[end])) ++end;
        // Names are not looked up: in "AT&T" the "&T" is one unit, which is written back
        // unchanged.
        if (end == at + 1) return 0;
    }
    // The semicolon is optional, as browsers accept some references without it.
    if (end < text.size() && text[end] == ';') ++end;
    return end - at;
}

// Writer needs Put for a character and PutVerbatim for a reference, both returning false to end
// the text.
template <class Writer>
void WriteText(const std::u32string& text, bool isTitle, Writer& writer) {
    bool spacePending = false, started = false;
    std::string reference;
    for (std::size_t at = 0; at < text.size();) {
        char32_t c = text[at];
        std::size_t length = 1;
        bool space = IsSpace(c);
        if (c == '&') {
            length = ReferenceAt(text, at, space);
            if (length == 0) length = 1;
        } else if (c == 0) {
            if (!isTitle) {
                ++at;
                continue;
            }
            c = 0xFFFD;
        }
        if (space) {
            // A space is only noted here and written before the next unit, so leading and trailing
            // ones vanish: "  A &#10; B " becomes "A B".
            spacePending = started;
            at += length;
            continue;
        }
        if (spacePending && !writer.Put(' ')) return;
        spacePending = false;
        started = true;
        // A reference has at least two characters, all ASCII, so the length tells it from a lone
        // "&" and the cast below loses nothing.
        if (length > 1) {
            reference.clear();
            for (std::size_t i = at; i < at + length; ++i) reference += static_cast<char>(text[i]);
            if (!writer.PutVerbatim(reference)) return;
        } else if (!writer.Put(c)) {
            return;
        }
        at += length;
    }
}

}  // namespace

std::string TitleLinkSource(std::string_view raw, TextEncoding encoding, bool isTitle,
                            PageCharset charset, std::size_t limit, TextDecoder& decoder,
                            std::u32string& characters) {
    // The decoder and this buffer belong to the caller and serve one title after another, so both
    // start afresh.
    characters.clear();
    decoder.Start(encoding);
    decoder.Decode(raw, characters);
    // The raw text may end in mid-character, as the scanner cuts by bytes; this tells the decoder
    // that no more follows.
    decoder.Finish(characters);
    std::string out;
    if (charset == PageCharset::Utf8) {
        Utf8Writer writer(out, limit);
        WriteText(characters, isTitle, writer);
    } else {
        Cp932Writer writer(out, limit);
        WriteText(characters, isTitle, writer);
    }
    return out;
}
