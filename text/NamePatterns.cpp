#include "text/NamePatterns.h"

#include <cstddef>
#include <vector>

#include "text/UpperCaseTable.h"

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The character at `at` of `text` and the bytes it takes: a UTF-8 sequence
// gives its code point; any other byte stands for itself as U+DC80-U+DCFF
// (as a lone surrogate, which no valid sequence decodes to).
char32_t CharacterAt(std::string_view text, std::size_t at, std::size_t& length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char lead = bytes[at];
    length = 1;
    if (lead < 0x80) return lead;
    std::size_t size = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range: no overlong forms
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    }
    bool valid =
        size != 0 && at + size <= text.size() && bytes[at + 1] >= low && bytes[at + 1] <= high;
    for (std::size_t k = 2; valid && k < size; ++k) valid = IsContinuation(bytes[at + k]);
    if (!valid) return 0xDC00 + lead;
    char32_t c = lead & (0x7F >> size);
    for (std::size_t k = 1; k < size; ++k) c = c << 6 | (bytes[at + k] & 0x3F);
    length = size;
    return c;
}

// The upper and lower case of every BMP character, from the one table of
// upper-case pairs that the order of names uses too (so letters match in
// either case as the file system compares them); itself where it has none.
// Made once, on first use.
struct LetterCases {
    std::vector<char16_t> upper, lower;
    LetterCases() : upper(0x10000), lower(0x10000) {
        for (std::size_t unit = 0; unit < upper.size(); ++unit)
            upper[unit] = lower[unit] = static_cast<char16_t>(unit);
        for (std::size_t i = 0; i < kUpperCasePairCount; ++i) {
            upper[kUpperCasePairs[i].unit] = kUpperCasePairs[i].upper;
            // Where several map to one upper case ("i" and dotless "ı" to
            // "I"), the first of them, the plain letter, is its lower case.
            char16_t& lowerOfUpper = lower[kUpperCasePairs[i].upper];
            if (lowerOfUpper == kUpperCasePairs[i].upper) lowerOfUpper = kUpperCasePairs[i].unit;
        }
    }
};

const LetterCases& Cases() {
    static const LetterCases cases;
    return cases;
}

char32_t UpperCase(char32_t c) { return c < 0x10000 ? Cases().upper[c] : c; }
char32_t LowerCase(char32_t c) { return c < 0x10000 ? Cases().lower[c] : c; }

}  // namespace

NamePatterns::NamePatterns(const std::vector<std::string>& texts, bool ignoreLetterCase)
    : ignoreCase(ignoreLetterCase) {
    for (const std::string& text : texts) patterns.push_back(Compile(text, ignoreCase));
}

NamePatterns::Pattern NamePatterns::Compile(std::string_view text, bool ignoreCase) {
    auto fold = [&](char32_t c) { return ignoreCase ? UpperCase(c) : c; };
    Pattern pattern;
    std::size_t length = 0;
    for (std::size_t at = 0; at < text.size(); at += length) {
        const char32_t c = CharacterAt(text, at, length);
        Token token{Token::Kind::Character, fold(c), {}, false};
        if (c == '*') {
            token.kind = Token::Kind::AnyRun;
        } else if (c == '?') {
            token.kind = Token::Kind::AnyOne;
        } else if (c == '[') {
            // A set, when a "]" closes it; its members are read as they come.
            Token set{Token::Kind::Set, 0, {}, false};
            std::size_t next = at + 1;
            if (next < text.size() && (text[next] == '!' || text[next] == '^')) {
                set.negated = true;
                ++next;
            }
            bool closed = false;
            bool first = true;
            while (next < text.size()) {
                std::size_t size = 0;
                const char32_t member = CharacterAt(text, next, size);
                if (member == ']' && !first) {
                    next += size;
                    closed = true;
                    break;
                }
                first = false;
                next += size;
                Range range{member, member};
                // "a-z": a range, unless the "-" is last before the "]".
                if (next + 1 < text.size() && text[next] == '-' && text[next + 1] != ']') {
                    std::size_t lastSize = 0;
                    const char32_t last = CharacterAt(text, next + 1, lastSize);
                    range = Range{member, last};
                    next += 1 + lastSize;
                }
                set.ranges.push_back(range);
            }
            if (closed) {
                token = std::move(set);
                length = next - at;
            }
        }
        // Runs of stars match what one star matches.
        if (token.kind == Token::Kind::AnyRun && !pattern.empty() &&
            pattern.back().kind == Token::Kind::AnyRun)
            continue;
        pattern.push_back(std::move(token));
    }
    return pattern;
}

bool NamePatterns::TokenMatches(const Token& token, char32_t c) const {
    switch (token.kind) {
        case Token::Kind::AnyOne:
            return true;
        case Token::Kind::Character:
            return token.character == (ignoreCase ? UpperCase(c) : c);
        case Token::Kind::Set: {
            auto inSet = [&](char32_t x) {
                for (const Range& range : token.ranges) {
                    if (x >= range.first && x <= range.last) return true;
                }
                return false;
            };
            // The set's members keep the case they were written in; with
            // case ignored a letter matches them in either case.
            const bool in =
                inSet(c) || (ignoreCase && (inSet(UpperCase(c)) || inSet(LowerCase(c))));
            return in != token.negated;
        }
        case Token::Kind::AnyRun:
            break;
    }
    return false;
}

// Walks the name and the pattern together; at a mismatch after a star, the
// star takes one more character and the rest is tried again from there.
bool NamePatterns::Matches(const Pattern& pattern, std::string_view name) const {
    std::size_t token = 0, at = 0;
    std::size_t starToken = pattern.size(), starAt = 0;  // no star seen yet
    while (at < name.size()) {
        if (token < pattern.size() && pattern[token].kind == Token::Kind::AnyRun) {
            starToken = token++;
            starAt = at;
            continue;
        }
        std::size_t length = 0;
        const char32_t c = CharacterAt(name, at, length);
        if (token < pattern.size() && TokenMatches(pattern[token], c)) {
            ++token;
            at += length;
            continue;
        }
        if (starToken == pattern.size()) return false;
        token = starToken + 1;
        CharacterAt(name, starAt, length);
        starAt += length;
        at = starAt;
    }
    while (token < pattern.size() && pattern[token].kind == Token::Kind::AnyRun) ++token;
    return token == pattern.size();
}

bool NamePatterns::Matches(std::string_view name) const {
    for (const Pattern& pattern : patterns) {
        if (Matches(pattern, name)) return true;
    }
    return false;
}
