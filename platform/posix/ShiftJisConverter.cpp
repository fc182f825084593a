#include "platform/ShiftJisConverter.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "text/Cp932Writer.h"
#include "text/Iso2022JpToEucJp.h"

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

// For every BMP character: its CP932 bytes (one byte, or lead << 8 | trail)
// when the CP932 encoder gives bytes that the CP932 decoder reads back as the
// same character, else kNoCp932Bytes. So U+FF5E keeps 0x8160, while U+301C, which
// the encoder also turns into 0x8160, and U+00A5, which it turns into 0x5C,
// get none and are written as references.
std::vector<uint16_t> BuildCp932Table() {
    std::vector<uint16_t> table(0x10000, kNoCp932Bytes);
    iconv_t decoder = iconv_open("UTF-32LE", "CP932");
    iconv_t encoder = iconv_open("CP932", "UTF-32LE");
    if (decoder == kNoHandle || encoder == kNoHandle) {
        // Without the CP932 tables only ASCII, which CP932 shares, is sure.
        for (uint16_t c = 0; c < 0x80; ++c) table[c] = c;
    } else {
        std::vector<bool> tried(0x10000, false);
        auto consider = [&](const char* bytes, size_t length) {
            const long c = DecodeOne(decoder, bytes, length);
            if (c < 0 || c > 0xFFFF || tried[c]) return;
            tried[c] = true;
            const unsigned char utf32[4] = {static_cast<unsigned char>(c & 0xFF),
                                            static_cast<unsigned char>(c >> 8), 0, 0};
            char* in = const_cast<char*>(reinterpret_cast<const char*>(utf32));
            size_t inLeft = sizeof utf32;
            char encoded[4];
            char* out = encoded;
            size_t outLeft = sizeof encoded;
            iconv(encoder, nullptr, nullptr, nullptr, nullptr);
            if (iconv(encoder, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) return;
            const size_t encodedLength = sizeof encoded - outLeft;
            if (encodedLength < 1 || encodedLength > 2) return;
            if (DecodeOne(decoder, encoded, encodedLength) != c) return;
            const auto first = static_cast<unsigned char>(encoded[0]);
            table[c] =
                encodedLength == 1
                    ? first
                    : static_cast<uint16_t>(first << 8 | static_cast<unsigned char>(encoded[1]));
        };
        for (int single = 0; single <= 0xFF; ++single) {
            const char bytes[1] = {static_cast<char>(single)};
            consider(bytes, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (lead > 0x9F && lead < 0xE0) continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (trail == 0x7F) continue;
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                consider(bytes, 2);
            }
        }
    }
    if (decoder != kNoHandle) iconv_close(decoder);
    if (encoder != kNoHandle) iconv_close(encoder);
    return table;
}

// Built on first use, once for the whole program (thread-safe static).
const std::vector<uint16_t>& Cp932Table() {
    static const std::vector<uint16_t> table = BuildCp932Table();
    return table;
}

// Decodes `in` with `decoder` (to UTF-32LE) and hands each character to
// `writer` until it is full. A byte that starts no valid sequence gives one
// U+FFFD, and decoding goes on with the next byte.
void Decode(iconv_t decoder, std::string_view in, Cp932Writer& writer) {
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

struct ShiftJisConverter::Impl {
    iconv_t fromCp932 = kNoHandle;
    iconv_t fromEucJp = kNoHandle;
    iconv_t fromUtf8 = kNoHandle;
    bool cp932Opened = false, eucJpOpened = false, utf8Opened = false;
    std::string eucJpText;  // ISO-2022-JP input translated to EUC-JP

    ~Impl() {
        for (iconv_t handle : {fromCp932, fromEucJp, fromUtf8}) {
            if (handle != kNoHandle) iconv_close(handle);
        }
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

    void Convert(std::string_view text, SourceEncoding from, std::string& out, size_t limit) {
        Cp932Writer writer(out, limit, Cp932Table());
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
    impl->Convert(text, from, out, limit);
    return out;
}
