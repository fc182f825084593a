// The command line as getopt_long's users spell it, on every system.
#include "batch/BatchArguments.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"
#include "window/KeptSettings.h"

namespace {

using Request = BatchArguments::Request;
using Args = std::vector<std::string>;

// What a command line asked for, in one comparable line.
std::string Summary(const BatchArguments& a) {
    // Indexed by the number of the request, so the words must stand in the order of the Request
    // enumerators.
    const char* requests[] = {"window", "run", "help", "version"};
    std::string text = requests[static_cast<int>(a.request)];
    // From here on a word is added just for what differs from the plain settings, in the order of
    // these lines and not of the arguments: "--batch -q site" and "--batch site --quiet" both give
    // "run 'site' quiet". A chosen default leaves no trace, so "--layout FLAT" gives "run 's'".
    if (!a.target.empty()) text += " '" + a.target + "'";
    if (a.quiet) text += " quiet";
    if (a.settings.layout == Layout::VerticalIndented) text += " indented";
    if (a.settings.layout == Layout::Horizontal) text += " horizontal";
    // Reversed against the option: HTML files alone are the default, and --all-files turns the
    // flag off.
    if (!a.settings.htmlOnly) text += " all-files";
    if (a.settings.separatorText != "") text += " separator'" + a.settings.separatorText + "'";
    // The patterns add up, and their order shows: ".git" and then "node_*" give two words in that
    // order.
    for (const std::string& pattern : a.settings.excludePatterns)
        text += " exclude'" + pattern + "'";
    if (a.settings.leaveOutHidden) text += " no-hidden";
    if (a.settings.charset == PageCharset::Utf8) text += " utf-8";
    if (a.settings.order.names == NameSort::Natural) text += " natural";
    if (a.settings.order.foldersFirst) text += " folders-first";
    if (a.settings.form == PageForm::Modern) text += " modern";
    if (a.settings.strict) text += " strict";
    if (a.settings.followAllLinks) text += " follow-all-links";
    return text;
}

// Parses into a fresh object, so no setting is left from an earlier line. On an error the
// half-filled object is ignored and the text alone is given; the "error: " in front keeps it apart
// from any summary.
std::string Parsed(const Args& args) {
    BatchArguments parsed;
    const Status status = ParseBatchArguments(args, parsed);
    return status.Is(Success::Done) ? Summary(parsed) : "error: " + status.error.text;
}

// The Shift_JIS names are given after "--charset utf-8" because Summary says nothing of that
// default: were the second name ignored, "utf-8" would remain in the line. The rows also fix that
// a value is taken as it stands, so "--separator --" sets the text "--" and does not end the
// options, and that help wins over a second folder or an unknown option after it.
TEST(BatchArguments, TheSpellingsUsersType) {
    const struct {
        Args args;
        std::string parsed;
    } cases[] = {
        // The window: nothing, or a folder alone.
        {{}, "window"},
        {{"site"}, "window 'site'"},
        {{"-"}, "window '-'"},
        // Help and version, short, long, abbreviated, grouped, with or
        // without --batch, and wherever they stand among other arguments.
        {{"-h"}, "help"},
        {{"--help"}, "help"},
        {{"--he"}, "help"},
        {{"-qh"}, "help quiet"},
        {{"--batch", "-h"}, "help"},
        {{"a", "b", "--help"}, "help"},
        {{"--help", "--bogus"}, "help"},
        {{"-V"}, "version"},
        {{"--version"}, "version"},
        {{"--vers"}, "version"},
        {{"-qV"}, "version quiet"},
        // Runs: options before, after and between the folder.
        {{"--batch", "site"}, "run 'site'"},
        {{"--ba", "site"}, "run 'site'"},
        {{"site", "--batch"}, "run 'site'"},
        {{"--batch", "-q", "site"}, "run 'site' quiet"},
        {{"--batch", "site", "--quiet"}, "run 'site' quiet"},
        {{"--batch", "--qu", "site"}, "run 'site' quiet"},
        {{"--batch", "--layout", "indented", "s"}, "run 's' indented"},
        {{"--batch", "--layout=indented", "s"}, "run 's' indented"},
        {{"--batch", "--lay", "horizontal", "s"}, "run 's' horizontal"},
        {{"--batch", "--lay=Horizontal", "s"}, "run 's' horizontal"},
        {{"--batch", "--layout", "FLAT", "s"}, "run 's'"},
        {{"--batch", "--all", "s"}, "run 's' all-files"},
        {{"--batch", "--separator", " | ", "s"}, "run 's' separator' | '"},
        {{"--batch", "--sep= | ", "s"}, "run 's' separator' | '"},
        {{"--batch", "--separator", "--", "s"}, "run 's' separator'--'"},
        {{"--batch", "--exclude", ".git", "--excl=node_*", "s"},
         "run 's' exclude'.git' exclude'node_*'"},
        {{"--batch", "--no", "s"}, "run 's' no-hidden"},
        {{"--batch", "--order", "NATURAL", "--fold", "s"}, "run 's' natural folders-first"},
        {{"--batch", "--page=Modern", "s"}, "run 's' modern"},
        // The character sets' names, letter case aside, and their aliases.
        {{"--batch", "--charset", "utf-8", "s"}, "run 's' utf-8"},
        {{"--batch", "--charset", "UTF-8", "s"}, "run 's' utf-8"},
        {{"--batch", "--charset=utf8", "s"}, "run 's' utf-8"},
        {{"--batch", "--ch", "UTF8", "s"}, "run 's' utf-8"},
        {{"--batch", "--charset", "utf-8", "--charset", "shift_jis", "s"}, "run 's'"},
        {{"--batch", "--charset", "utf-8", "--charset", "Shift_JIS", "s"}, "run 's'"},
        {{"--batch", "--charset", "utf-8", "--charset", "shift-jis", "s"}, "run 's'"},
        {{"--batch", "--charset", "utf-8", "--charset", "SJIS", "s"}, "run 's'"},
        {{"--batch", "--charset", "utf-8", "--charset", "cp932", "s"}, "run 's'"},
        {{"--batch", "--charset", "utf-8", "--charset", "Windows-31J", "s"}, "run 's'"},
        // "--" ends the options.
        {{"--batch", "--", "-site"}, "run '-site'"},
        {{"--batch", "-q", "--", "--help"}, "run '--help' quiet"},
    };
    for (const auto& c : cases) {
        std::string line;
        // Brackets show where one argument ends: "[--sep= | ][s]" is two arguments, blanks
        // included.
        for (const std::string& arg : c.args) line += "[" + arg + "]";
        EXPECT_EQ(Parsed(c.args), c.parsed) << line;
    }
}

// An unknown long option is quoted as typed, with its value ("--bogus=1"), while a known one is
// named in full even when it was shortened: "--qui=1" is reported as '--quiet'. Short options are
// read letter by letter, so "-site" fails at its first letter, 's', and "-qx" at its second.
TEST(BatchArguments, WhatIsNotUnderstoodIsSaidAsGnuToolsSayIt) {
    const struct {
        Args args;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--batch", "--bogus=1", "s"}, "unrecognized option '--bogus=1'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-qx"}, "invalid option -- 'x'"},
        {{"--batch", "--all-files", "-xq", "s"}, "invalid option -- 'x'"},
        {{"--batch", "-site"}, "invalid option -- 's'"},
        {{"--all-files=yes"}, "option '--all-files' doesn't allow an argument"},
        {{"--batch", "--qui=1", "s"}, "option '--quiet' doesn't allow an argument"},
        {{"--batch", "--layout"}, "option '--layout' requires an argument"},
        {{"--batch", "s", "--exc"}, "option '--exclude' requires an argument"},
        {{"--batch", "--layout", "diagonal", "s"},
         "unknown layout 'diagonal' (use flat, indented or horizontal)"},
        {{"--batch", "--charset=latin1", "s"}, "unknown charset 'latin1' (use shift_jis or utf-8)"},
        {{"--batch", "--charset", "utf_8", "s"},
         "unknown charset 'utf_8' (use shift_jis or utf-8)"},
        {{"--batch", "--order", "size", "s"}, "unknown order 'size' (use ntfs or natural)"},
        {{"--batch", "--page", "fancy", "s"}, "unknown page 'fancy' (use classic or modern)"},
        {{"--batch", "--exclude", "a/b", "s"},
         "--exclude takes a pattern of names, not 'a/b' (no folder separators, not empty)"},
        {{"--batch"}, "no folder given"},
        {{"--batch", "a", "b"}, "more than one folder given: 'a' and 'b'"},
        // Without --batch: a second folder, the options of the batch mode
        // and "--" open no window either.
        {{"a", "b"}, "more than one folder given: 'a' and 'b'"},
        {{"--layout", "flat", "site"}, "option '--layout' works only with --batch"},
        {{"site", "-q"}, "option '--quiet' works only with --batch"},
        {{"--", "site"}, "'--' works only with --batch"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) line += "[" + arg + "]";
        EXPECT_EQ(Parsed(c.args), "error: " + c.error) << line;
    }
}

// The table is all there is to an option: ones that share a beginning, and
// a short one with a value, as other options may be added.
TEST(BatchArguments, AbbreviationsThatFitTwoOptionsAndShortOptionsWithValues) {
    // A copy of the real table, so the option added here is unknown to the other tests.
    std::vector<BatchOption> options = BatchOptions();
    options.push_back(
        {"limit", 'L', "COUNT", "a limit", [](BatchArguments& a, const std::string& v) {
             // Appends to the separator text, which Summary prints, so each use of the option
             // shows, and in its order.
             a.settings.separatorText += "limit" + v;
             return Succeeded();
         }});
    // As Parsed, but with the extended table in place of the program's own.
    const auto parsed = [&](const Args& args) {
        BatchArguments arguments;
        const Status status = ParseArgumentsWith(options, args, arguments);
        return status.Is(Success::Done) ? Summary(arguments) : "error: " + status.error.text;
    };
    // "--fo" begins both names, and the error lists the two in the order of the table.
    EXPECT_EQ(parsed({"--batch", "--fo", "s"}),
              "error: option '--fo' is ambiguous; possibilities: '--folders-first' "
              "'--follow-all-links'");
    // The value is cut off before the name is looked up, so the message quotes '--fol' and not
    // '--fol=1'.
    EXPECT_EQ(parsed({"--batch", "--fol=1", "s"}),
              "error: option '--fol' is ambiguous; possibilities: '--folders-first' "
              "'--follow-all-links'");
    // One letter beyond the shared "--fol" is enough: 'd' leads to the one option and 'l' to the
    // other.
    EXPECT_EQ(parsed({"--batch", "--folders", "--foll", "s"}),
              "run 's' folders-first follow-all-links");
    // Three ways to give the value: "-L" takes the next argument, 5; in "-qL7" the q stands alone
    // and L takes the rest of the group, 7; "--lim=9" takes what follows the sign.
    EXPECT_EQ(parsed({"--batch", "-L", "5", "-qL7", "--lim=9", "s"}),
              "run 's' quiet separator'limit5limit7limit9'");
    // Here L is the last letter of the group and no argument follows, so there is nowhere to take
    // a value from. The short form is named by its letter, the long one below by its full name.
    EXPECT_EQ(parsed({"--batch", "s", "-qL"}), "error: option requires an argument -- 'L'");
    EXPECT_EQ(parsed({"--batch", "s", "--limit"}), "error: option '--limit' requires an argument");
    // The help line is put together from the letter, name, value word and description in the
    // table, so an added option appears without any other change.
    EXPECT_NE(OptionsHelp(options).find("  -L, --limit COUNT  a limit\n"), std::string::npos)
        << OptionsHelp(options);
}

// The kept settings go on writing the words they always wrote, and read the
// spellings the command line takes.
TEST(BatchArguments, KeptSettingsWriteTheirWordsAsBefore) {
    MemorySettingsStore store;
    ContentsSettings settings;
    // The other charset is written first, so that the second KeepSettings has to replace a word
    // already in the store.
    settings.charset = PageCharset::Utf8;
    ASSERT_EQ(KeepSettings(store, settings), "");
    EXPECT_EQ(store.kept["charset"], "utf-8");
    settings.charset = PageCharset::ShiftJis;
    ASSERT_EQ(KeepSettings(store, settings), "");
    EXPECT_EQ(store.kept["charset"], "shift_jis");
    // Put into the store directly, since KeepSettings writes "utf-8" and this alias would not come
    // from it.
    store.kept["charset"] = "UTF8";
    // A fresh object: `settings` was last set to Shift_JIS and takes no part in the reading. The
    // empty result of LoadKeptSettings means that it had nothing to complain of.
    ContentsSettings restored;
    EXPECT_TRUE(LoadKeptSettings(store, restored).empty());
    EXPECT_EQ(restored.charset, PageCharset::Utf8);
}

}  // namespace
