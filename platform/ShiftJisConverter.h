#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Encodings that text can be converted from.
enum class SourceEncoding {
    ShiftJis,   ///< CP932
    EucJp,      ///< EUC-JP-MS
    Iso2022Jp,  ///< ISO-2022-JP with JIS X 0201 kana
    Utf8,
};

/// Converts text into Shift_JIS (CP932). Each character becomes its CP932
/// bytes when those bytes read back as the same character, otherwise a
/// numeric reference "&#xHHHH;"; an input byte that starts no valid sequence
/// becomes "&#xFFFD;" and decoding goes on with the next byte.
/// Keeps its conversion handles open between calls (opening them per call is
/// expensive); no conversion state carries from one call to the next.
/// Not thread-safe: use one object per thread.
class ShiftJisConverter {
public:
    ShiftJisConverter();
    ~ShiftJisConverter();
    ShiftJisConverter(const ShiftJisConverter&) = delete;
    ShiftJisConverter& operator=(const ShiftJisConverter&) = delete;

    /// Selects the input of the next NkfConvertSafe by an option text:
    /// "-Ssx" Shift_JIS, "-Esx" EUC-JP, "-Jsx" ISO-2022-JP, "-W8sx" UTF-8;
    /// any other text selects Shift_JIS. Returns 0.
    int SetNkfOption(const char* option);

    /// Converts `inLength` bytes of `in` into `out`: at most `outSize` - 1
    /// bytes of Shift_JIS followed by a zero byte, never cutting a character
    /// or a numeric reference. `*written` receives the bytes written before
    /// the zero byte. Returns 0.
    int NkfConvertSafe(char* out, uint32_t outSize, uint32_t* written, const char* in,
                       uint32_t inLength);

    /// Converts the whole text, with no length limit.
    std::string ToShiftJis(std::string_view text, SourceEncoding from);

private:
    struct Impl;
    Impl* impl;
    SourceEncoding optionEncoding = SourceEncoding::ShiftJis;
};
