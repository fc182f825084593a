// Prints what the conversion to Shift_JIS (and to UTF-8) makes of every short byte sequence
// of each source encoding, of every Unicode character in UTF-8 and of
// pseudo-random texts, one line each: "encoding input-hex output-hex". The
// Linux and the Windows build print the same table when their conversions
// agree, which scripts/test-windows.sh checks.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/ShiftJisConverter.h"
#include "text/Utf8Encoding.h"

namespace {

ShiftJisConverter converter;

void Hex(const std::string& bytes, std::string& out) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    }
}

void Line(const char* name, SourceEncoding encoding, const std::string& input,
          std::size_t limit = std::string::npos) {
    std::string line = name;
    line += ' ';
    Hex(input, line);
    if (limit != std::string::npos) line += " limit " + std::to_string(limit);
    line += ' ';
    Hex(converter.ToShiftJis(input, encoding, limit), line);
    line += " utf-8 ";
    Hex(converter.ToUtf8(input, encoding, limit), line);
    line += '\n';
    std::fputs(line.c_str(), stdout);
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

std::string Utf8(char32_t c) {
    std::string out;
    AppendUtf8(out, c);
    return out;
}

// A small generator of its own, so that both builds make the same texts.
std::uint32_t gState = 20090708;
std::uint32_t NextRandom() {
    gState = gState * 1664525u + 1013904223u;
    return gState >> 8;
}

}  // namespace

int main() {
    const struct {
        const char* name;
        SourceEncoding encoding;
    } encodings[] = {
        {"sjis", SourceEncoding::ShiftJis},   {"euc", SourceEncoding::EucJp},
        {"utf8", SourceEncoding::Utf8},       {"jis", SourceEncoding::Iso2022Jp},
        {"euc-kr", SourceEncoding::EucKr},    {"big5", SourceEncoding::Big5},
        {"gb18030", SourceEncoding::Gb18030}, {"windows-1251", SourceEncoding::Windows1251},
        {"utf-16le", SourceEncoding::Utf16Le}};

    for (const auto& e : encodings) {
        for (int first = 0; first < 0x100; ++first) {
            Line(e.name, e.encoding, Bytes({first}));
            if (first < 0x80) continue;
            for (int second = 0; second < 0x100; ++second)
                Line(e.name, e.encoding, Bytes({first, second}));
        }
    }
    // JIS X 0212 in EUC-JP, the three-byte sequences of UTF-8, and ISO-2022-JP's
    // JIS X 0208 pairs.
    for (int second = 0x80; second < 0x100; ++second) {
        for (int third = 0x80; third < 0x100; ++third) {
            Line("euc", SourceEncoding::EucJp, Bytes({0x8F, second, third}));
            if (second < 0xC0) {
                for (int lead = 0xE0; lead <= 0xF4; ++lead)
                    Line("utf8", SourceEncoding::Utf8, Bytes({lead, second, third}));
            }
        }
    }
    for (int row = 0x21; row <= 0x7E; ++row) {
        for (int column = 0x21; column <= 0x7E; ++column) {
            Line("jis", SourceEncoding::Iso2022Jp, "\x1b$B" + Bytes({row, column}) + "\x1b(B");
        }
    }
    // Every character in UTF-8 (above the BMP in steps), and each alone as the
    // separator or a name would be.
    for (char32_t c = 0; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 0xFF) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        Line("utf8", SourceEncoding::Utf8, Utf8(c));
    }
    // Texts of a few to some tens of bytes from each encoding's interesting
    // bytes, whole and cut at a limit.
    const std::string alphabet = Bytes(
        {0x00, 0x1B, 0x24, 0x28, 0x42, 0x4A, 0x49, 0x40, 0x41, 0x5C, 0x7E, 0x7F, 0x80, 0x81, 0x82,
         0x87, 0x8E, 0x8F, 0x9F, 0xA0, 0xA1, 0xA4, 0xAD, 0xB0, 0xC6, 0xDF, 0xE0, 0xE3, 0xED, 0xEE,
         0xF0, 0xF3, 0xF4, 0xF5, 0xFA, 0xFC, 0xFD, 0xFE, 0xFF, 0x0E, 0x0F, 0x21, 0x60, 0x3F});
    for (const auto& e : encodings) {
        for (int text = 0; text < 20000; ++text) {
            std::string input;
            for (std::uint32_t length = 1 + NextRandom() % 24; length > 0; --length)
                input += alphabet[NextRandom() % alphabet.size()];
            Line(e.name, e.encoding, input);
            Line(e.name, e.encoding, input, NextRandom() % 40);
        }
    }
    return 0;
}
