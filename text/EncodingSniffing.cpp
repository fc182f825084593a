/*
 * Finds the encoding a page declares for itself from three independent sources: a byte-order mark,
 * a meta tag and an XML declaration. For the meta tag, Run goes from one "<" to the next and hands
 * a meta tag to Meta, and both read attributes through NextAttribute. These three share the
 * position `at`; when it stands at the end of the bytes, the tag being read was cut short. Labels
 * from a meta tag or an XML declaration pass through ForHtml, while a byte-order mark's encoding
 * is returned as it is.
 */
#include "text/EncodingSniffing.h"

#include <string>

#include "text/AsciiBytes.h"

namespace {

bool IsSpace(unsigned char c) {
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}
unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Does `bytes` hold `marker` (in lower case) at `at`, ASCII case ignored?
bool StartsWith(std::string_view bytes, std::size_t at, std::string_view marker) {
    // The size is compared with `at` first because the unsigned subtraction would wrap for a
    // position past the end.
    if (bytes.size() < at || bytes.size() - at < marker.size()) return false;
    for (std::size_t i = 0; i < marker.size(); ++i) {
        if (Lower(static_cast<unsigned char>(bytes[at + i])) != marker[i]) return false;
    }
    return true;
}

std::optional<TextEncoding> ForHtml(std::optional<TextEncoding> found) {
    // The declaration was matched byte by byte as ASCII, which UTF-16 text would not allow, so
    // such a label cannot be literal. An empty optional equals no encoding and falls through.
    if (found == TextEncoding::Utf16Be || found == TextEncoding::Utf16Le) return TextEncoding::Utf8;
    if (found == TextEncoding::XUserDefined) return TextEncoding::Windows1252;
    return found;
}

// The prescan's walk over the bytes: `at` is the position, and running past
// the end aborts the prescan.
class Prescan {
  public:
    Prescan(std::string_view text, bool whole) : bytes(text), complete(whole) {}

    PrescanOutcome Run();

  private:
    struct Attribute {
        // Both are lowered while being read, so callers can compare them with lower-case literals.
        std::string name, value;
    };

    bool Ended() const { return at >= bytes.size(); }
    unsigned char Byte() const { return static_cast<unsigned char>(bytes[at]); }
    bool NextAttribute(Attribute& attribute);
    std::optional<TextEncoding> Meta();

    std::string_view bytes;
    bool complete;
    std::size_t at = 0;
};

// "Get an attribute": false when there is none (a ">" or the end).
bool Prescan::NextAttribute(Attribute& attribute) {
    attribute.name.clear();
    attribute.value.clear();
    while (!Ended() && (IsSpace(Byte()) || Byte() == '/')) ++at;
    // The ">" stays unread: Run's loop steps over it, and another call would stop at it again.
    if (Ended() || Byte() == '>') return false;
    for (;;) {
        if (Ended()) return false;
        const unsigned char c = Byte();
        // An "=" with no name before it starts the name instead, so "=a=b" gives the name "=a" and
        // the value "b".
        if (c == '=' && !attribute.name.empty()) {
            ++at;
            break;
        }
        if (IsSpace(c)) {
            while (!Ended() && IsSpace(Byte())) ++at;
            if (Ended()) return false;
            if (Byte() != '=') return true;
            ++at;
            break;
        }
        if (c == '/' || c == '>') return true;
        attribute.name += static_cast<char>(Lower(c));
        ++at;
    }
    while (!Ended() && IsSpace(Byte())) ++at;
    if (Ended()) return false;
    if (Byte() == '"' || Byte() == '\'') {
        const unsigned char quote = Byte();
        // Within quotes a ">" or a space belongs to the value; only the same quote character ends
        // it.
        for (++at; !Ended(); ++at) {
            if (Byte() == quote) {
                ++at;
                return true;
            }
            attribute.value += static_cast<char>(Lower(Byte()));
        }
        return false;
    }
    if (Byte() == '>') return true;
    for (; !Ended(); ++at) {
        if (IsSpace(Byte()) || Byte() == '>') return true;
        attribute.value += static_cast<char>(Lower(Byte()));
    }
    return false;
}

// "Extract a character encoding from a meta element" (its content).
std::optional<TextEncoding> EncodingOfContent(std::string_view content) {
    for (std::size_t from = 0;;) {
        const std::size_t found = content.find("charset", from);
        if (found == std::string_view::npos) return std::nullopt;
        std::size_t at = found + 7;
        while (at < content.size() && IsSpace(static_cast<unsigned char>(content[at]))) ++at;
        if (at >= content.size() || content[at] != '=') {
            // The search resumes behind a "charset" that has no "=": in "charset charset=utf-8"
            // the match at 0 fails and the one at 8 counts.
            from = found + 7;
            continue;
        }
        ++at;
        while (at < content.size() && IsSpace(static_cast<unsigned char>(content[at]))) ++at;
        if (at >= content.size()) return std::nullopt;
        if (content[at] == '"' || content[at] == '\'') {
            const std::size_t end = content.find(content[at], at + 1);
            if (end == std::string_view::npos) return std::nullopt;
            return EncodingOfLabel(content.substr(at + 1, end - at - 1));
        }
        std::size_t end = at;
        // In "text/html; charset=utf-8" the word is found at 11, the "=" is at 18, and the label
        // runs from 19 up to 24.
        while (end < content.size() && !IsSpace(static_cast<unsigned char>(content[end])) &&
               content[end] != ';')
            ++end;
        if (end == at) return std::nullopt;
        return EncodingOfLabel(content.substr(at, end - at));
    }
}

// A <meta> whose name the position has just passed.
std::optional<TextEncoding> Prescan::Meta() {
    std::string seen = " ";  // the names met so far, each followed by a space
    bool gotPragma = false;
    int needPragma = -1;  // -1: null, 0: false, 1: true
    std::optional<TextEncoding> charset;
    Attribute attribute;
    while (NextAttribute(attribute)) {
        const std::string key = attribute.name + ' ';
        // The spaces on both sides make this match whole names only. The first attribute of a name
        // wins.
        if (seen.find(' ' + key) != std::string::npos) continue;
        seen += key;
        if (attribute.name == "http-equiv") {
            if (attribute.value == "content-type") gotPragma = true;
        } else if (attribute.name == "content") {
            // An encoding already found is kept here, whereas a charset attribute replaces one
            // that came from content and lifts the need for http-equiv.
            if (!charset) {
                charset = EncodingOfContent(attribute.value);
                if (charset) needPragma = 1;
            }
        } else if (attribute.name == "charset") {
            charset = EncodingOfLabel(attribute.value);
            needPragma = 0;
        }
    }
    if (Ended()) return std::nullopt;  // the prescan ran off its bytes
    // An encoding taken from content counts only if the same tag also has
    // http-equiv="content-type", before or after it.
    if (needPragma < 0 || (needPragma == 1 && !gotPragma) || !charset) return std::nullopt;
    return ForHtml(charset);
}

// Tags a document's head holds: while only these are met, a declaration
// still counts after the first kPrescanLength bytes.
bool BelongsInHead(std::string_view name) {
    static constexpr std::string_view kNames[] = {
        "html",   "head",     "meta",   "link",     "base",     "title",  "style",
        "script", "noscript", "object", "template", "basefont", "bgsound"};
    for (std::string_view known : kNames) {
        if (name == known) return true;
    }
    return false;
}

PrescanOutcome Prescan::Run() {
    const PrescanOutcome undecided{false, std::nullopt};
    const PrescanOutcome none{true, std::nullopt};
    bool leftHead = false;  // a tag was met that a head cannot hold
    // Each branch leaves `at` on the last byte it used up, because ++at then steps past it.
    for (; !Ended(); ++at) {
        // Only a "<" starts what the prescan looks at.
        at = bytes.find('<', at);
        if (at == std::string_view::npos) {
            // Once the head is left and 1024 bytes are seen, a further tag would start too late to
            // count, so more bytes cannot help.
            const bool past = leftHead && bytes.size() >= kPrescanLength;
            return complete || past ? none : undecided;
        }
        const bool late = at >= kPrescanLength;
        if (StartsWith(bytes, at, "<!--")) {
            // The search starts at the opening's own dashes, so "<!-->" is a whole comment: from
            // 0, `end` is 2 and `at` becomes 4, the ">".
            const std::size_t end = bytes.find("-->", at + 2);
            if (end == std::string_view::npos) return complete ? none : undecided;
            at = end + 2;
        } else if (StartsWith(bytes, at, "<meta") && at + 5 < bytes.size() &&
                   (IsSpace(static_cast<unsigned char>(bytes[at + 5])) || bytes[at + 5] == '/')) {
            if (late && leftHead) return none;
            at += 5;
            if (std::optional<TextEncoding> found = Meta()) return {true, found};
            if (Ended()) return complete ? none : undecided;
        } else if (Byte() == '<' && at + 1 < bytes.size() &&
                   (IsLetter(static_cast<unsigned char>(bytes[at + 1])) ||
                    (bytes[at + 1] == '/' && at + 2 < bytes.size() &&
                     IsLetter(static_cast<unsigned char>(bytes[at + 2]))))) {
            const bool endTag = bytes[at + 1] == '/';
            std::string name;
            for (++at; !Ended() && !IsSpace(Byte()) && Byte() != '>'; ++at) {
                // Dropping the slash makes "</head" give "head". The cap of 16 cannot cause a
                // false match, as the longest name in kNames has 8 letters.
                if (Byte() != '/' && name.size() < 16) name += static_cast<char>(Lower(Byte()));
            }
            if (!BelongsInHead(name)) leftHead = true;
            // Tested after the name is known, since this very tag may be the one that leaves the
            // head.
            if (late && leftHead) return none;
            Attribute attribute;
            // The attributes are read only to find the tag's real end, which a ">" inside quotes
            // is not.
            while (NextAttribute(attribute)) {
            }
            if (Ended()) return complete ? none : undecided;
            if (!endTag && (name == "script" || name == "style")) {
                // Its text is not markup: passed over up to its end tag.
                const std::string closing = "</" + name;
                std::size_t end = at;
                while ((end = bytes.find("</", end)) != std::string_view::npos &&
                       !StartsWith(bytes, end, closing))
                    end += 2;
                if (end == std::string_view::npos) return complete ? none : undecided;
                // One byte before the end tag, so that ++at lands on its "<" and it is read like
                // other tags.
                at = end - 1;
            }
        } else if (StartsWith(bytes, at, "<!") || StartsWith(bytes, at, "</") ||
                   StartsWith(bytes, at, "<?")) {
            const std::size_t end = bytes.find('>', at + 2);
            if (end == std::string_view::npos) return complete ? none : undecided;
            at = end;
        }
    }
    return complete ? none : undecided;
}

}  // namespace

std::optional<TextEncoding> EncodingOfByteOrderMark(std::string_view bytes, std::size_t& length) {
    // substr stops at the end of the bytes, so input shorter than a mark simply compares unequal.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        length = 3;
        return TextEncoding::Utf8;
    }
    if (bytes.substr(0, 2) == "\xFE\xFF") {
        length = 2;
        return TextEncoding::Utf16Be;
    }
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        length = 2;
        return TextEncoding::Utf16Le;
    }
    length = 0;
    return std::nullopt;
}

PrescanOutcome PrescanForEncoding(std::string_view bytes, bool complete) {
    // Each call scans from byte 0, so after an undecided outcome the longer input must again begin
    // at the page's start.
    return Prescan(bytes, complete).Run();
}

std::optional<TextEncoding> EncodingOfXmlDeclaration(std::string_view bytes) {
    if (!StartsWith(bytes, 0, "<?xml")) return std::nullopt;
    bytes = bytes.substr(0, std::min(bytes.size(), kPrescanLength));
    const std::size_t end = bytes.find('>');
    if (end == std::string_view::npos) return std::nullopt;
    // Cutting before the ">" keeps the searches below from taking a quote or label from the page
    // behind the declaration.
    const std::string_view declaration = bytes.substr(0, end);
    const std::size_t name = declaration.find("encoding");
    if (name == std::string_view::npos) return std::nullopt;
    std::size_t at = name + 8;
    const auto skipSpaces = [&] {
        while (at < declaration.size() && IsSpace(static_cast<unsigned char>(declaration[at])))
            ++at;
    };
    skipSpaces();
    if (at >= declaration.size() || declaration[at] != '=') return std::nullopt;
    ++at;
    skipSpaces();
    // Quotes are required here, unlike around a label in a meta tag's content.
    if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\''))
        return std::nullopt;
    const std::size_t close = declaration.find(declaration[at], at + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return ForHtml(EncodingOfLabel(declaration.substr(at + 1, close - at - 1)));
}
