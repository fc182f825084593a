// What converting does the same way on every system: the writers, the one
// table of CP932 bytes and ISO-2022-JP read as EUC-JP. Reading the
// characters and finding their CP932 bytes are the system's, in posix/ and
// windows/.
#include "platform/ShiftJisConverter.h"

#include <algorithm>
#include <string>

#include "platform/ShiftJisConverterSteps.h"
#include "text/Iso2022JpToEucJp.h"

namespace {

// The system's answer to what CP932 bytes a character has.
class SystemCp932Source final : public Cp932Source {
  public:
    std::uint16_t Cp932BytesOf(char16_t c) override { return SystemCp932BytesOf(c); }
};

// The one table of the program, filled as characters are met; its source
// keeps no state, so every converter shares it.
Cp932Table& SharedCp932Table() {
    static Cp932Table table;
    return table;
}
SystemCp932Source& SharedCp932Source() {
    static SystemCp932Source source;
    return source;
}

}  // namespace

struct ShiftJisConverter::Impl {
    std::string eucJpText;  // ISO-2022-JP input translated to EUC-JP

    // Reads `text` in `from` and hands each character to `writer` (a
    // Cp932Writer or a Utf8Writer) until it is full.
    template <class Writer>
    void Convert(std::string_view text, SourceEncoding from, Writer& writer) {
        if (from != SourceEncoding::Iso2022Jp) {
            ReadCharacters(text, from, writer);
            return;
        }
        Iso2022JpToEucJp(text, eucJpText);
        ReadCharacters(eucJpText, SourceEncoding::EucJp, writer);
    }
};

ShiftJisConverter::ShiftJisConverter() : impl(new Impl) {}

ShiftJisConverter::~ShiftJisConverter() { delete impl; }

std::string ShiftJisConverter::ToShiftJis(std::string_view text, SourceEncoding from,
                                          std::size_t limit) {
    std::string out;
    out.reserve(std::min(text.size(), limit));
    Cp932Writer writer(out, limit, SharedCp932Table(), SharedCp932Source());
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
