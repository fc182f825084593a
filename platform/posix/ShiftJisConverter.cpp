#include "platform/ShiftJisConverter.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "text/Cp932Writer.h"
#include "text/Iso2022JpToEucJp.h"
#include "text/Utf8Encoding.h"

namespace {

const iconv_t kNoHandle = reinterpret_cast<iconv_t>(-1);
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Reads a code point from four bytes of UTF-32LE.
char32_t ReadUtf32Le(const unsigned char* bytes) {
    return static_cast<char32_t>(bytes[0]) | static_cast<char32_t>(bytes[1]) << 8 |
           static_cast<char32_t>(bytes[2]) << 16 | static_cast<char32_t>(bytes[3]) << 24;
}

// The one character that `length` bytes decode to with `decoder`, or -1.
long DecodeOne(iconv_t decoder, const char* bytes, size_t length) {
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    size_t inLeft = length;
    unsigned char decoded[16];
    char* out = reinterpret_cast<char*>(decoded);
    size_t outLeft = sizeof decoded;
    if (iconv(decoder, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        sizeof decoded - outLeft != 4)
        return -1;
    return static_cast<long>(ReadUtf32Le(decoded));
}

// The one table of the program, filled as characters are met.
Cp932Table& SharedCp932Table() {
    static Cp932Table table;
    return table;
}

// Decodes `in` with `decoder` (to UTF-32LE) and hands each character to
// `writer` (a Cp932Writer or a Utf8Writer) until it is full. A byte that starts no valid sequence
// gives one U+FFFD, and decoding goes on with the next byte.
template <class Writer>
void Decode(iconv_t decoder, std::string_view in, Writer& writer) {
    if (decoder == kNoHandle) {
        // No decoder for this encoding on this system: ASCII still reads as ASCII.
        for (char byte : in) {
            const auto b = static_cast<unsigned char>(byte);
            if (!writer.Put(b < 0x80 ? b : kReplacementCharacter)) return;
        }
        return;
    }
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);  // nothing of the last text carries over
    char* inPointer = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    unsigned char decoded[4096];
    while (inLeft > 0) {
        char* outPointer = reinterpret_cast<char*>(decoded);
        size_t outLeft = sizeof decoded;
        const size_t result = iconv(decoder, &inPointer, &inLeft, &outPointer, &outLeft);
        const int reason = errno;
        const size_t decodedBytes = sizeof decoded - outLeft;
        for (size_t at = 0; at + 4 <= decodedBytes; at += 4) {
            if (!writer.Put(ReadUtf32Le(decoded + at))) return;
        }
        if (result != static_cast<size_t>(-1) || reason == E2BIG) continue;
        // EILSEQ, or EINVAL for a sequence cut off by the end of the text.
        if (!writer.Put(kReplacementCharacter)) return;
        ++inPointer;
        --inLeft;
        iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    }
}

}  // namespace

struct ShiftJisConverter::Impl final : Cp932Source {
    iconv_t fromCp932 = kNoHandle;
    iconv_t fromEucJp = kNoHandle;
    iconv_t fromUtf8 = kNoHandle;
    iconv_t toCp932 = kNoHandle;        // for the table: a character's bytes
    iconv_t backFromCp932 = kNoHandle;  // for the table: what those bytes read back as
    bool cp932Opened = false, eucJpOpened = false, utf8Opened = false, tableOpened = false;
    std::string eucJpText;  // ISO-2022-JP input translated to EUC-JP

    ~Impl() {
        for (iconv_t handle : {fromCp932, fromEucJp, fromUtf8, toCp932, backFromCp932}) {
            if (handle != kNoHandle) iconv_close(handle);
        }
    }

    // A character's CP932 bytes when the CP932 encoder gives one or two
    // bytes that the CP932 decoder reads back as the same character. So
    // U+FF5E keeps 0x8160, while U+301C, which the encoder also turns into
    // 0x8160, and U+00A5, which it turns into 0x5C, get none and are written
    // as references.
    std::uint16_t Cp932BytesOf(char16_t c) override {
        if (!tableOpened) {
            toCp932 = iconv_open("CP932", "UTF-32LE");
            backFromCp932 = iconv_open("UTF-32LE", "CP932");
            tableOpened = true;
        }
        if (toCp932 == kNoHandle || backFromCp932 == kNoHandle) {
            // Without the CP932 tables only ASCII, which CP932 shares, is sure.
            return c < 0x80 ? static_cast<std::uint16_t>(c) : kNoCp932Bytes;
        }
        const unsigned char utf32[4] = {static_cast<unsigned char>(c & 0xFF),
                                        static_cast<unsigned char>(c >> 8), 0, 0};
        char* in = const_cast<char*>(reinterpret_cast<const char*>(utf32));
        size_t inLeft = sizeof utf32;
        char encoded[4];
        char* out = encoded;
        size_t outLeft = sizeof encoded;
        iconv(toCp932, nullptr, nullptr, nullptr, nullptr);
        if (iconv(toCp932, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1))
            return kNoCp932Bytes;
        const size_t length = sizeof encoded - outLeft;
        if (length < 1 || length > 2 || DecodeOne(backFromCp932, encoded, length) != c)
            return kNoCp932Bytes;
        const auto first = static_cast<unsigned char>(encoded[0]);
        return length == 1 ? first
                           : static_cast<std::uint16_t>(first << 8 |
                                                        static_cast<unsigned char>(encoded[1]));
    }

    // The decoder for `encoding`, opened on first use and kept: opening one
    // per text loads and unloads the conversion module every time.
    iconv_t DecoderFor(SourceEncoding encoding) {
        switch (encoding) {
            case SourceEncoding::EucJp:
            case SourceEncoding::Iso2022Jp:
                return Opened(fromEucJp, eucJpOpened, "EUC-JP-MS");
            case SourceEncoding::Utf8:
                return Opened(fromUtf8, utf8Opened, "UTF-8");
            case SourceEncoding::ShiftJis:
                break;
        }
        return Opened(fromCp932, cp932Opened, "CP932");
    }

    template <class Writer>
    void Convert(std::string_view text, SourceEncoding from, Writer& writer) {
        iconv_t decoder = DecoderFor(from);
        if (from == SourceEncoding::Iso2022Jp) {
            Iso2022JpToEucJp(text, eucJpText);
            Decode(decoder, eucJpText, writer);
        } else {
            Decode(decoder, text, writer);
        }
    }

  private:
    static iconv_t Opened(iconv_t& handle, bool& opened, const char* encoding) {
        if (!opened) {
            handle = iconv_open("UTF-32LE", encoding);
            opened = true;
        }
        return handle;
    }
};

ShiftJisConverter::ShiftJisConverter() : impl(new Impl) {}

ShiftJisConverter::~ShiftJisConverter() { delete impl; }

std::string ShiftJisConverter::ToShiftJis(std::string_view text, SourceEncoding from,
                                          std::size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit));
    Cp932Writer writer(out, limit, SharedCp932Table(), *impl);
    impl->Convert(text, from, writer);
    return out;
}

std::string ShiftJisConverter::ToUtf8(std::string_view text, SourceEncoding from,
                                      std::size_t characterLimit) {
    std::string out;
    out.reserve(std::min(text.size(), characterLimit));
    Utf8Writer writer(out, characterLimit);
    impl->Convert(text, from, writer);
    return out;
}
