#include "text/Iso2022JpToEucJp.h"

#include "text/Iso2022JpEscape.h"

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kShiftOut = 0x0E;  // SO: half-width kana until SI
constexpr unsigned char kShiftIn = 0x0F;   // SI: back to the designated set
constexpr char kKanaPrefix = static_cast<char>(0x8E);
constexpr char kJisX0212Prefix = static_cast<char>(0x8F);

bool IsGraphic(unsigned char byte) { return byte >= 0x21 && byte <= 0x7E; }

}  // namespace

void Iso2022JpToEucJp(std::string_view in, std::string& out) {
    // No input byte gives more than two output bytes (a kana), so the result
    // is written straight into a buffer of twice the input's size, which is
    // cut to length at the end: a byte-by-byte append costs more than the
    // translation itself, and pages run through here line by line.
    out.resize(in.size() * 2);
    char* o = &out[0];
    Iso2022JpSet designated = Iso2022JpSet::Ascii;
    bool shiftedOut = false;
    size_t i = 0;
    while (i < in.size()) {
        const unsigned char byte = static_cast<unsigned char>(in[i]);
        if (byte == '\n') {
            *o++ = '\n';
            designated = Iso2022JpSet::Ascii;
            shiftedOut = false;
            ++i;
            continue;
        }
        if (byte == kEsc) {
            const Iso2022JpEscape escape = ReadIso2022JpEscape(in.substr(i));
            if (escape.length == 0) {
                // No sequence we know: the ESC is one invalid byte, and what
                // follows it is read in the set in force, as a browser does.
                *o++ = kInvalidEucJpByte;
                ++i;
                continue;
            }
            if (escape.designates) {
                designated = escape.set;
                shiftedOut = false;
            }
            i += escape.length;
            continue;
        }
        if (byte == kShiftOut || byte == kShiftIn) {
            shiftedOut = byte == kShiftOut;
            ++i;
            continue;
        }
        if (byte >= 0x80) {
            *o++ = kInvalidEucJpByte;
            ++i;
            continue;
        }
        if (byte <= 0x20) {  // control bytes and the space read the same in every set
            *o++ = static_cast<char>(byte);
            ++i;
            continue;
        }
        const Iso2022JpSet set = shiftedOut ? Iso2022JpSet::Kana : designated;
        switch (set) {
            case Iso2022JpSet::Ascii:
                *o++ = static_cast<char>(byte);
                ++i;
                break;
            case Iso2022JpSet::Kana:
                if (byte <= 0x5F) {
                    *o++ = kKanaPrefix;
                    *o++ = static_cast<char>(byte | 0x80);
                } else {
                    *o++ = kInvalidEucJpByte;
                }
                ++i;
                break;
            case Iso2022JpSet::JisX0208:
            case Iso2022JpSet::JisX0212: {
                const bool pair = IsGraphic(byte) && i + 1 < in.size() &&
                                  IsGraphic(static_cast<unsigned char>(in[i + 1]));
                if (!pair) {
                    *o++ = kInvalidEucJpByte;
                    ++i;
                    break;
                }
                if (set == Iso2022JpSet::JisX0212) *o++ = kJisX0212Prefix;
                *o++ = static_cast<char>(byte | 0x80);
                *o++ = static_cast<char>(static_cast<unsigned char>(in[i + 1]) | 0x80);
                i += 2;
                break;
            }
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
}

std::string Iso2022JpToEucJp(std::string_view in) {
    std::string out;
    Iso2022JpToEucJp(in, out);
    return out;
}
