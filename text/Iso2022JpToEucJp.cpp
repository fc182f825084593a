#include "text/Iso2022JpToEucJp.h"

#include <algorithm>

namespace {

constexpr unsigned char kEsc = 0x1B;
constexpr unsigned char kShiftOut = 0x0E;  // SO: half-width kana until SI
constexpr unsigned char kShiftIn = 0x0F;   // SI: back to the designated set
constexpr char kKanaPrefix = static_cast<char>(0x8E);
constexpr char kJisX0212Prefix = static_cast<char>(0x8F);

enum class CharacterSet { Ascii, JisX0208, Kana, JisX0212, Unknown };

bool IsGraphic(unsigned char byte) { return byte >= 0x21 && byte <= 0x7E; }

// The set an escape sequence (the bytes after ESC) designates, if it is one
// of ours. ESC & @ only announces a revision of JIS X 0208; it designates
// nothing and leaves the set as it is, which `announcement` reports.
bool KnownDesignation(std::string_view sequence, CharacterSet& set, bool& announcement) {
    struct Entry {
        const char* bytes;
        CharacterSet set;
    };
    static const Entry kEntries[] = {
        {"(B", CharacterSet::Ascii},     {"(J", CharacterSet::Ascii},
        {"$@", CharacterSet::JisX0208},  {"$B", CharacterSet::JisX0208},
        {"$(@", CharacterSet::JisX0208}, {"$(B", CharacterSet::JisX0208},
        {"(I", CharacterSet::Kana},      {"$(D", CharacterSet::JisX0212},
    };
    announcement = sequence == "&@";
    if (announcement) return true;
    for (const Entry& entry : kEntries) {
        if (sequence == entry.bytes) {
            set = entry.set;
            return true;
        }
    }
    return false;
}

// Length of the escape sequence after the ESC at `at` (intermediate bytes
// 0x20-0x2F, then one final byte 0x30-0x7E), or 0 when it is cut or malformed.
size_t EscapeLength(std::string_view in, size_t at) {
    size_t end = at + 1;
    while (end < in.size() && in[end] >= 0x20 && in[end] <= 0x2F) ++end;
    if (end == at + 1 || end >= in.size()) return 0;
    const unsigned char last = static_cast<unsigned char>(in[end]);
    if (last < 0x30 || last > 0x7E) return 0;
    return end - at;
}

}  // namespace

void Iso2022JpToEucJp(std::string_view in, std::string& out) {
    // No input byte gives more than two output bytes (a kana), so the result
    // is written straight into a buffer of twice the input's size, which is
    // cut to length at the end: a byte-by-byte append costs more than the
    // translation itself, and pages run through here line by line.
    out.resize(in.size() * 2);
    char* o = &out[0];
    CharacterSet designated = CharacterSet::Ascii;
    bool shiftedOut = false;
    size_t i = 0;
    while (i < in.size()) {
        const unsigned char byte = static_cast<unsigned char>(in[i]);
        if (byte == '\n') {
            *o++ = '\n';
            designated = CharacterSet::Ascii;
            shiftedOut = false;
            ++i;
            continue;
        }
        if (byte == kEsc) {
            const size_t length = EscapeLength(in, i);
            CharacterSet set = designated;
            bool announcement = false;
            if (length == 0) {
                *o++ = kInvalidEucJpByte;  // a lone ESC; what follows is read as it stands
                ++i;
            } else if (KnownDesignation(in.substr(i + 1, length), set, announcement)) {
                if (!announcement) {
                    designated = set;
                    shiftedOut = false;
                }
                i += 1 + length;
            } else {
                // A set we do not know: its text cannot be read, so none of it
                // may pass for ASCII.
                o = std::fill_n(o, 1 + length, kInvalidEucJpByte);
                designated = CharacterSet::Unknown;
                shiftedOut = false;
                i += 1 + length;
            }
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
        const CharacterSet set = shiftedOut ? CharacterSet::Kana : designated;
        switch (set) {
            case CharacterSet::Ascii:
                *o++ = static_cast<char>(byte);
                ++i;
                break;
            case CharacterSet::Kana:
                if (byte <= 0x5F) {
                    *o++ = kKanaPrefix;
                    *o++ = static_cast<char>(byte | 0x80);
                } else {
                    *o++ = kInvalidEucJpByte;
                }
                ++i;
                break;
            case CharacterSet::JisX0208:
            case CharacterSet::JisX0212: {
                const bool pair = IsGraphic(byte) && i + 1 < in.size() &&
                                  IsGraphic(static_cast<unsigned char>(in[i + 1]));
                if (!pair) {
                    *o++ = kInvalidEucJpByte;
                    ++i;
                    break;
                }
                if (set == CharacterSet::JisX0212) *o++ = kJisX0212Prefix;
                *o++ = static_cast<char>(byte | 0x80);
                *o++ = static_cast<char>(static_cast<unsigned char>(in[i + 1]) | 0x80);
                i += 2;
                break;
            }
            case CharacterSet::Unknown:
                *o++ = kInvalidEucJpByte;
                ++i;
                break;
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
}

std::string Iso2022JpToEucJp(std::string_view in) {
    std::string out;
    Iso2022JpToEucJp(in, out);
    return out;
}
