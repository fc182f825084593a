#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/PageCharset.h"
#include "text/TextEncoding.h"

/// Encodings that text can be converted from: every one a page can be in.
using SourceEncoding = TextEncoding;

/// Converts text into Shift_JIS (CP932), or into UTF-8 for a UTF-8 page, the same on every
/// system. The text is read as the Encoding Standard's decoder of its encoding reads it (an
/// error, a byte or sequence that is no character, becomes U+FFFD). In Shift_JIS each character
/// becomes its bytes when they read back as the same character, otherwise a numeric reference
/// "&#xHHHH;" (see Cp932Writer for the C1 controls); in UTF-8 every character is itself. No
/// conversion state carries from one call to the next. Not thread-safe: use one object per thread.
class ShiftJisConverter {
  public:
    ShiftJisConverter();
    ~ShiftJisConverter();
    ShiftJisConverter(const ShiftJisConverter&) = delete;
    ShiftJisConverter& operator=(const ShiftJisConverter&) = delete;

    /// Converts `text` from `from`: at most `limit` bytes of Shift_JIS,
    /// never cutting a character or a numeric reference.
    std::string ToShiftJis(std::string_view text, SourceEncoding from,
                           std::size_t limit = std::string::npos);

    /// Converts `text` from `from` into UTF-8: at most `characterLimit` characters.
    std::string ToUtf8(std::string_view text, SourceEncoding from,
                       std::size_t characterLimit = std::string::npos);

    /// ToShiftJis or ToUtf8, as `to` says; `limit` counts bytes of Shift_JIS
    /// or characters of UTF-8.
    std::string ToPageText(std::string_view text, SourceEncoding from, PageCharset to,
                           std::size_t limit = std::string::npos) {
        return to == PageCharset::Utf8 ? ToUtf8(text, from, limit) : ToShiftJis(text, from, limit);
    }

  private:
    struct Impl;
    Impl* impl;
};
