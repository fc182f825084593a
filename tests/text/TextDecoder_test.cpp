/*
 * Checks the streaming text decoder and the lookup of encoding labels against the WHATWG Encoding
 * Standard's own data files, read from the source tree at run time. For the table-driven
 * encodings, a pointer of an index file is turned into the bytes that stand for it, decoded, and
 * compared with the index's code point; pointers without an entry have to give an error.
 * Hand-written cases add the states and errors that no index shows. Another test cuts texts at
 * each position to show that a decoder carries its state from one Decode call to the next until
 * Finish.
 */
#include "text/TextDecoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "text/TextEncoding.h"

namespace {

// ZELKAT_SOURCE_DIR has to be defined by the build as a string literal; the tests then find the
// data whatever the working directory is.
const std::string kData = std::string(ZELKAT_SOURCE_DIR) + "/data/encoding/";

// pointer -> code point of one of the standard's index files.
std::map<std::uint32_t, char32_t> ReadIndex(const std::string& name) {
    std::map<std::uint32_t, char32_t> entries;
    std::ifstream file(kData + "index-" + name + ".txt");
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. An
    // unreadable file yields an empty map, which the callers reject themselves.
    EXPECT_TRUE(file.good()) << "cannot read " << kData << "index-" << name << ".txt";
    std::string line;
    while (std::getline(file, line)) {
        // The index files hold comment lines starting with "#" and blank lines, which have no
        // pointer.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::uint32_t pointer = 0;
        std::string codePoint;
        // Extraction skips the padding before the number and stops at white space, so the
        // descriptive text after the code point is never read.
        fields >> pointer >> codePoint;
        // With base 16, stoul accepts the "0x" in front of the code point.
        entries[pointer] = static_cast<char32_t>(std::stoul(codePoint, nullptr, 16));
    }
    return entries;
}

// Reads the bytes as one complete text. Finish is needed for the last error: the cut sequence F0
// 9F 98 at the end gives its U+FFFD only once the decoder learns that nothing follows.
std::u32string Decode(TextEncoding encoding, const std::string& bytes) {
    TextDecoder decoder(encoding);
    std::u32string out;
    decoder.Decode(bytes, out);
    decoder.Finish(out);
    return out;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values) bytes += static_cast<char>(value);
    return bytes;
}

// Every pointer of an index, as the bytes the standard's decoder reads it
// from, reads as the index's code point; every other pointer is an error.
template <class BytesOf>
void ExpectIndexRead(TextEncoding encoding, const std::string& index, std::uint32_t pointers,
                     BytesOf bytesOf) {
    // `bytesOf` fills in the bytes for a pointer, or returns false for one that this comparison
    // has to leave out.
    const std::map<std::uint32_t, char32_t> entries = ReadIndex(index);
    // Ends only this function; the calling test goes on with its next index.
    ASSERT_FALSE(entries.empty());
    int checked = 0;
    for (std::uint32_t pointer = 0; pointer < pointers; ++pointer) {
        std::string bytes;
        if (!bytesOf(pointer, bytes)) continue;
        const auto entry = entries.find(pointer);
        const std::u32string read = Decode(encoding, bytes);
        if (entry == entries.end()) {
            // Without an entry the bytes read as an error (an ASCII trail
            // byte is read again on its own).
            ASSERT_FALSE(read.empty()) << index << " pointer " << pointer;
            // Only the first character is compared, since a byte read again adds its own after it:
            // Shift_JIS 81 3C gives U+FFFD and then "<".
            EXPECT_EQ(read[0], U'\xFFFD') << index << " pointer " << pointer;
        } else {
            // Exactly one character is allowed, so a decoder that adds something after the right
            // one fails as well.
            EXPECT_EQ(read, std::u32string(1, entry->second)) << index << " pointer " << pointer;
            ++checked;
        }
    }
    // Guards against a `bytesOf` that leaves out all the pointers with an entry, which would
    // otherwise pass without a comparison.
    EXPECT_GT(checked, 0);
}

TEST(TextDecoder, SingleByteEncodingsReadAsTheirIndexes) {
    const struct {
        TextEncoding encoding;
        const char* index;
    } encodings[] = {
        {TextEncoding::Ibm866, "ibm866"},
        {TextEncoding::Iso88592, "iso-8859-2"},
        {TextEncoding::Iso88593, "iso-8859-3"},
        {TextEncoding::Iso88594, "iso-8859-4"},
        {TextEncoding::Iso88595, "iso-8859-5"},
        {TextEncoding::Iso88596, "iso-8859-6"},
        {TextEncoding::Iso88597, "iso-8859-7"},
        {TextEncoding::Iso88598, "iso-8859-8"},
        {TextEncoding::Iso88598I, "iso-8859-8"},
        {TextEncoding::Iso885910, "iso-8859-10"},
        {TextEncoding::Iso885913, "iso-8859-13"},
        {TextEncoding::Iso885914, "iso-8859-14"},
        {TextEncoding::Iso885915, "iso-8859-15"},
        {TextEncoding::Iso885916, "iso-8859-16"},
        {TextEncoding::Koi8R, "koi8-r"},
        {TextEncoding::Koi8U, "koi8-u"},
        {TextEncoding::Macintosh, "macintosh"},
        {TextEncoding::Windows874, "windows-874"},
        {TextEncoding::Windows1250, "windows-1250"},
        {TextEncoding::Windows1251, "windows-1251"},
        {TextEncoding::Windows1252, "windows-1252"},
        {TextEncoding::Windows1253, "windows-1253"},
        {TextEncoding::Windows1254, "windows-1254"},
        {TextEncoding::Windows1255, "windows-1255"},
        {TextEncoding::Windows1256, "windows-1256"},
        {TextEncoding::Windows1257, "windows-1257"},
        {TextEncoding::Windows1258, "windows-1258"},
        {TextEncoding::XMacCyrillic, "x-mac-cyrillic"},
    };
    // Fails when the number of single-byte encodings changes and this table does not follow, so a
    // new one cannot go untested unnoticed.
    ASSERT_EQ(std::size(encodings), static_cast<std::size_t>(kSingleByteEncodingCount));
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.index);
        // These indexes cover the upper half only: pointer 0 is byte 0x80 and pointer 127 is 0xFF.
        // The lower half is checked as ASCII below.
        ExpectIndexRead(e.encoding, e.index, 128, [](std::uint32_t pointer, std::string& bytes) {
            bytes = Bytes({static_cast<int>(pointer + 0x80)});
            return true;
        });
        for (int byte = 0; byte < 0x80; ++byte)
            EXPECT_EQ(Decode(e.encoding, Bytes({byte})), std::u32string(1, char32_t(byte)));
    }
}

TEST(TextDecoder, MultiByteEncodingsReadAsTheirIndexes) {
    // EUC-JP: rows 89-92 included (the NEC-selected IBM kanji), JIS X 0212 after 0x8F.
    ExpectIndexRead(TextEncoding::EucJp, "jis0208", 94 * 94, [](std::uint32_t p, std::string& b) {
        // Row and cell, each counted from 0xA1. Pointer 8272 is 88 * 94 + 0, so it becomes F9 A1,
        // the first cell of row 89.
        b = Bytes({static_cast<int>(p / 94 + 0xA1), static_cast<int>(p % 94 + 0xA1)});
        return true;
    });
    ExpectIndexRead(TextEncoding::EucJp, "jis0212", 94 * 94, [](std::uint32_t p, std::string& b) {
        b = Bytes({0x8F, static_cast<int>(p / 94 + 0xA1), static_cast<int>(p % 94 + 0xA1)});
        return true;
    });
    // ISO-2022-JP's JIS X 0208.
    ExpectIndexRead(
        TextEncoding::Iso2022Jp, "jis0208", 94 * 94, [](std::uint32_t p, std::string& b) {
            // The same rows and cells counted from 0x21, between the escapes that select JIS X
            // 0208 and ASCII: pointer 8272 becomes 79 21.
            b = "\x1b$B" +
                Bytes({static_cast<int>(p / 94 + 0x21), static_cast<int>(p % 94 + 0x21)}) +
                "\x1b(B";
            return true;
        });
    // Shift_JIS over the whole index but its user-defined rows.
    ExpectIndexRead(TextEncoding::ShiftJis, "jis0208", 11280, [](std::uint32_t p, std::string& b) {
        // These pointers belong to the lead bytes F0 to F9 (8836 / 188 = 47, and 47 + 0xC1 =
        // 0xF0). They read as private-use characters without an index entry, so the comparison
        // would wrongly expect errors; F0 40 is checked among the cases below.
        if (p >= 8836 && p <= 10715) return false;
        // A lead byte covers 188 trail bytes. The offsets jump over A0 to DF, where the half-width
        // kana lie, and over the trail byte 7F: lead 0x1E gives 9F and 0x1F gives E0, trail 0x3E
        // gives 7E and 0x3F gives 80.
        const std::uint32_t lead = p / 188, trail = p % 188;
        b = Bytes({static_cast<int>(lead + (lead < 0x1F ? 0x81 : 0xC1)),
                   static_cast<int>(trail + (trail < 0x3F ? 0x40 : 0x41))});
        return true;
    });
    ExpectIndexRead(TextEncoding::EucKr, "euc-kr", 126 * 190, [](std::uint32_t p, std::string& b) {
        // The trail bytes 41 to FE are counted without a gap. Pointer 9026 is 47 * 190 + 96, so it
        // becomes B0 A1, which reads as U+AC00.
        b = Bytes({static_cast<int>(p / 190 + 0x81), static_cast<int>(p % 190 + 0x41)});
        return true;
    });
    // Both encodings read their two-byte characters from the one gb18030 index.
    for (const TextEncoding encoding : {TextEncoding::Gbk, TextEncoding::Gb18030}) {
        ExpectIndexRead(encoding, "gb18030", 126 * 190, [](std::uint32_t p, std::string& b) {
            const std::uint32_t trail = p % 190;
            b = Bytes({static_cast<int>(p / 190 + 0x81),
                       static_cast<int>(trail + (trail < 0x3F ? 0x40 : 0x41))});
            return true;
        });
    }
    // Big5 from lead byte 0x81, as the standard reads it; the four pointers
    // that read as two code points are read below.
    ExpectIndexRead(TextEncoding::Big5, "big5", 126 * 157, [](std::uint32_t p, std::string& b) {
        // These four have no index entry yet are valid, so they would be taken for errors here.
        if (p == 1133 || p == 1135 || p == 1164 || p == 1166) return false;
        const std::uint32_t trail = p % 157;
        // The 157 trail bytes lie in two runs, 40 to 7E and A1 to FE; trail 0x3F is the first of
        // the second run, 0x3F + 0x62 = 0xA1.
        b = Bytes({static_cast<int>(p / 157 + 0x81),
                   static_cast<int>(trail + (trail < 0x3F ? 0x40 : 0x62))});
        return true;
    });
    // 88 62 is pointer 7 * 157 + 34 = 1133 and 88 A5 is 7 * 157 + 65 + 2 = 1166. Each gives a
    // letter followed by a combining mark.
    EXPECT_EQ(Decode(TextEncoding::Big5, "\x88\x62\x88\xa5"), U"\u00CA\u0304\u00EA\u030C");
    // The katakana of ISO-2022-JP's ESC ( I.
    const std::map<std::uint32_t, char32_t> katakana = ReadIndex("iso-2022-jp-katakana");
    ASSERT_EQ(katakana.size(), 63u);
    for (const auto& [pointer, codePoint] : katakana) {
        // The expected character is computed from the pointer, not taken from the index: bytes 21
        // to 5F decode to the half-width forms U+FF61 to U+FF9F, while this index holds what the
        // encoder replaces them with.
        EXPECT_EQ(Decode(TextEncoding::Iso2022Jp,
                         "\x1b(I" + Bytes({static_cast<int>(pointer + 0x21)}) + "\x1b(B"),
                  std::u32string(1, static_cast<char32_t>(0xFF61 + pointer)));
        EXPECT_GE(codePoint, 0x3000u);  // the full-width forms the encoder maps the kana to
    }
}

TEST(TextDecoder, Gb18030FourByteSequencesReadAsTheirRanges) {
    const std::map<std::uint32_t, char32_t> ranges = ReadIndex("gb18030-ranges");
    ASSERT_FALSE(ranges.empty());
    const auto bytesOf = [](std::uint32_t pointer) {
        // Writes the pointer in mixed radix: the second and fourth bytes have ten values from
        // 0x30, the third has 126 from 0x81. Pointer 189000 is 15 * 12600, which gives 90 30 81
        // 30.
        return Bytes(
            {static_cast<int>(pointer / 12600 + 0x81), static_cast<int>(pointer / 1260 % 10 + 0x30),
             static_cast<int>(pointer / 10 % 126 + 0x81), static_cast<int>(pointer % 10 + 0x30)});
    };
    // Each range's first pointer and the one before the next range.
    for (auto it = ranges.begin(); it != ranges.end(); ++it) {
        // Pointer 7457 reads as U+E7C7 by a rule of its own instead of through the ranges, so it
        // is checked separately below.
        if (it->first == 7457) continue;
        EXPECT_EQ(Decode(TextEncoding::Gb18030, bytesOf(it->first)), std::u32string(1, it->second))
            << it->first;
        const auto next = std::next(it);
        // Within a range code points rise with the pointers, so its last one is the start plus the
        // distance. The limit 39419 leaves out the pointer before 189000, which lies in a gap that
        // reads as errors.
        if (next != ranges.end() && next->first - 1 != 7457 && next->first - 1 <= 39419) {
            EXPECT_EQ(Decode(TextEncoding::Gb18030, bytesOf(next->first - 1)),
                      std::u32string(1, it->second + (next->first - 1 - it->first)));
        }
    }
    EXPECT_EQ(Decode(TextEncoding::Gb18030, bytesOf(7457)), U"\uE7C7");
    EXPECT_EQ(Decode(TextEncoding::Gb18030, bytesOf(189000)), U"\U00010000");
    // The first pointer of that gap, one past the last that stands for a BMP character.
    EXPECT_EQ(Decode(TextEncoding::Gb18030, bytesOf(39420)), U"\uFFFD");
    EXPECT_EQ(Decode(TextEncoding::Gb18030, "\x80"), U"\u20AC");
}

// Several rows fix how many errors a fault costs. UTF-8 E6 97 before "a" is one, since 97 may
// follow E6; ED A0 80 is three, since A0 may not follow ED and both later bytes are read again on
// their own. In ISO-2022-JP a second escape straight after the first is an error even though both
// are known.
TEST(TextDecoder, ErrorsAndStatesAsTheStandardHasThem) {
    const struct {
        const char* what;
        TextEncoding encoding;
        // Texts holding a NUL are built with an explicit length, as a plain literal would end at
        // the NUL.
        std::string bytes;
        std::u32string expected;
    } cases[] = {
        {"utf-8 cut sequence is one error", TextEncoding::Utf8,
         "\xe6\x97"
         "a",
         U"\uFFFDa"},
        {"utf-8 surrogate", TextEncoding::Utf8, "\xed\xa0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"utf-8 overlong", TextEncoding::Utf8, "\xc0\xaf", U"\uFFFD\uFFFD"},
        {"utf-8 at the end", TextEncoding::Utf8, "a\xf0\x9f\x98", U"a\uFFFD"},
        {"utf-8 NUL", TextEncoding::Utf8, std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
        {"shift_jis 0x80 and kana", TextEncoding::ShiftJis, "\x80\xb1", U"\u0080\uFF71"},
        {"shift_jis bad bytes", TextEncoding::ShiftJis, "\xa0\xfd", U"\uFFFD\uFFFD"},
        {"shift_jis ASCII trail read again", TextEncoding::ShiftJis, "\x81<", U"\uFFFD<"},
        {"shift_jis user-defined", TextEncoding::ShiftJis, "\xf0\x40", U"\uE000"},
        {"shift_jis NEC-selected IBM kanji", TextEncoding::ShiftJis, "\xed\x40", U"\u7E8A"},
        {"euc-jp C1 byte", TextEncoding::EucJp, "\x85", U"\uFFFD"},
        {"euc-jp 8F A2 C3 is the broken bar", TextEncoding::EucJp, "\x8f\xa2\xc3", U"\u00A6"},
        {"euc-jp row 89", TextEncoding::EucJp, "\xf9\xa1", U"\u7E8A"},
        {"euc-jp row 92", TextEncoding::EucJp, "\xfc\xf1", U"\u2170"},
        {"iso-2022-jp roman", TextEncoding::Iso2022Jp, "\x1b(J\\~a\x1b(B\\~", U"\u00A5\u203Ea\\~"},
        {"iso-2022-jp rows 89-92", TextEncoding::Iso2022Jp, "\x1b$By!|q\x1b(B", U"\u7E8A\u2170"},
        {"iso-2022-jp no SO or SI", TextEncoding::Iso2022Jp,
         "\x0e"
         "1\x0f",
         U"\uFFFD1\uFFFD"},
        {"iso-2022-jp JIS X 0212 is not read", TextEncoding::Iso2022Jp, "\x1b$(Dx", U"\uFFFD$(Dx"},
        {"iso-2022-jp two escapes in a row", TextEncoding::Iso2022Jp, "\x1b$B\x1b(Bx", U"\uFFFDx"},
        {"iso-2022-jp cut pair", TextEncoding::Iso2022Jp, "\x1b$BF", U"\uFFFD"},
        {"iso-2022-jp 8-bit byte", TextEncoding::Iso2022Jp, "a\xb1", U"a\uFFFD"},
        {"euc-kr", TextEncoding::EucKr, "\xb0\xa1!", U"\uAC00!"},
        {"big5 beyond the BMP", TextEncoding::Big5, "\x87\x45", U"\U00027267"},
        {"utf-16le", TextEncoding::Utf16Le, std::string("A\0\x3d\xd8\x00\xde", 6), U"A\U0001F600"},
        {"utf-16be", TextEncoding::Utf16Be, std::string("\0A\xd8\x3d\xde\x00", 6), U"A\U0001F600"},
        {"utf-16 lone surrogate", TextEncoding::Utf16Le,
         std::string("\x3d\xd8"
                     "A\0",
                     4),
         U"\uFFFDA"},
        {"utf-16 odd byte", TextEncoding::Utf16Le, "A", U"\uFFFD"},
        {"replacement", TextEncoding::Replacement, "abc", U"\uFFFD"},
        {"x-user-defined", TextEncoding::XUserDefined, "a\x80\xff", U"a\uF780\uF7FF"},
        {"windows-1252", TextEncoding::Windows1252, "\x80\x81\xe9", U"\u20AC\u0081\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Decode(c.encoding, c.bytes), c.expected);
    }
}

// The uncut decoding is the reference, so this checks only that cutting changes nothing. The texts
// make the decoder carry different things over: lead bytes, half a surrogate pair, the selected
// character set, an unfinished escape, and in GB18030 a four-byte sequence that fails at its last
// byte, after which earlier bytes are read again.
TEST(TextDecoder, ACharacterCutBetweenPiecesComesOutWhole) {
    const struct {
        TextEncoding encoding;
        std::string bytes;
    } texts[] = {
        {TextEncoding::Utf8, "a日本😀b\xe6\x97"},
        {TextEncoding::ShiftJis, "a\x93\xfa\x81<\x96\x7b"},
        {TextEncoding::Gb18030, "\x81\x30\x81\x30\x81\x30\x81x\x80"},
        {TextEncoding::Iso2022Jp, "\x1b$BF|K\\\x1b(J\\\x1b(I1\x1b(B\x1b$"},
        {TextEncoding::Utf16Le, std::string("A\0\x3d\xd8\x00\xde\x3d", 7)},
    };
    for (const auto& t : texts) {
        const std::u32string whole = Decode(t.encoding, t.bytes);
        // Starting at 1 and stopping before the size leaves neither piece empty.
        for (std::size_t cut = 1; cut < t.bytes.size(); ++cut) {
            TextDecoder decoder(t.encoding);
            std::u32string out;
            // The piece is a temporary that is gone after this statement, so the decoder has to
            // keep pending bytes by value, not as a view of its input.
            decoder.Decode(t.bytes.substr(0, cut), out);
            decoder.Decode(t.bytes.substr(cut), out);
            decoder.Finish(out);
            EXPECT_EQ(out, whole) << static_cast<int>(t.encoding) << " cut at " << cut;
        }
    }
}

// Finds the labels by searching the JSON as text, which relies on labels containing neither a
// quote nor "]".
TEST(TextEncoding, EveryLabelOfTheStandardNamesItsEncoding) {
    std::ifstream file(kData + "encodings.json");
    ASSERT_TRUE(file.good());
    std::stringstream json;
    json << file.rdbuf();
    const std::string text = json.str();
    // Each label stands in quotes in a "labels" list; the few checked by
    // name below stand for the rest, which the generator took from the same file.
    int labels = 0;
    // One round for each "labels" key; the list ends at the first "]" after it.
    for (std::size_t at = text.find("\"labels\""); at != std::string::npos;
         at = text.find("\"labels\"", at + 1)) {
        const std::size_t end = text.find(']', at);
        // `q` stands on an opening quote. The step finds the closing quote and then the next
        // opening one; past the last label that lies beyond `end`, or is npos, and both end the
        // loop.
        for (std::size_t q = text.find('"', text.find('[', at)); q < end;
             q = text.find('"', text.find('"', q + 1) + 1)) {
            // The text between the quotes: with the opening one at 10 and the closing one at 15,
            // it is the 4 characters from 11.
            const std::string label = text.substr(q + 1, text.find('"', q + 1) - q - 1);
            EXPECT_TRUE(EncodingOfLabel(label).has_value()) << label;
            ++labels;
        }
    }
    // Makes sure that the search found the lists at all; without it, a changed file layout would
    // pass with nothing checked.
    EXPECT_GT(labels, 200);
    // Surrounding white space and letter case do not count in a label.
    EXPECT_EQ(EncodingOfLabel(" Shift_JIS\t"), TextEncoding::ShiftJis);
    EXPECT_EQ(EncodingOfLabel("x-sjis"), TextEncoding::ShiftJis);
    EXPECT_EQ(EncodingOfLabel("EUC-KR"), TextEncoding::EucKr);
    EXPECT_EQ(EncodingOfLabel("ks_c_5601-1987"), TextEncoding::EucKr);
    EXPECT_EQ(EncodingOfLabel("big5-hkscs"), TextEncoding::Big5);
    EXPECT_EQ(EncodingOfLabel("gb2312"), TextEncoding::Gbk);
    EXPECT_EQ(EncodingOfLabel("latin1"), TextEncoding::Windows1252);
    EXPECT_EQ(EncodingOfLabel("iso-2022-kr"), TextEncoding::Replacement);
    EXPECT_EQ(EncodingOfLabel("utf-16"), TextEncoding::Utf16Le);
    EXPECT_EQ(EncodingOfLabel("shift_jis2"), std::nullopt);  // only a whole label counts
    EXPECT_EQ(EncodingOfLabel("utf"), std::nullopt);
    EXPECT_EQ(EncodingOfLabel(""), std::nullopt);
}

}  // namespace
