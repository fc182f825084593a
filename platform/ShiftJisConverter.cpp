/*
 * Decodes the whole text into code points, then feeds them one by one to a writer for the wanted
 * encoding, so both conversions share one decoding path and one reused buffer.
 */
#include "platform/ShiftJisConverter.h"

#include <algorithm>

#include "text/Cp932Writer.h"
#include "text/TextDecoder.h"
#include "text/Utf8Encoding.h"

// The characters come from the program's own tables, made from the Encoding
// Standard's indexes, on every system alike: both builds write the same bytes.
struct ShiftJisConverter::Impl {
    TextDecoder decoder;
    std::u32string characters;

    template <class Writer>
    void Convert(std::string_view text, SourceEncoding from, Writer& writer) {
        // Emptied first, since the buffer outlives each call.
        characters.clear();
        decoder.Start(from);
        decoder.Decode(text, characters);
        decoder.Finish(characters);
        for (const char32_t c : characters) {
            // A refusal ends the output, but by then the whole text has been decoded, whatever the
            // limit.
            if (!writer.Put(c)) break;
        }
    }
};

ShiftJisConverter::ShiftJisConverter() : impl(new Impl) {}

ShiftJisConverter::~ShiftJisConverter() { delete impl; }

std::string ShiftJisConverter::ToShiftJis(std::string_view text, SourceEncoding from,
                                          std::size_t limit) {
    std::string out;
    // The minimum keeps the default limit, npos, from being reserved.
    out.reserve(std::min(text.size(), limit));
    Cp932Writer writer(out, limit);
    impl->Convert(text, from, writer);
    return out;
}

std::string ShiftJisConverter::ToUtf8(std::string_view text, SourceEncoding from,
                                      std::size_t characterLimit) {
    std::string out;
    // Only a first guess in bytes: with a limit of 10, ten three-byte characters grow it to 30.
    out.reserve(std::min(text.size(), characterLimit));
    Utf8Writer writer(out, characterLimit);
    impl->Convert(text, from, writer);
    return out;
}
