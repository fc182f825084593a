// The program's own CP932, EUC-JP-MS and UTF-8 decoding and its CP932
// bytes, against the C library's iconv: every sequence of one and two
// bytes, every three-byte EUC-JP-MS sequence, UTF-8 sequences of three and
// four bytes built from the bytes where the rules change, and random texts.
#include "text/JapaneseDecoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

namespace {

// iconv_open reports failure with this value instead of null, so both the decoders and the encoder
// below are checked against it before use.
const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);

// The receiver handed to the decoding functions. It keeps the characters in order of arrival, so
// two decodings can be compared as plain vectors, and Put always returns true.
struct Collect {
    std::vector<char32_t> characters;
    bool Put(char32_t c) {
        characters.push_back(c);
        return true;
    }
};

// What iconv makes of `text`: its characters, with one U+FFFD for each byte
// at which no character starts, decoding going on with the next byte.
class IconvDecoder {
  public:
    // Naming the byte order gives four bytes per character, lowest first, with no byte-order mark
    // in front. Opening can fail, so callers ask Opened() before they call Decode().
    explicit IconvDecoder(const char* encoding) : handle(iconv_open("UTF-32LE", encoding)) {}
    ~IconvDecoder() {
        if (handle != kNoHandle) iconv_close(handle);
    }
    bool Opened() const { return handle != kNoHandle; }

    // Works through the text in rounds: each round converts until iconv stops, keeps what came
    // out, and then decides from the reason whether a byte has to be given up.
    std::vector<char32_t> Decode(const std::string& text) const {
        std::vector<char32_t> characters;
        // With null buffers iconv only returns to its initial state, so nothing left over from the
        // previous text can affect this one.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        // Room for 64 characters a round; a longer result comes out over several rounds through
        // E2BIG.
        unsigned char decoded[256];
        while (inLeft > 0) {
            char* out = reinterpret_cast<char*>(decoded);
            size_t outLeft = sizeof decoded;
            // iconv moves `in` and `out` and lowers both counts even when it fails, so after an
            // error `in` stands at the first byte it could not convert.
            const size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
            // Saved at once, because push_back below may allocate and change errno.
            const int reason = errno;
            // The characters converted before a stop are stored first, so that a U+FFFD added
            // below lands after them.
            for (size_t at = 0; at + 4 <= sizeof decoded - outLeft; at += 4)
                characters.push_back(static_cast<char32_t>(decoded[at]) |
                                     static_cast<char32_t>(decoded[at + 1]) << 8 |
                                     static_cast<char32_t>(decoded[at + 2]) << 16 |
                                     static_cast<char32_t>(decoded[at + 3]) << 24);
            // A full buffer is no error in the text, so the next round simply goes on. What
            // remains is an invalid or a cut-off sequence, and both cost one byte: UTF-8 E3 81 at
            // the end gives U+FFFD for E3 and another for 81.
            if (result != static_cast<size_t>(-1) || reason == E2BIG) continue;
            characters.push_back(0xFFFD);
            ++in;
            --inLeft;
            iconv(handle, nullptr, nullptr, nullptr, nullptr);
        }
        return characters;
    }

  private:
    iconv_t handle;
};

// Takes ints because a value such as 0x8F in a braced list would be a narrowing error where char
// is signed.
std::string Bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) text += static_cast<char>(value);
    return text;
}

// The unsigned loop variable keeps `byte >> 4` within 0 to 15 for high bytes. Each byte is
// followed by a space, so 8F A1 comes out as "8F A1 " and runs cleanly into the rest of the
// failure message.
std::string Hex(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char byte : text) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
        hex += ' ';
    }
    return hex;
}

using DecodeFunction = void (*)(std::string_view, Collect&);

// Pairs the name iconv knows an encoding by with the program's own decoder for it, so one
// comparison serves all three.
struct Charset {
    const char* iconvName;
    DecodeFunction decode;
};

// The order matters: the three-byte EUC-JP test picks its entry by index 1. The lambdas capture
// nothing, which lets them convert to plain function pointers.
const Charset kCharsets[] = {
    {"CP932", [](std::string_view text, Collect& out) { JapaneseDecoding::FromCp932(text, out); }},
    {"EUC-JP-MS",
     [](std::string_view text, Collect& out) { JapaneseDecoding::FromEucJp(text, out); }},
    {"UTF-8", [](std::string_view text, Collect& out) { JapaneseDecoding::FromUtf8(text, out); }},
};

// Compares the two decodings of each text; stops after a few differences.
void ExpectSameAsIconv(const Charset& charset, const IconvDecoder& reference,
                       const std::vector<std::string>& texts) {
    int differences = 0;
    for (const std::string& text : texts) {
        Collect ours;
        charset.decode(text, ours);
        const std::vector<char32_t> theirs = reference.Decode(text);
        // The whole sequences have to agree, so a different number of U+FFFD for the same bad
        // bytes counts as a difference too.
        if (ours.characters == theirs) continue;
        ADD_FAILURE() << charset.iconvName << ": " << Hex(text) << "decodes differently";
        // Ends this call only; the test goes on with its next list of texts or its next character
        // set.
        if (++differences == 5) return;
    }
}

// Gives 256 + 65536 = 65792 texts, each single byte directly before the pairs that begin with it.
std::vector<std::string> EveryTextOfOneAndTwoBytes() {
    std::vector<std::string> texts;
    for (int first = 0; first < 256; ++first) {
        texts.push_back(Bytes({first}));
        for (int second = 0; second < 256; ++second) texts.push_back(Bytes({first, second}));
    }
    return texts;
}

// Bytes around every boundary that the three character sets' rules draw.
const int kEdgeBytes[] = {0x00, 0x3F, 0x40, 0x41, 0x7E, 0x7F, 0x80, 0x81, 0x8E, 0x8F,
                          0x90, 0x9F, 0xA0, 0xA1, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF, 0xE0,
                          0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFC, 0xFD, 0xFE, 0xFF};

TEST(JapaneseDecoding, EveryShortTextAsIconvDecodesIt) {
    for (const Charset& charset : kCharsets) {
        SCOPED_TRACE(charset.iconvName);
        const IconvDecoder reference(charset.iconvName);
        // The skip returns from the whole test, so character sets later in the table are not
        // compared either.
        if (!reference.Opened()) GTEST_SKIP() << "iconv cannot decode " << charset.iconvName;
        ExpectSameAsIconv(charset, reference, EveryTextOfOneAndTwoBytes());
        // Longer sequences: two high bytes and an edge byte; the four-byte
        // UTF-8 leads with each continuation byte and two edge bytes.
        std::vector<std::string> longer;
        // 128 * 128 * 29 = 475136 texts.
        for (int first = 0x80; first < 256; ++first)
            for (int second = 0x80; second < 256; ++second)
                for (int third : kEdgeBytes) longer.push_back(Bytes({first, second, third}));
        // F0 to F4 are the leads of four-byte UTF-8. The second byte runs through its full range
        // because the limits depend on it: F0 80 to F0 8F would be overlong, and F4 90 and up lies
        // past U+10FFFF. That makes 5 * 64 * 29 * 29 = 269120 texts.
        for (int first = 0xF0; first <= 0xF4; ++first)
            for (int second = 0x80; second < 0xC0; ++second)
                for (int third : kEdgeBytes)
                    for (int fourth : kEdgeBytes)
                        longer.push_back(Bytes({first, second, third, fourth}));
        ExpectSameAsIconv(charset, reference, longer);
    }
}

// 0x8F is the byte that introduces a three-byte character in EUC-JP, so with it fixed the two
// loops cover all 65536 sequences, malformed ones included.
TEST(JapaneseDecoding, EveryThreeByteEucJpTextAsIconvDecodesIt) {
    const IconvDecoder reference("EUC-JP-MS");
    if (!reference.Opened()) GTEST_SKIP() << "iconv cannot decode EUC-JP-MS";
    std::vector<std::string> texts;
    for (int second = 0; second < 256; ++second)
        for (int third = 0; third < 256; ++third) texts.push_back(Bytes({0x8F, second, third}));
    ExpectSameAsIconv(kCharsets[1], reference, texts);
}

TEST(JapaneseDecoding, RandomTextsAsIconvDecodesThem) {
    // A fixed seed gives the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(20261215);
    for (const Charset& charset : kCharsets) {
        SCOPED_TRACE(charset.iconvName);
        const IconvDecoder reference(charset.iconvName);
        if (!reference.Opened()) GTEST_SKIP() << "iconv cannot decode " << charset.iconvName;
        // Mostly bytes of multi-byte characters, with ASCII and edge bytes between.
        std::uniform_int_distribution<int> kind(0, 9), any(0, 255), high(0x80, 0xFF), length(1, 24),
            edge(0, sizeof kEdgeBytes / sizeof kEdgeBytes[0] - 1);
        std::vector<std::string> texts;
        for (int count = 0; count < 20000; ++count) {
            std::string text;
            // The length is drawn once, when the loop starts, and counted down from there.
            for (int at = length(random); at > 0; --at) {
                // Of ten equally likely values, 0 to 5 give a high byte, 6 and 7 an edge byte, and
                // 8 and 9 a byte from the full range.
                const int choice = kind(random);
                text += static_cast<char>(choice < 6   ? high(random)
                                          : choice < 8 ? kEdgeBytes[edge(random)]
                                                       : any(random));
            }
            texts.push_back(text);
        }
        ExpectSameAsIconv(charset, reference, texts);
    }
}

// Builds the expected bytes for each BMP value from iconv alone, then compares them with the
// program's answer. A value without CP932 bytes is expected to give kNotACharacter.
TEST(JapaneseDecoding, Cp932BytesOfEveryCharacterAsIconvEncodesThem) {
    const iconv_t encoder = iconv_open("CP932", "UTF-32LE");
    const IconvDecoder decoder("CP932");
    if (encoder == kNoHandle || !decoder.Opened()) GTEST_SKIP() << "iconv has no CP932";
    int differences = 0;
    int encoded = 0;
    // A char32_t counter can reach 0x10000 and end the loop; a 16-bit one would wrap to 0 after
    // 0xFFFF.
    for (char32_t c = 0; c <= 0xFFFF && differences < 5; ++c) {
        // Bytes that iconv gives for the character and that read back as it.
        unsigned char utf32[4] = {static_cast<unsigned char>(c & 0xFF),
                                  static_cast<unsigned char>(c >> 8), 0, 0};
        char* in = reinterpret_cast<char*>(utf32);
        size_t inLeft = sizeof utf32;
        char bytes[8];
        char* out = bytes;
        size_t outLeft = sizeof bytes;
        // Clears the state that a character refused in the previous round may have left.
        iconv(encoder, nullptr, nullptr, nullptr, nullptr);
        std::uint16_t expected = kNotACharacter;
        if (iconv(encoder, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) {
            const std::string text(bytes, sizeof bytes - outLeft);
            // Reading the bytes back drops one-way mappings, where iconv encodes a character to
            // bytes that decode as another. Two bytes are packed with the lead byte high: 88 9F
            // becomes 0x889F.
            if ((text.size() == 1 || text.size() == 2) &&
                decoder.Decode(text) == std::vector<char32_t>{c})
                expected =
                    text.size() == 1
                        ? static_cast<unsigned char>(text[0])
                        : static_cast<std::uint16_t>(static_cast<unsigned char>(text[0]) << 8 |
                                                     static_cast<unsigned char>(text[1]));
        }
        if (expected != kNotACharacter) ++encoded;
        const std::uint16_t ours = JapaneseDecoding::Cp932BytesOf(static_cast<char16_t>(c));
        if (ours != expected) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": ours " << ours
                          << ", iconv's " << expected;
            ++differences;
        }
    }
    iconv_close(encoder);
    // JIS X 0208, the NEC and IBM rows, ASCII, kana and the user area.
    EXPECT_GT(encoded, 9000);
}

}  // namespace
