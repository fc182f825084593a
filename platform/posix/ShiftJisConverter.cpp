// The conversions come from the program's own tables, made from the C
// library's iconv: loading its conversion modules costs a small run more
// than its whole walk.
#include "platform/ShiftJisConverterSteps.h"
#include "text/JapaneseDecoding.h"

template <class Writer>
void ReadCharacters(std::string_view text, SourceEncoding from, Writer& writer) {
    switch (from) {
        case SourceEncoding::EucJp:
        case SourceEncoding::Iso2022Jp:  // translated to EUC-JP before it comes here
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
template void ReadCharacters(std::string_view, SourceEncoding, Cp932Writer&);
template void ReadCharacters(std::string_view, SourceEncoding, Utf8Writer&);

// A character's CP932 bytes when they read back as the same character.
// So U+FF5E keeps 0x8160, while U+301C, which the encoder also turns into
// 0x8160, and U+00A5, which it turns into 0x5C, get none and are written
// as references.
std::uint16_t SystemCp932BytesOf(char16_t c) {
    const std::uint16_t bytes = JapaneseDecoding::Cp932BytesOf(c);
    return bytes == kNotACharacter ? kNoCp932Bytes : bytes;
}
