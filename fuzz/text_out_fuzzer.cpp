// Fuzzes how names and titles reach the page. The first input byte picks
// the check, the rest is the name or title:
//   href piece       only safe bytes, and it decodes back to the name;
//   name link text   no raw markup, only known entities and references,
//                    whole Shift_JIS, and for valid UTF-8 the same text;
//   title link text  no raw "<" or ">", nothing else changed;
//   limited Shift_JIS conversion, with random limits: never past the
//                    limit, never a cut character or reference, as much as
//                    fits, a prefix of the whole conversion, no state kept
//                    between calls.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "contents/HtmlText.h"
#include "fuzz/FuzzCheck.h"
#include "platform/ShiftJisConverter.h"

namespace {

ShiftJisConverter& Converter() {
    static ShiftJisConverter converter;
    return converter;
}

bool IsHrefByte(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::strchr("-._~!$'()*+,;=@", c) != nullptr && c != 0;
}

void CheckHrefPiece(std::string_view name) {
    const std::string piece = HrefPiece(name);
    std::string decoded;
    for (size_t i = 0; i < piece.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(piece[i]);
        if (IsHrefByte(c)) {
            decoded += piece[i];
        } else if (c == '%') {
            FUZZ_CHECK(
                i + 2 < piece.size() && fuzz::IsHex(piece[i + 1]) && fuzz::IsHex(piece[i + 2]),
                "bad %XX in href");
            decoded += static_cast<char>(std::stoi(piece.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            FUZZ_CHECK(piece.compare(i, 5, "&amp;") == 0, "unsafe byte in href");
            decoded += '&';
            i += 4;
        }
    }
    FUZZ_CHECK(decoded == name, "href does not lead back to the name");
}

// Every "&" of a link text starts an entity or a numeric reference.
void CheckEntities(std::string_view text) {
    for (size_t i = text.find('&'); i != std::string_view::npos; i = text.find('&', i + 1)) {
        const bool entity = text.substr(i, 5) == "&amp;" || text.substr(i, 4) == "&lt;" ||
                            text.substr(i, 4) == "&gt;" || text.substr(i, 6) == "&quot;";
        FUZZ_CHECK(entity || fuzz::ReferenceLength(text, i) > 0, "bare & in link text");
    }
}

// The name a link text stands for, read back by the rules of link texts
// from the text decoded into UTF-8: "&amp;", "&lt;", "&gt;" and "&quot;" are
// the name's own "&", "<", ">" and '"'; "&#xHHHH;" is a character that
// Shift_JIS lacks (the name's own "&#x" reads "&amp;#x", so it is never taken
// for one). False when an "&" starts neither.
bool NameOfLinkText(std::string_view unicode, std::string& name) {
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    name.clear();
    for (size_t i = 0; i < unicode.size();) {
        if (unicode[i] != '&') {
            name += unicode[i++];
            continue;
        }
        size_t length = 0;
        for (const auto& [entity, character] : kEntities) {
            if (unicode.substr(i, entity.size()) == entity) {
                name += character;
                length = entity.size();
                break;
            }
        }
        if (length == 0) {
            length = fuzz::ReferenceLength(unicode, i);
            if (length == 0) return false;
            name += fuzz::ExpandReferences(unicode.substr(i, length));
        }
        i += length;
    }
    return true;
}

void CheckNameLinkText(std::string_view name) {
    const std::string text = NameLinkText(name, Converter());
    FUZZ_CHECK(text.find_first_of("<>\"") == std::string::npos, "raw markup in link text");
    CheckEntities(text);
    std::string unicode;
    FUZZ_CHECK(fuzz::DecodeShiftJis(text, unicode), "link text is not whole Shift_JIS");
    // Invisible C1 controls are left out of a link text (see Cp932Writer).
    bool hasC1 = false;
    for (std::size_t at = name.find('\xc2'); at != std::string_view::npos && !hasC1;
         at = name.find('\xc2', at + 1)) {
        hasC1 = at + 1 < name.size() && static_cast<unsigned char>(name[at + 1]) <= 0x9F;
    }
    if (!hasC1 && name.find('\0') == std::string_view::npos && fuzz::IsStrictUtf8(name)) {
        std::string readBack;
        FUZZ_CHECK(NameOfLinkText(unicode, readBack) && readBack == name,
                   "link text says another name");
    }
}

void CheckTitleLinkText(std::string_view title) {
    const std::string text = TitleLinkText(title);
    FUZZ_CHECK(text.find_first_of("<>") == std::string::npos, "raw < or > in title");
    size_t marks = 0;
    for (char c : title) marks += (c == '<' || c == '>');
    FUZZ_CHECK(text.size() == title.size() + 3 * marks, "title changed beyond < and >");
}

const SourceEncoding kEncodings[] = {SourceEncoding::ShiftJis, SourceEncoding::EucJp,
                                     SourceEncoding::Iso2022Jp, SourceEncoding::Utf8};

void CheckLimitedConversion(uint8_t choice, uint16_t sizeBits, std::string_view in) {
    const unsigned option = choice % 4;
    const std::size_t limit = sizeBits % 600;
    const std::string cut = Converter().ToShiftJis(in, kEncodings[option], limit);
    const std::string whole = Converter().ToShiftJis(in, kEncodings[option]);

    FUZZ_CHECK(cut.size() <= limit, "more written than the limit");

    FUZZ_CHECK(fuzz::IsWholeShiftJis(cut), "a character was cut");
    FUZZ_CHECK(whole.compare(0, cut.size(), cut) == 0, "not a prefix of the whole conversion");
    if (cut.size() < whole.size()) {
        // The next character or reference did not fit: none is longer than
        // "&#x10FFFF;". And a reference is never cut.
        FUZZ_CHECK(cut.size() + 10 > limit, "stopped before the limit was reached");
        if (in.find('&') == std::string_view::npos) {  // every "&" is then a reference
            const size_t amp = cut.rfind('&');
            const size_t length = amp == std::string::npos ? 0 : fuzz::ReferenceLength(whole, amp);
            FUZZ_CHECK(length == 0 || amp + length <= cut.size(), "a reference was cut");
        }
    }

    // Nothing carries over: the same call again gives the same text.
    FUZZ_CHECK(Converter().ToShiftJis(in, kEncodings[option], limit) == cut,
               "conversion state kept between calls");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t mode = data[0];
    const uint16_t sizeBits = static_cast<uint16_t>(data[1] | (data[2] << 8));
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    switch (mode % 4) {
        case 0:
            CheckHrefPiece(text);
            break;
        case 1:
            CheckNameLinkText(text);
            break;
        case 2:
            CheckTitleLinkText(text);
            break;
        case 3:
            CheckLimitedConversion(mode / 4, sizeBits, text);
            break;
    }
    return 0;
}
