#include "platform/ShiftJisConverter.h"

#include <algorithm>

#include "text/Cp932Writer.h"
#include "text/Iso2022JpToEucJp.h"
#include "text/JapaneseDecoding.h"
#include "text/Utf8Encoding.h"

namespace {

// The one table of the program, filled as characters are met.
Cp932Table& SharedCp932Table() {
    static Cp932Table table;
    return table;
}

}  // namespace

// The conversions come from the program's own tables, made from the C
// library's iconv: loading its conversion modules costs a small run more
// than its whole walk.
struct ShiftJisConverter::Impl final : Cp932Source {
    std::string eucJpText;  // ISO-2022-JP input translated to EUC-JP

    // A character's CP932 bytes when they read back as the same character.
    // So U+FF5E keeps 0x8160, while U+301C, which the encoder also turns
    // into 0x8160, and U+00A5, which it turns into 0x5C, get none and are
    // written as references.
    std::uint16_t Cp932BytesOf(char16_t c) override {
        const std::uint16_t bytes = JapaneseDecoding::Cp932BytesOf(c);
        return bytes == kNotACharacter ? kNoCp932Bytes : bytes;
    }

    template <class Writer>
    void Convert(std::string_view text, SourceEncoding from, Writer& writer) {
        switch (from) {
            case SourceEncoding::Iso2022Jp:
                Iso2022JpToEucJp(text, eucJpText);
                JapaneseDecoding::FromEucJp(eucJpText, writer);
                return;
            case SourceEncoding::EucJp:
                JapaneseDecoding::FromEucJp(text, writer);
                return;
            case SourceEncoding::Utf8:
                JapaneseDecoding::FromUtf8(text, writer);
                return;
            case SourceEncoding::ShiftJis:
                break;
        }
        JapaneseDecoding::FromCp932(text, writer);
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
