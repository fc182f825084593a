#include "text/Iso2022JpToEucJp.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

const std::string kEsc = "\x1b";
const std::string kBad = "\xff";  // what an invalid byte becomes

TEST(Iso2022JpToEucJp, TranslatesEachCharacterSet) {
    struct Case {
        const char* what;
        std::string in, expected;
    };
    const Case cases[] = {
        {"plain ASCII", "<title>Home</title>", "<title>Home</title>"},
        {"JIS X 0208", "a" + kEsc + "$BF|K\\" + kEsc + "(Bb",
         "a\xc6\xfc\xcb\xdc"
         "b"},
        {"old JIS X 0208 and JIS Roman", kEsc + "$@F|" + kEsc + "(J~", "\xc6\xfc~"},
        {"long designations", kEsc + "$(BF|" + kEsc + "$(@K\\", "\xc6\xfc\xcb\xdc"},
        {"revision announcer", kEsc + "&@" + kEsc + "$BF|", "\xc6\xfc"},
        {"kanji whose code holds '<' and '>'", kEsc + "$B<B1>><" + kEsc + "(B<",
         "\xbc\xc2\xb1\xbe\xbe\xbc<"},
        {"kana by escape", kEsc + "(I1_" + kEsc + "(B1",
         "\x8e\xb1\x8e\xdf"
         "1"},
        {"kana by shift",
         "a\x0e"
         "12\x0f"
         "3",
         "a\x8e\xb1\x8e\xb2"
         "3"},
        {"shift in returns to kanji",
         kEsc + "$B\x0e"
                "1\x0f"
                "F|",
         "\x8e\xb1\xc6\xfc"},
        {"JIS X 0212", kEsc + "$(D\"7" + kEsc + "(B", "\x8f\xa2\xb7"},
        {"space and controls stay in any set", kEsc + "$BF| \tF|", "\xc6\xfc \t\xc6\xfc"},
        {"a line feed returns to ASCII", kEsc + "$BF|\n<a>", "\xc6\xfc\n<a>"},
        {"a line feed ends shift out", "\x0e\n1", "\n1"},
        {"a lone byte of a pair", kEsc + "$BF|<", "\xc6\xfc" + kBad},
        {"a pair cut by a control byte", kEsc + "$B<\t>", kBad + "\t" + kBad},
        {"kana out of range", kEsc + "(I`~", kBad + kBad},
        {"8-bit bytes", "a\xb1\xfe", "a" + kBad + kBad},
        // An escape sequence not known here costs one invalid byte, for its
        // ESC; what follows is read in the set in force.
        {"unknown escape in ASCII", "esc " + kEsc + "(Zx kana", "esc \xff(Zx kana"},
        {"unknown long escape in ASCII", kEsc + "$A<>" + kEsc + "$(Q<>", "\xff$A<>\xff$(Q<>"},
        {"unknown escape in JIS X 0208", kEsc + "$BF|" + kEsc + "(ZF|" + kEsc + "(B<",
         "\xc6\xfc\xff\xa8\xda\xc6\xfc<"},
        {"unknown escape in shifted-out kana", "\x0e" + kEsc + "$A1",
         "\xff\x8e\xa4\x8e\xc1\x8e\xb1"},
        {"lone escape", "a" + kEsc + "<b>", "a" + kBad + "<b>"},
        {"escape cut at the end", "a" + kEsc + "$", "a" + kBad + "$"},
        {"long escape cut at the end", "a" + kEsc + "$(", "a\xff$("},
        {"escape as the last byte", "a" + kEsc, "a\xff"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Iso2022JpToEucJp(c.in), c.expected);
    }
}

TEST(Iso2022JpToEucJp, KanjiTextNeverTurnsIntoMarkup) {
    // Random bytes after a kanji designation: no ASCII graphic byte may come
    // out of them, whatever they hold, until a line feed or a designation
    // of ASCII. An unknown escape in between leaves the kanji set in force.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> byte(0, 255);
    for (const std::string designation : {"$B", "$@", "(I", "$(D", "$B\x1b(Z"}) {
        for (int round = 0; round < 200; ++round) {
            std::string text = kEsc + designation;
            for (int i = 0; i < 40; ++i) {
                char c = static_cast<char>(byte(random));
                if (c == '\x1b' || c == '\n' || c == '\x0f') c = '>';  // stay in the set
                text += c;
            }
            const std::string out = Iso2022JpToEucJp(text);
            for (char c : out) {
                const auto b = static_cast<unsigned char>(c);
                ASSERT_FALSE(b > 0x20 && b < 0x80) << "byte " << int(b) << " from " << designation;
            }
        }
    }
}

}  // namespace
