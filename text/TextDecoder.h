#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/TextEncoding.h"

/// Reads bytes of one encoding as the Encoding Standard's decoders do, a
/// piece at a time: a character cut between two pieces comes out whole, and
/// each error (a byte or sequence that is no character) comes out as one
/// U+FFFD where the standard gives one.
class TextDecoder {
  public:
    explicit TextDecoder(TextEncoding textEncoding = TextEncoding::Utf8) { Start(textEncoding); }

    /// Starts afresh on text in `encoding`.
    void Start(TextEncoding encoding);
    TextEncoding Encoding() const { return encoding; }

    /// Appends the characters of the next piece of text to `out`.
    void Decode(std::string_view piece, std::u32string& out);
    /// Ends the text: a sequence left open gives its U+FFFD.
    void Finish(std::u32string& out);

    /// Decode, with the characters appended to `out` in UTF-8.
    void DecodeToUtf8(std::string_view piece, std::string& out);
    /// Finish, likewise.
    void FinishToUtf8(std::string& out);

  private:
    // What one byte (or the end) comes to; `restored` bytes are read again
    // before the next one, as the standard's "restore" has it.
    struct Step {
        char32_t first = 0, second = 0;  // characters (0: none; U+0000 is `nul`)
        bool nul = false;
        bool error = false;
        unsigned char restored[3] = {};
        int restoredCount = 0;
    };
    static constexpr int kEnd = -1;

    Step Handle(int byte);
    Step HandleIso2022Jp(int byte);
    template <class Out>
    std::size_t DecodeIso2022JpRun(const unsigned char* bytes, std::size_t size, Out& out);
    void Feed(unsigned char byte, std::u32string& out);
    static void Emit(const Step& step, std::u32string& out);

    TextEncoding encoding = TextEncoding::Utf8;
    // The decoders' states (each uses the few it needs).
    unsigned lead = 0, second = 0, third = 0;
    char32_t codePoint = 0;
    unsigned needed = 0, seen = 0, lower = 0x80, upper = 0xBF;
    bool jis0212 = false;
    int leadByte = -1;           // UTF-16's first byte of a unit, or -1
    char32_t leadSurrogate = 0;  // UTF-16's, or 0
    enum class JisState { Ascii, Roman, Katakana, LeadByte, TrailByte, EscapeStart, Escape };
    JisState jisState = JisState::Ascii, jisOutputState = JisState::Ascii;
    bool jisOutput = false;
    bool replacementGiven = false;
    std::u32string scratch;  // the characters of one byte, for DecodeToUtf8
};
