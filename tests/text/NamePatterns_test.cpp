#include "text/NamePatterns.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NamePatterns, MatchesWholeNamesCharacterByCharacter) {
    const struct {
        const char* pattern;
        std::string name;
        bool matches;
    } cases[] = {
        // Plain names match themselves only, whole.
        {".git", ".git", true},
        {".git", ".github", false},
        {".git", "x.git", false},
        {"Thumbs.db", "thumbs.db", false},  // letter case counts unless ignored
        // "*": any run, the empty one too; several in a row act as one.
        {"*.tmp", "a.tmp", true},
        {"*.tmp", ".tmp", true},
        {"*.tmp", "a.tmp.html", false},
        {"*~", "notes.txt~", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYc!", false},
        {"a**", "a", true},
        {"*", "", true},
        // "?": exactly one character, a multi-byte one too.
        {"??.html", "ab.html", true},
        {"??.html", "a.html", false},
        {"??.html", "京都.html", true},
        {"?", "😀", true},
        // Sets: members, ranges, negation, "]" first, "-" last.
        {"[abc].txt", "b.txt", true},
        {"[abc].txt", "d.txt", false},
        {"file[0-9]", "file7", true},
        {"file[0-9]", "filex", false},
        {"[!0-9]*", "x1", true},
        {"[!0-9]*", "1x", false},
        {"[^.]*", ".hidden", false},
        {"[]]x", "]x", true},
        {"[!]]x", "]x", false},
        {"[a-]", "-", true},
        {"[#@]*", "@eaDir", true},
        {"[#@]*", "#recycle", true},
        {"[#@]*", "eaDir", false},
        {"[ぁ-ん]", "か", true},
        {"[ぁ-ん]", "カ", false},
        // Special characters written as one-member sets are themselves.
        {"[*]", "*", true},
        {"[*]", "a", false},
        {"[?]x", "?x", true},
        {"[[]x", "[x", true},
        // A "[" that nothing closes is itself.
        {"[abc", "[abc", true},
        {"[abc", "a", false},
        {"$RECYCLE.BIN", "$RECYCLE.BIN", true},
        // A byte that is no UTF-8 is one character, matched by "?" and itself.
        {"a?b",
         "a\xff"
         "b",
         true},
        {"a\xff"
         "b",
         "a\xff"
         "b",
         true},
        {"a?b",
         "a\xff\xfe"
         "b",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(NamePatterns({c.pattern}, false).Matches(c.name), c.matches);
    }
}

TEST(NamePatterns, IgnoresLetterCaseWhenAsked) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"thumbs.db", "Thumbs.db", true},
        {"*.JPG", "photo.jpg", true},
        {"[a-c]*", "Banana", true},
        {"[h-j]*", "Index", true},
        {"[A-C]*", "banana", true},
        {"[!a-c]*", "Banana", false},
        {"ＡＢ", "ａｂ", true},
        {"café", "CAFÉ", true},
        {"京都", "京都", true},
        {"node_modules", "NODE_MODULES", true},
        {"x", "y", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
        EXPECT_EQ(NamePatterns({c.pattern}, true).Matches(c.name), c.matches);
        if (c.matches && std::string(c.pattern) != c.name) {
            EXPECT_FALSE(NamePatterns({c.pattern}, false).Matches(c.name));
        }
    }
}

TEST(NamePatterns, AnyOfSeveralPatternsAndNoneWhenEmpty) {
    const NamePatterns several({".git", "node_modules", "*.bak"}, false);
    EXPECT_FALSE(several.Empty());
    for (const char* name : {".git", "node_modules", "old.bak"}) EXPECT_TRUE(several.Matches(name));
    for (const char* name : {"git", "src", "bak"}) EXPECT_FALSE(several.Matches(name));

    const NamePatterns none({}, false);
    EXPECT_TRUE(none.Empty());
    EXPECT_FALSE(none.Matches(""));
    EXPECT_FALSE(none.Matches("anything"));
}

TEST(NamePatterns, LongNamesWithManyStarsStayQuick) {
    // Backtracking over every star would take ages here; the walk takes
    // each star's run once.
    const std::string name(4000, 'a');
    EXPECT_FALSE(NamePatterns({"*a*a*a*a*a*a*a*a*a*a*b"}, false).Matches(name));
    EXPECT_TRUE(NamePatterns({"*a*a*a*a*a*a*a*a*a*a"}, false).Matches(name));
}

}  // namespace
