#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Glob patterns matched against whole names, character by character (a
/// name is UTF-8; a byte that starts no valid sequence is a character of
/// its own): "*" matches any run of characters, "?" any one character, and
/// "[...]" one character of a set: single characters and ranges ("[a-z]"),
/// "[!...]" or "[^...]" for one not in the set, a "]" right after the
/// opening (or after its "!" or "^") standing for itself. A "[" that no "]"
/// closes is itself; every other character is itself (so "[*]" is a star).
class NamePatterns {
  public:
    /// `ignoreCase`: letters match whatever their case.
    NamePatterns(const std::vector<std::string>& patterns, bool ignoreCase);

    bool Empty() const { return patterns.empty(); }

    /// True when `name` matches one of the patterns.
    bool Matches(std::string_view name) const;

  private:
    struct Range {
        char32_t first;
        char32_t last;
    };
    struct Token {
        enum class Kind { Character, AnyOne, AnyRun, Set } kind;
        char32_t character = 0;     // Character
        std::vector<Range> ranges;  // Set
        bool negated = false;       // Set
    };
    using Pattern = std::vector<Token>;

    static Pattern Compile(std::string_view pattern, bool ignoreCase);
    bool Matches(const Pattern& pattern, std::string_view name) const;
    bool TokenMatches(const Token& token, char32_t c) const;

    std::vector<Pattern> patterns;
    bool ignoreCase;
};
