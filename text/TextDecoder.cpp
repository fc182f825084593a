/*
 * Turns bytes in one of many encodings into code points or UTF-8, piece by piece, with the
 * half-read character kept in the decoder's fields between calls. Start sets the encoding and
 * clears that state, Decode or DecodeToUtf8 takes each piece, and Finish or FinishToUtf8 reports a
 * character cut off at the end. Runs that need no state are copied in bulk; other bytes go through
 * Feed to Handle, whose Step says what to emit and which bytes to read again. Malformed input
 * becomes U+FFFD and decoding goes on.
 */
#include "text/TextDecoder.h"

#include <algorithm>
#include <type_traits>

#include "text/EncodingTables.h"
#include "text/Utf8Encoding.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool InRange(int byte, int low, int high) { return byte >= low && byte <= high; }
bool IsAscii(int byte) { return byte >= 0 && byte < 0x80; }

// A hole in a table becomes 0, which the callers take as no character; no lookup through here can
// yield U+0000.
char32_t Bmp(char16_t entry) { return entry == kNoIndexEntry ? 0 : entry; }

// The index gb18030 ranges code point of `pointer`, or 0 for none.
char32_t Gb18030RangesCodePoint(std::uint32_t pointer) {
    // Pointers outside the two stretches 0 to 39419 and 189000 to 1237575 stand for nothing;
    // without this test the arithmetic below would run on past the end of a range.
    if ((pointer > 39419 && pointer < 189000) || pointer > 1237575) return 0;
    if (pointer == 7457) return 0xE7C7;
    const std::uint32_t* end = kGb18030RangePointers + kGb18030RangeCount;
    const std::uint32_t* after = std::upper_bound(kGb18030RangePointers, end, pointer);
    // upper_bound finds the first range that starts beyond the pointer, so the one before it holds
    // the pointer. The first range must start at 0, or a small pointer would step before the
    // table. For a range that starts at pointer 100, pointer 105 gives its first code point plus
    // 5.
    const std::size_t at = static_cast<std::size_t>(after - kGb18030RangePointers) - 1;
    return kGb18030RangeCodePoints[at] + (pointer - kGb18030RangePointers[at]);
}

}  // namespace

void TextDecoder::Start(TextEncoding textEncoding) {
    encoding = textEncoding;
    lead = second = third = 0;
    codePoint = 0;
    needed = seen = 0;
    lower = 0x80;
    upper = 0xBF;
    jis0212 = false;
    // Empty is -1 and not 0 here, since 0x00 is an ordinary first byte of a UTF-16 unit.
    leadByte = -1;
    leadSurrogate = 0;
    jisState = jisOutputState = JisState::Ascii;
    jisOutput = false;
    replacementGiven = false;
}

void TextDecoder::Emit(const Step& step, std::u32string& out) {
    if (step.error) out += kReplacement;
    if (step.nul) out += U'\0';
    if (step.first != 0) out += step.first;
    if (step.second != 0) out += step.second;
}

void TextDecoder::Feed(unsigned char byte, std::u32string& out) {
    // Restored bytes go before the rest: a small stack, top last.
    unsigned char pending[8];
    int count = 0;
    pending[count++] = byte;
    while (count > 0) {
        // A byte can be handled more than once, but the loop ends: a branch that restores bytes
        // also drops the half-read sequence, so they are read from a fresh start.
        const Step step = Handle(pending[--count]);
        Emit(step, out);
        for (int i = step.restoredCount - 1; i >= 0; --i) pending[count++] = step.restored[i];
    }
}

void TextDecoder::Decode(std::string_view piece, std::u32string& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t size = piece.size();
    // Excluded are encodings where a byte below 0x80 may be half a unit (UTF-16), depends on the
    // escape before it (ISO-2022-JP) or is swallowed (Replacement).
    const bool asciiPassesThrough =
        encoding != TextEncoding::Utf16Be && encoding != TextEncoding::Utf16Le &&
        encoding != TextEncoding::Iso2022Jp && encoding != TextEncoding::Replacement;
    for (std::size_t at = 0; at < size;) {
        if (encoding == TextEncoding::Iso2022Jp) {
            const std::size_t end = DecodeIso2022JpRun(bytes + at, size - at, out);
            if (end > 0) {
                at += end;
                continue;
            }
        }
        // ASCII between characters stands for itself in most encodings.
        if (asciiPassesThrough && bytes[at] < 0x80 && lead == 0 && needed == 0) {
            // With a character half read, a byte below 0x80 can be its trail (0x83 0x5C in
            // Shift_JIS), so such bytes must go through Feed; `needed` tells this for UTF-8,
            // `lead` for the multi-byte encodings.
            std::size_t end = at;
            while (end < size && bytes[end] < 0x80) ++end;
            out.append(bytes + at, bytes + end);
            at = end;
            continue;
        }
        Feed(bytes[at++], out);
    }
}

namespace {

void Append(std::u32string& out, const unsigned char* begin, const unsigned char* end) {
    out.append(begin, end);
}
void Append(std::u32string& out, char32_t c) { out += c; }
// Bytes copied as they are form UTF-8 only while they are below 0x80, which holds for the runs
// passed here.
void Append(std::string& out, const unsigned char* begin, const unsigned char* end) {
    out.append(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace

// ISO-2022-JP's runs of text without an escape: ASCII, or pairs of JIS X
// 0208, read a run at a time; the bytes taken (0 where none can be).
template <class Out>
std::size_t TextDecoder::DecodeIso2022JpRun(const unsigned char* bytes, std::size_t size,
                                            Out& out) {
    std::size_t at = 0;
    // The Roman state has no run of its own, since 0x5C and 0x7E mean other characters there;
    // Handle deals with it byte by byte.
    if (jisState == JisState::Ascii) {
        while (at < size && bytes[at] < 0x80 && bytes[at] != 0x1B && bytes[at] != 0x0E &&
               bytes[at] != 0x0F)
            ++at;
        Append(out, bytes, bytes + at);
    } else if (jisState == JisState::LeadByte) {
        std::size_t end = 0;
        // Whole pairs only: of 0x24 0x22 0x24 this takes two bytes, and the last 0x24 goes through
        // Feed to wait in `lead` for the next piece.
        while (end + 1 < size && InRange(bytes[end], 0x21, 0x7E) &&
               InRange(bytes[end + 1], 0x21, 0x7E))
            end += 2;
        if constexpr (std::is_same_v<Out, std::string>) {
            // At most three bytes of UTF-8 a pair: written in place.
            const std::size_t start = out.size();
            // Room for the worst case, cut back below: ten pairs get 30 bytes, and if one of them
            // makes a two-byte character, 29 remain.
            out.resize(start + end / 2 * 3);
            char* write = out.data() + start;
            for (; at < end; at += 2) {
                char32_t c = Bmp(kJis0208Index[(bytes[at] - 0x21) * 94 + bytes[at + 1] - 0x21]);
                if (c == 0) c = kReplacement;
                // There is no one-byte form here, so the table must hold no character below 0x80.
                if (c < 0x800) {
                    *write++ = static_cast<char>(0xC0 | c >> 6);
                } else {
                    *write++ = static_cast<char>(0xE0 | c >> 12);
                    *write++ = static_cast<char>(0x80 | (c >> 6 & 0x3F));
                }
                *write++ = static_cast<char>(0x80 | (c & 0x3F));
            }
            out.resize(static_cast<std::size_t>(write - out.data()));
        } else {
            for (; at < end; at += 2) {
                const char32_t c =
                    Bmp(kJis0208Index[(bytes[at] - 0x21) * 94 + bytes[at + 1] - 0x21]);
                Append(out, c == 0 ? kReplacement : c);
            }
        }
    }
    // Text has come since the last escape, so the next escape is no error; Handle clears the flag
    // in the same way for the bytes it takes.
    if (at > 0) jisOutput = false;
    return at;
}

void TextDecoder::DecodeToUtf8(std::string_view piece, std::string& out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t size = piece.size();
    const bool asciiPassesThrough =
        encoding != TextEncoding::Utf16Be && encoding != TextEncoding::Utf16Le &&
        encoding != TextEncoding::Iso2022Jp && encoding != TextEncoding::Replacement;
    for (std::size_t at = 0; at < size;) {
        if (encoding == TextEncoding::Iso2022Jp) {
            const std::size_t end = DecodeIso2022JpRun(bytes + at, size - at, out);
            if (end > 0) {
                at += end;
                continue;
            }
        }
        if (asciiPassesThrough && bytes[at] < 0x80 && lead == 0 && needed == 0) {
            std::size_t end = at;
            while (end < size && bytes[end] < 0x80) ++end;
            Append(out, bytes + at, bytes + end);
            at = end;
            continue;
        }
        scratch.clear();
        Feed(bytes[at++], scratch);
        for (const char32_t c : scratch) AppendUtf8(out, c);
    }
}

void TextDecoder::FinishToUtf8(std::string& out) {
    scratch.clear();
    Finish(scratch);
    for (const char32_t c : scratch) AppendUtf8(out, c);
}

// The end is handled again after bytes were restored. ISO-2022-JP text that ends in 0x1B 0x24 in
// the ASCII state gives U+FFFD and restores 0x24, which Feed turns into "$"; the second kEnd finds
// nothing left and the loop stops.
void TextDecoder::Finish(std::u32string& out) {
    for (;;) {
        const Step step = Handle(kEnd);
        Emit(step, out);
        if (step.restoredCount == 0) break;
        for (int i = 0; i < step.restoredCount; ++i) Feed(step.restored[i], out);
    }
}

// One byte of the text, or kEnd, through the decoder of the encoding: the
// standard's handlers step by step.
TextDecoder::Step TextDecoder::Handle(int byte) {
    Step step;
    const auto character = [&step](char32_t c) {
        // In a Step, 0 in `first` means no character, so a real U+0000 travels in its own flag.
        if (c == 0) {
            step.nul = true;
        } else {
            step.first = c;
        }
        return step;
    };
    const auto error = [&step]() {
        step.error = true;
        return step;
    };
    const auto restore = [&step](int restoredByte) {
        step.restored[step.restoredCount++] = static_cast<unsigned char>(restoredByte);
    };
    if (IsSingleByte(encoding)) {
        if (byte == kEnd) return step;
        if (IsAscii(byte)) return character(static_cast<char32_t>(byte));
        // The enumerator's value picks the table, so the single-byte encodings must be numbered in
        // the order of kSingleByteIndexes; each table begins at byte 0x80.
        const char32_t c = Bmp(kSingleByteIndexes[static_cast<int>(encoding)][byte - 0x80]);
        return c == 0 ? error() : character(c);
    }
    switch (encoding) {
        case TextEncoding::Utf8: {
            if (byte == kEnd) {
                if (needed == 0) return step;
                needed = seen = 0;
                lower = 0x80;
                upper = 0xBF;
                return error();
            }
            if (needed == 0) {
                if (byte < 0x80) return character(static_cast<char32_t>(byte));
                if (InRange(byte, 0xC2, 0xDF)) {
                    needed = 1;
                    codePoint = static_cast<char32_t>(byte & 0x1F);
                } else if (InRange(byte, 0xE0, 0xEF)) {
                    // The narrowed span for the second byte shuts out overlong forms (0xE0, 0xF0),
                    // surrogates (0xED) and numbers above U+10FFFF (0xF4).
                    if (byte == 0xE0) lower = 0xA0;
                    if (byte == 0xED) upper = 0x9F;
                    needed = 2;
                    codePoint = static_cast<char32_t>(byte & 0xF);
                } else if (InRange(byte, 0xF0, 0xF4)) {
                    if (byte == 0xF0) lower = 0x90;
                    if (byte == 0xF4) upper = 0x8F;
                    needed = 3;
                    codePoint = static_cast<char32_t>(byte & 0x7);
                } else {
                    return error();
                }
                return step;
            }
            // The offending byte is read again, as it may begin a character: 0xE3 0x41 gives
            // U+FFFD and "A". For 0xE0 0x80 the second byte fails again on its own, so there are
            // two U+FFFD.
            if (!InRange(byte, static_cast<int>(lower), static_cast<int>(upper))) {
                codePoint = 0;
                needed = seen = 0;
                lower = 0x80;
                upper = 0xBF;
                restore(byte);
                return error();
            }
            lower = 0x80;
            upper = 0xBF;
            // 0xE3 0x81 0x82 goes 0x3, 0xC1, 0x3042: six more bits a byte until `seen` reaches
            // `needed`.
            codePoint = codePoint << 6 | static_cast<char32_t>(byte & 0x3F);
            if (++seen != needed) return step;
            const char32_t c = codePoint;
            codePoint = 0;
            needed = seen = 0;
            return character(c);
        }
        case TextEncoding::Utf16Be:
        case TextEncoding::Utf16Le: {
            if (byte == kEnd) {
                if (leadByte < 0 && leadSurrogate == 0) return step;
                leadByte = -1;
                leadSurrogate = 0;
                return error();
            }
            if (leadByte < 0) {
                leadByte = byte;
                return step;
            }
            const bool bigEndian = encoding == TextEncoding::Utf16Be;
            const char32_t unit =
                static_cast<char32_t>(bigEndian ? (leadByte << 8) + byte : (byte << 8) + leadByte);
            leadByte = -1;
            if (leadSurrogate != 0) {
                const char32_t leading = leadSurrogate;
                leadSurrogate = 0;
                // 0xD83D and 0xDE00 make 0x10000 + (0x3D << 10) + 0x200, which is U+1F600.
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return character(0x10000 + ((leading - 0xD800) << 10) + (unit - 0xDC00));
                // The waiting surrogate is lone. This unit's bytes go back in the order they came,
                // to be read as a unit by itself, so 0xD83D 0x0041 gives U+FFFD and "A".
                const int byte1 = static_cast<int>(unit >> 8),
                          byte2 = static_cast<int>(unit & 0xFF);
                restore(bigEndian ? byte1 : byte2);
                restore(bigEndian ? byte2 : byte1);
                return error();
            }
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                leadSurrogate = unit;
                return step;
            }
            if (unit >= 0xDC00 && unit <= 0xDFFF) return error();
            return character(unit);
        }
        case TextEncoding::ShiftJis: {
            if (byte == kEnd) {
                if (lead == 0) return step;
                lead = 0;
                return error();
            }
            if (lead != 0) {
                const int leading = static_cast<int>(lead);
                lead = 0;
                // Trail bytes skip 0x7F and lead bytes skip 0xA0 to 0xDF; the offsets close both
                // gaps, so 188 trails a lead number without holes. 0x88 0x9F gives 7 * 188 + 0x9F
                // - 0x41 = 1410.
                const int offset = byte < 0x7F ? 0x40 : 0x41;
                const int leadOffset = leading < 0xA0 ? 0x81 : 0xC1;
                if (InRange(byte, 0x40, 0x7E) || InRange(byte, 0x80, 0xFC)) {
                    const int pointer = (leading - leadOffset) * 188 + byte - offset;
                    // Lead bytes 0xF0 to 0xF9 bypass the table: their 1880 pointers run straight
                    // through the private use area, U+E000 to U+E757.
                    if (InRange(pointer, 8836, 10715))
                        return character(static_cast<char32_t>(0xE000 - 8836 + pointer));
                    const char32_t c = static_cast<std::size_t>(pointer) < kJis0208Size
                                           ? Bmp(kJis0208Index[pointer])
                                           : 0;
                    if (c != 0) return character(c);
                }
                // An ASCII byte after a bad lead is read again, so that a broken character cannot
                // swallow markup: 0x81 0x3C gives U+FFFD and "<". A byte of 0x80 or more is
                // dropped with the lead. The other double-byte encodings below do the same.
                if (IsAscii(byte)) restore(byte);
                return error();
            }
            if (IsAscii(byte) || byte == 0x80) return character(static_cast<char32_t>(byte));
            if (InRange(byte, 0xA1, 0xDF))
                return character(static_cast<char32_t>(0xFF61 - 0xA1 + byte));
            if (InRange(byte, 0x81, 0x9F) || InRange(byte, 0xE0, 0xFC)) {
                lead = static_cast<unsigned>(byte);
                return step;
            }
            return error();
        }
        case TextEncoding::EucJp: {
            if (byte == kEnd) {
                if (lead == 0) return step;
                lead = 0;
                return error();
            }
            if (lead == 0x8E && InRange(byte, 0xA1, 0xDF)) {
                lead = 0;
                return character(static_cast<char32_t>(0xFF61 - 0xA1 + byte));
            }
            // The three-byte form: the second byte takes the place of 0x8F in `lead`, and jis0212
            // remembers which table the pair is for.
            if (lead == 0x8F && InRange(byte, 0xA1, 0xFE)) {
                jis0212 = true;
                lead = static_cast<unsigned>(byte);
                return step;
            }
            if (lead != 0) {
                const int leading = static_cast<int>(lead);
                lead = 0;
                char32_t c = 0;
                // A `lead` of 0x8E or 0x8F gets here when its second byte did not fit, and fails
                // this test.
                if (InRange(leading, 0xA1, 0xFE) && InRange(byte, 0xA1, 0xFE)) {
                    const int pointer = (leading - 0xA1) * 94 + byte - 0xA1;
                    c = Bmp(jis0212 ? kJis0212Index[pointer] : kJis0208Index[pointer]);
                }
                // Cleared whether or not the pair was found, or the next two-byte character would
                // be looked up in the wrong table.
                jis0212 = false;
                if (c != 0) return character(c);
                if (IsAscii(byte)) restore(byte);
                return error();
            }
            if (IsAscii(byte)) return character(static_cast<char32_t>(byte));
            if (byte == 0x8E || byte == 0x8F || InRange(byte, 0xA1, 0xFE)) {
                lead = static_cast<unsigned>(byte);
                return step;
            }
            return error();
        }
        case TextEncoding::Iso2022Jp:
            return HandleIso2022Jp(byte);
        case TextEncoding::EucKr: {
            if (byte == kEnd) {
                if (lead == 0) return step;
                lead = 0;
                return error();
            }
            if (lead != 0) {
                const int leading = static_cast<int>(lead);
                lead = 0;
                if (InRange(byte, 0x41, 0xFE)) {
                    const char32_t c = Bmp(kEucKrIndex[(leading - 0x81) * 190 + byte - 0x41]);
                    if (c != 0) return character(c);
                }
                if (IsAscii(byte)) restore(byte);
                return error();
            }
            if (IsAscii(byte)) return character(static_cast<char32_t>(byte));
            if (InRange(byte, 0x81, 0xFE)) {
                lead = static_cast<unsigned>(byte);
                return step;
            }
            return error();
        }
        case TextEncoding::Big5: {
            if (byte == kEnd) {
                if (lead == 0) return step;
                lead = 0;
                return error();
            }
            if (lead != 0) {
                const int leading = static_cast<int>(lead);
                lead = 0;
                // The offsets join the trail spans 0x40 to 0x7E (63 bytes) and 0xA1 to 0xFE (94)
                // into 157 places: 0xA1 - 0x62 is 63.
                const int offset = byte < 0x7F ? 0x40 : 0x62;
                if (InRange(byte, 0x40, 0x7E) || InRange(byte, 0xA1, 0xFE)) {
                    const int pointer = (leading - 0x81) * 157 + byte - offset;
                    // Four pointers stand for a letter and a combining mark, which one table entry
                    // cannot hold: 0x88 0x62 gives 7 * 157 + 34 = 1133. Emit puts `second` after
                    // `first`.
                    switch (pointer) {
                        case 1133:
                            step.second = 0x0304;
                            return character(0x00CA);
                        case 1135:
                            step.second = 0x030C;
                            return character(0x00CA);
                        case 1164:
                            step.second = 0x0304;
                            return character(0x00EA);
                        case 1166:
                            step.second = 0x030C;
                            return character(0x00EA);
                    }
                    // This table marks a hole with 0 itself, so Bmp is not needed.
                    const char32_t c = kBig5Index[pointer];
                    if (c != 0) return character(c);
                }
                if (IsAscii(byte)) restore(byte);
                return error();
            }
            if (IsAscii(byte)) return character(static_cast<char32_t>(byte));
            if (InRange(byte, 0x81, 0xFE)) {
                lead = static_cast<unsigned>(byte);
                return step;
            }
            return error();
        }
        case TextEncoding::Gbk:
        case TextEncoding::Gb18030: {
            // `lead`, `second`, `third`: the standard's gb18030 first, second and third.
            if (byte == kEnd) {
                if (lead == 0 && second == 0 && third == 0) return step;
                lead = second = third = 0;
                return error();
            }
            if (third != 0) {
                if (!InRange(byte, 0x30, 0x39)) {
                    // `lead` alone is given up; the rest is read again in order. 0x81 0x30 0x81
                    // 0x41 gives U+FFFD, then "0", then 0x81 0x41 as a pair.
                    restore(static_cast<int>(second));
                    restore(static_cast<int>(third));
                    restore(byte);
                    lead = second = third = 0;
                    return error();
                }
                // A mixed-radix number of 10, 126 and 10 places below the lead: 0x90 0x30 0x81
                // 0x30 gives 15 * 12600 = 189000, the start of the second stretch in
                // Gb18030RangesCodePoint.
                const std::uint32_t pointer = (lead - 0x81) * (10 * 126 * 10) +
                                              (second - 0x30) * (10 * 126) + (third - 0x81) * 10 +
                                              static_cast<unsigned>(byte) - 0x30;
                lead = second = third = 0;
                const char32_t c = Gb18030RangesCodePoint(pointer);
                return c == 0 ? error() : character(c);
            }
            if (second != 0) {
                if (InRange(byte, 0x81, 0xFE)) {
                    third = static_cast<unsigned>(byte);
                    return step;
                }
                restore(static_cast<int>(second));
                restore(byte);
                lead = second = 0;
                return error();
            }
            if (lead != 0) {
                // A digit opens the four-byte form; trails of the two-byte form start at 0x40, so
                // the two cannot be confused.
                if (InRange(byte, 0x30, 0x39)) {
                    second = static_cast<unsigned>(byte);
                    return step;
                }
                const int leading = static_cast<int>(lead);
                lead = 0;
                const int offset = byte < 0x7F ? 0x40 : 0x41;
                if (InRange(byte, 0x40, 0x7E) || InRange(byte, 0x80, 0xFE)) {
                    const char32_t c = Bmp(kGb18030Index[(leading - 0x81) * 190 + byte - offset]);
                    if (c != 0) return character(c);
                }
                if (IsAscii(byte)) restore(byte);
                return error();
            }
            if (IsAscii(byte)) return character(static_cast<char32_t>(byte));
            if (byte == 0x80) return character(0x20AC);
            if (InRange(byte, 0x81, 0xFE)) {
                lead = static_cast<unsigned>(byte);
                return step;
            }
            return error();
        }
        // The whole text comes to one U+FFFD, and an empty text to none.
        case TextEncoding::Replacement:
            if (byte == kEnd || replacementGiven) return step;
            replacementGiven = true;
            return error();
        case TextEncoding::XUserDefined:
            if (byte == kEnd) return step;
            if (IsAscii(byte)) return character(static_cast<char32_t>(byte));
            // 0x80 to 0xFF become U+F780 to U+F7FF.
            return character(static_cast<char32_t>(0xF780 + byte - 0x80));
        default:
            break;
    }
    return step;
}

// jisState is what the next byte is read as; jisOutputState is the character set last chosen by an
// escape, to which a failed escape returns. jisOutput is set by an escape and cleared by text or
// an error, so that two escapes with nothing between them can be told.
TextDecoder::Step TextDecoder::HandleIso2022Jp(int byte) {
    Step step;
    const auto character = [&step](char32_t c) {
        if (c == 0) {
            step.nul = true;
        } else {
            step.first = c;
        }
        return step;
    };
    const auto error = [&step]() {
        step.error = true;
        return step;
    };
    switch (jisState) {
        case JisState::Ascii:
        case JisState::Roman:
            if (byte == 0x1B) {
                jisState = JisState::EscapeStart;
                return step;
            }
            if (byte == kEnd) return step;
            if (IsAscii(byte) && byte != 0x0E && byte != 0x0F) {
                jisOutput = false;
                if (jisState == JisState::Roman && byte == 0x5C) return character(0x00A5);
                if (jisState == JisState::Roman && byte == 0x7E) return character(0x203E);
                return character(static_cast<char32_t>(byte));
            }
            jisOutput = false;
            return error();
        case JisState::Katakana:
            if (byte == 0x1B) {
                jisState = JisState::EscapeStart;
                return step;
            }
            if (byte == kEnd) return step;
            jisOutput = false;
            if (InRange(byte, 0x21, 0x5F))
                return character(static_cast<char32_t>(0xFF61 - 0x21 + byte));
            return error();
        case JisState::LeadByte:
            if (byte == 0x1B) {
                jisState = JisState::EscapeStart;
                return step;
            }
            if (byte == kEnd) return step;
            jisOutput = false;
            if (InRange(byte, 0x21, 0x7E)) {
                lead = static_cast<unsigned>(byte);
                jisState = JisState::TrailByte;
                return step;
            }
            return error();
        case JisState::TrailByte:
            if (byte == 0x1B) {
                // The half pair is an error, yet the escape counts: 0x1B is taken here and not
                // restored.
                jisState = JisState::EscapeStart;
                return error();
            }
            jisState = JisState::LeadByte;
            if (InRange(byte, 0x21, 0x7E)) {
                const char32_t c = Bmp(kJis0208Index[(lead - 0x21) * 94 + byte - 0x21]);
                return c == 0 ? error() : character(c);
            }
            return error();
        case JisState::EscapeStart:
            if (byte == 0x24 || byte == 0x28) {
                // `lead` is borrowed to hold the escape's second byte until the third arrives.
                lead = static_cast<unsigned>(byte);
                jisState = JisState::Escape;
                return step;
            }
            // 0x1B is lost as the error, but the byte after it is read again as text; at the end
            // of the text there is none to restore.
            if (byte != kEnd)
                step.restored[step.restoredCount++] = static_cast<unsigned char>(byte);
            jisOutput = false;
            jisState = jisOutputState;
            return error();
        case JisState::Escape: {
            const unsigned leading = lead;
            lead = 0;
            bool designated = true;
            JisState state = JisState::Ascii;
            if (leading == 0x28 && byte == 0x42) {
                state = JisState::Ascii;
            } else if (leading == 0x28 && byte == 0x4A) {
                state = JisState::Roman;
            } else if (leading == 0x28 && byte == 0x49) {
                state = JisState::Katakana;
            } else if (leading == 0x24 && (byte == 0x40 || byte == 0x42)) {
                state = JisState::LeadByte;
            } else {
                designated = false;
            }
            if (designated) {
                jisState = jisOutputState = state;
                // The old flag decides, and must be read before it is set: 0x1B 0x28 0x42 followed
                // at once by 0x1B 0x24 0x42 gives U+FFFD for the second escape, which still takes
                // effect.
                const bool output = jisOutput;
                jisOutput = true;
                return output ? error() : step;
            }
            // An unknown escape shows its bytes as text: 0x1B 0x28 0x58 in the ASCII state gives
            // U+FFFD, "(" and "X".
            step.restored[step.restoredCount++] = static_cast<unsigned char>(leading);
            if (byte != kEnd)
                step.restored[step.restoredCount++] = static_cast<unsigned char>(byte);
            jisOutput = false;
            jisState = jisOutputState;
            return error();
        }
    }
    return step;
}
