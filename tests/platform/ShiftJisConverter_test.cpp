/*
 * Checks that text in six source encodings becomes CP932 bytes, with hexadecimal character
 * references for what CP932 cannot carry and a reference to U+FFFD for input that cannot be read.
 * Tables of input and expected bytes drive the first three tests, each through one converter. The
 * later tests cover what a table does not show: state between calls, long text and several
 * threads. Readable literals such as 日 count as UTF-8 only while the compiler stores narrow
 * strings that way.
 */
#include "platform/ShiftJisConverter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// A std::string rather than a bare literal, so that + can join it to the literals after it. ESC
// starts the ISO-2022-JP sequences that switch the character set.
const std::string kEsc = "\x1b";

struct ConversionCase {
    const char* what;
    SourceEncoding from;
    std::string in;
    std::string expected;
};

// Zero or a negative count gives an empty string. The count is of pieces, not bytes: 200 times 日
// is 600 bytes of UTF-8.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(ShiftJisConverter, ConvertsEachEncodingCharacterByCharacter) {
    // Some literals are split in two because a hex escape takes every hex digit that follows:
    // unsplit, the b after \xff would make one escape too large for a char. In the C1 case U+0085
    // and U+009F leave no trace in the expected text, while U+0081 and U+009D become references.
    const ConversionCase cases[] = {
        // UTF-8: characters whose CP932 bytes read back as themselves stay bytes,
        // the others become references.
        {"ascii", SourceEncoding::Utf8, "Home \\ ~", "Home \\ ~"},
        {"kanji", SourceEncoding::Utf8, "日本", "\x93\xfa\x96\x7b"},
        {"wave dash has no CP932 code of its own", SourceEncoding::Utf8, "〜", "&#x301C;"},
        {"full-width tilde", SourceEncoding::Utf8, "～", "\x81\x60"},
        {"yen sign is not 0x5C", SourceEncoding::Utf8, "¥", "&#x00A5;"},
        {"double vertical line", SourceEncoding::Utf8, "‖∥", "&#x2016;\x81\x61"},
        {"minus sign", SourceEncoding::Utf8, "−－", "&#x2212;\x81\x7c"},
        {"full-width signs", SourceEncoding::Utf8, "￠￡￢", "\x81\x91\x81\x92\x81\xca"},
        {"half-width kana", SourceEncoding::Utf8, "ｱｲ", "\xb1\xb2"},
        {"outside the BMP", SourceEncoding::Utf8, "😀!", "&#x1F600;!"},
        {"latin letter", SourceEncoding::Utf8, "café", "caf&#x00E9;"},
        {"stray byte", SourceEncoding::Utf8,
         "a\xff"
         "b",
         "a&#xFFFD;b"},
        {"cut sequence", SourceEncoding::Utf8,
         "\xe6\x97"
         "a",
         "&#xFFFD;a"},
        {"overlong form", SourceEncoding::Utf8, "\xc0\xaf", "&#xFFFD;&#xFFFD;"},
        {"surrogate", SourceEncoding::Utf8, "\xed\xa0\x80", "&#xFFFD;&#xFFFD;&#xFFFD;"},
        // Shift_JIS (CP932) reads back as itself.
        {"sjis kanji", SourceEncoding::ShiftJis, "\x93\xfa\x96\x7b", "\x93\xfa\x96\x7b"},
        {"sjis symbols", SourceEncoding::ShiftJis, "\x81\x60\x81\x61\x81\x7c\x81\x91\x81\xca",
         "\x81\x60\x81\x61\x81\x7c\x81\x91\x81\xca"},
        {"sjis kana and NEC circled one", SourceEncoding::ShiftJis, "\xb1\x87\x40", "\xb1\x87\x40"},
        {"sjis backslash", SourceEncoding::ShiftJis, "\x5c", "\x5c"},
        {"sjis lead byte with a bad trail", SourceEncoding::ShiftJis, "\x81 x", "&#xFFFD; x"},
        {"sjis lead byte at the end", SourceEncoding::ShiftJis, "x\x93", "x&#xFFFD;"},
        {"sjis 0x80 is U+0080", SourceEncoding::ShiftJis, "\x80", "\x80"},
        {"sjis unused bytes", SourceEncoding::ShiftJis, "\xa0\xfd", "&#xFFFD;&#xFFFD;"},
        // EUC-JP (the Microsoft variant, whose mappings match CP932).
        {"euc kanji", SourceEncoding::EucJp, "\xc6\xfc\xcb\xdc", "\x93\xfa\x96\x7b"},
        {"euc wave dash", SourceEncoding::EucJp, "\xa1\xc1", "\x81\x60"},
        {"euc symbols", SourceEncoding::EucJp, "\xa1\xc2\xa1\xdd\xa1\xf1\xa1\xf2\xa2\xcc",
         "\x81\x61\x81\x7c\x81\x91\x81\x92\x81\xca"},
        {"euc kana", SourceEncoding::EucJp, "\x8e\xb1\x8e\xb2", "\xb1\xb2"},
        {"euc JIS X 0212 tilde", SourceEncoding::EucJp, "\x8f\xa2\xb7", "\x81\x60"},
        {"euc JIS X 0212 kanji CP932 lacks", SourceEncoding::EucJp, "\x8f\xb0\xa1", "&#x4E02;"},
        {"euc invalid byte", SourceEncoding::EucJp,
         "a\xff"
         "b",
         "a&#xFFFD;b"},
        {"euc cut pair", SourceEncoding::EucJp, "a\xc6", "a&#xFFFD;"},
        // ISO-2022-JP with JIS X 0201 kana.
        {"jis kanji", SourceEncoding::Iso2022Jp, kEsc + "$BF|K\\" + kEsc + "(B!",
         "\x93\xfa\x96\x7b!"},
        {"jis kanji with '<' in its code", SourceEncoding::Iso2022Jp, kEsc + "$B<B" + kEsc + "(B",
         "\x8e\xc0"},
        {"jis wave dash", SourceEncoding::Iso2022Jp, kEsc + "$@!A" + kEsc + "(J", "\x81\x60"},
        {"jis kana by escape", SourceEncoding::Iso2022Jp, kEsc + "(I12" + kEsc + "(Bx",
         "\xb1\xb2x"},
        {"jis has no shifts", SourceEncoding::Iso2022Jp,
         "\x0e"
         "12\x0fx",
         "&#xFFFD;12&#xFFFD;x"},
        {"jis has no JIS X 0212", SourceEncoding::Iso2022Jp, kEsc + "$(D\"7" + kEsc + "(B",
         "&#xFFFD;$(D\"7"},
        {"jis Roman", SourceEncoding::Iso2022Jp, kEsc + "(J\\~" + kEsc + "(B\\~",
         "&#x00A5;&#x203E;\\~"},
        {"jis rows 89-92", SourceEncoding::Iso2022Jp, kEsc + "$By!|q" + kEsc + "(B",
         "\xfa\x5c\xfa\x40"},
        {"euc rows 89-92", SourceEncoding::EucJp, "\xf9\xa1\xfc\xf1", "\xfa\x5c\xfa\x40"},
        {"euc broken bar", SourceEncoding::EucJp, "\x8f\xa2\xc3", "&#x00A6;"},
        {"C1 controls: U+0080 as its byte, five as references, the rest left out",
         SourceEncoding::Utf8, "a\u0080\u0081\u0085\u009d\u009fb", "a\x80&#x0081;&#x009D;b"},
        {"korean", SourceEncoding::EucKr, "\xc7\xd1", "&#xD55C;"},
        {"cyrillic", SourceEncoding::Windows1251, "\xcf", "\x84\x50"},
        {"jis unknown escape", SourceEncoding::Iso2022Jp, kEsc + "$A!" + kEsc + "(Bx",
         "&#xFFFD;$A!x"},
        {"jis 8-bit byte", SourceEncoding::Iso2022Jp, "a\xb1", "a&#xFFFD;"},
    };
    // One converter serves all rows, so a row that ends inside a character, such as the lead byte
    // 0x93 after x, is followed by another on the same object.
    ShiftJisConverter converter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(converter.ToShiftJis(c.in, c.from), c.expected);
    }
}

// The same two bytes give three different results over four encodings. EUC-JP reads them as one
// character, 0x93 0xFA; Shift_JIS takes 0xC6 as a kana and is left with 0xFC, a lead byte without
// a trail; UTF-8 and ISO-2022-JP reject both bytes one at a time.
TEST(ShiftJisConverter, TheSourceEncodingDecidesHowBytesRead) {
    const std::string text = "\xc6\xfc";  // EUC-JP 日; as Shift_JIS it is the kana ﾆ and a bad byte
    const struct {
        SourceEncoding from;
        std::string expected;
    } cases[] = {
        {SourceEncoding::EucJp, "\x93\xfa"},
        {SourceEncoding::ShiftJis, "\xc6&#xFFFD;"},
        {SourceEncoding::Utf8, "&#xFFFD;&#xFFFD;"},
        {SourceEncoding::Iso2022Jp, "&#xFFFD;&#xFFFD;"},
    };
    ShiftJisConverter converter;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        // The longest result here is 16 bytes, so the limit of 255 cuts nothing.
        EXPECT_EQ(converter.ToShiftJis(text, c.from, 255), c.expected);
    }
}

// The limit is a ceiling on output bytes, not a size to fill: output stops before the first unit
// that would pass it. The reference for U+1F600 takes 9 bytes, so 28 of them make 252 and a 29th
// would need 261. With 8-byte references after "ab", 2 + 31 * 8 = 250. An odd start lets 127
// double-byte characters end at exactly 255.
TEST(ShiftJisConverter, ALimitedConversionNeverCutsACharacterOrAReference) {
    struct LimitCase {
        const char* what;
        SourceEncoding from;
        std::string in;
        std::size_t limit;
        std::string expected;
    };
    const LimitCase cases[] = {
        {"double-byte characters", SourceEncoding::Utf8, Repeat("日", 200), 255,
         Repeat("\x93\xfa", 127)},
        {"odd start", SourceEncoding::Utf8, "a" + Repeat("日", 200), 255,
         "a" + Repeat("\x93\xfa", 127)},
        {"references", SourceEncoding::Utf8, Repeat("😀", 40), 255, Repeat("&#x1F600;", 28)},
        {"references after a letter", SourceEncoding::Utf8, "ab" + Repeat("〜", 40), 255,
         "ab" + Repeat("&#x301C;", 31)},
        {"replacements", SourceEncoding::ShiftJis, Repeat("\xff", 40), 255, Repeat("&#xFFFD;", 31)},
        {"exactly the limit", SourceEncoding::ShiftJis, std::string(255, 'x'), 255,
         std::string(255, 'x')},
        {"one byte too many", SourceEncoding::ShiftJis, std::string(256, 'x'), 255,
         std::string(255, 'x')},
        {"no room", SourceEncoding::Utf8, "abc", 0, ""},
        {"room for one byte", SourceEncoding::Utf8, "abc", 1, "a"},
        {"a double-byte character does not fit into one", SourceEncoding::Utf8, "日", 1, ""},
        {"nothing to convert", SourceEncoding::Utf8, "", 3, ""},
    };
    ShiftJisConverter converter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(converter.ToShiftJis(c.in, c.from, c.limit), c.expected);
    }
}

TEST(ShiftJisConverter, NoStateCarriesFromOneTextToTheNext) {
    ShiftJisConverter converter;
    // A text that ends in the middle of a kanji set, or of a character, must
    // not change how the next one is read.
    EXPECT_EQ(converter.ToShiftJis(kEsc + "$BF|", SourceEncoding::Iso2022Jp), "\x93\xfa");
    // If the kanji set from the call above were still active, A and B would be read as one
    // two-byte code.
    EXPECT_EQ(converter.ToShiftJis("AB", SourceEncoding::Iso2022Jp), "AB");
    EXPECT_EQ(converter.ToShiftJis("\xe6\x97", SourceEncoding::Utf8), "&#xFFFD;");
    // 0xA5 would complete the 0xE6 0x97 of the previous call to 日; on its own it is a stray
    // continuation byte.
    EXPECT_EQ(converter.ToShiftJis("\xa5", SourceEncoding::Utf8), "&#xFFFD;");
    EXPECT_EQ(converter.ToShiftJis("\x93", SourceEncoding::ShiftJis), "&#xFFFD;");
    // 0xFA would likewise complete 0x93 to 日. Alone it is a lead byte without a trail.
    EXPECT_EQ(converter.ToShiftJis("\xfa", SourceEncoding::ShiftJis), "&#xFFFD;");
}

TEST(ShiftJisConverter, WholeTextHasNoLengthLimit) {
    ShiftJisConverter converter;
    // No limit is passed: 120000 bytes of UTF-8 go in and 80000 bytes come out, far past the 255
    // used in other tests.
    const std::string out = converter.ToShiftJis(Repeat("日本", 20000), SourceEncoding::Utf8);
    EXPECT_EQ(out, Repeat("\x93\xfa\x96\x7b", 20000));
}

TEST(ShiftJisConverter, ConvertersOnSeveralThreadsAgree) {
    // The shared lookup table is built once, whichever thread comes first.
    std::string results[4];
    std::vector<std::thread> threads;
    // Each thread writes only its own element, and the array outlives the threads, so the strings
    // need no lock.
    for (auto& result : results) {
        threads.emplace_back([&result] {
            ShiftJisConverter converter;
            result = converter.ToShiftJis("日〜～", SourceEncoding::Utf8);
        });
    }
    // The joins must come before the results are read, and a std::thread destroyed while still
    // joinable ends the program.
    for (auto& thread : threads) thread.join();
    for (const auto& result : results) EXPECT_EQ(result, "\x93\xfa&#x301C;\x81\x60");
}

}  // namespace
