// Runs the real executable in its batch mode.
#ifdef ZELKAT_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

// Puts the program's path in front as its argv[0] and runs it to its end. The arguments are taken
// by value, so the caller's list stays as it was.
ChildResult Zelkat(std::vector<std::string> args, const ChildOptions& options = {}) {
    args.insert(args.begin(), ZELKAT_EXE);
    return RunChild(args, options);
}

// Goes on behind the inserted text, so a replacement that contains `from` is not replaced again.
// `from` must not be empty: an empty string is found at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(BatchMode, WritesThePageWithTheChosenSettings) {
    const std::string flat = GoldenPage("worked_flat.html");
    const std::string horizontal = GoldenPage("worked_horizontal.html");
    // From the line of docs/b.txt to the end of the page.
    const std::string otherFileLine = flat.substr(flat.find("<div><a href=\"docs/b.txt\""));
    // The flat page without that one line: what stands before it, joined to what follows its line
    // break, where + 2 steps over the "\r\n". This is the page expected without --all-files, as
    // b.txt is no HTML file.
    const std::string htmlOnlyFlat = flat.substr(0, flat.size() - otherFileLine.size()) +
                                     otherFileLine.substr(otherFileLine.find("\r\n") + 2);
    const struct {
        std::vector<std::string> options;
        std::string page;
    } cases[] = {
        {{}, htmlOnlyFlat},
        {{"--all-files"}, flat},
        // The new options' defaults, named, give the same page.
        {{"--all-files", "--charset", "shift_jis", "--page=classic", "--order=ntfs"}, flat},
        {{"--layout", "indented", "--all-files"}, GoldenPage("worked_indented.html")},
        {{"--all-files", "--layout=horizontal"}, horizontal},
        {{"--layout", "horizontal", "--all-files", "--separator", " | "},
         ReplaceAll(horizontal, "</a> <a", "</a> | <a")},
        {{"--layout", "horizontal", "--all-files", "--separator=\xE3\x83\xBB"},
         ReplaceAll(horizontal, "</a> <a", "</a>\x81\x45<a")},
    };
    // Each case gets a folder of its own, since the page is written into the folder it lists. In
    // the last case the separator is given as UTF-8 bytes and expected as Shift_JIS bytes, so the
    // argument has to be converted to the page's character set.
    for (const auto& c : cases) {
        TempDir dir;
        MakeWorkedExample(dir);
        std::vector<std::string> args = {"--batch"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir.path());
        const ChildResult result = Zelkat(args);
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.status, 0);
        // The sole output is the path of the written page, so a script can take it as it is.
        EXPECT_EQ(result.out, dir / "zel_index.html\n");
        EXPECT_EQ(result.err, "");  // no progress bar when stderr is not a terminal
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), c.page);
    }
}

TEST(BatchMode, LeavesOutWhatItIsAskedToAndWritesAModernUtf8Page) {
    TempDir dir;
    MakeWorkedExample(dir);
    // The left-out files have titles found nowhere else in the folder, so a search of the page can
    // tell if one slipped in.
    dir.WriteFile(".git/objects/page.html", "<title>Object</title>\n");
    dir.WriteFile("docs/.hidden.html", "<title>Hidden</title>\n");
    dir.WriteFile("node_modules/x/readme.html", "<title>Module</title>\n");
    // Declared and written in EUC-JP; in the UTF-8 page below the title has to appear converted.
    dir.WriteFile("new.html", "<meta charset=\"EUC-JP\"><title>\xbf\xb7\xc3\xe5</title>\n");
    // As text "10" sorts before "9"; the natural order turns them round.
    dir.WriteFile("10.html", "<title>Ten</title>\n");
    dir.WriteFile("9.html", "<title>Nine</title>\n");
    const ChildResult result =
        Zelkat({"--batch", "--exclude", ".git", "--exclude=node_*", "--no-hidden", "--charset",
                "utf-8", "--page", "modern", "--layout", "indented", "--order", "natural",
                "--folders-first", dir.path()});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string page = ReadWholeFile(dir / "zel_index.html");
    // rfind with position 0 looks at the start alone, so this asks whether the page begins with
    // these lines.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\r\n<html lang=\"ja\">", 0), 0u) << page;
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    EXPECT_NE(page.find("<li><a href=\"new.html\">新着</a></li>"), std::string::npos) << page;
    EXPECT_NE(page.find("<li><a href=\"docs/a.htm\">タイトル不明(a.htm)</a></li>"),
              std::string::npos);
    // Folders first, then the files with numbers by their value.
    const auto docs = page.find("docs/"), nine = page.find("Nine"), ten = page.find("Ten"),
               about = page.find("about.html");
    EXPECT_LT(docs, nine);
    EXPECT_LT(nine, ten);
    EXPECT_LT(ten, about);
    // Both names and titles are looked for, since a page is listed by its title and its name is in
    // the link.
    for (const char* leftOut : {".git", "objects", "Object", "Hidden", "node_modules", "Module"})
        EXPECT_EQ(page.find(leftOut), std::string::npos) << leftOut;
}

TEST(BatchMode, AFileStandsForItsFolder) {
    TempDir dir;
    MakeWorkedExample(dir);
    const std::string expected = dir / "zel_index.html\n";
    const struct {
        const char* cwd;  // relative to the folder; nullptr: the test's own
        std::string argument;
    } cases[] = {
        {nullptr, dir / "about.html"},
        {nullptr, dir.path() + "/docs/../"},
        {"", "about.html"},  // a bare file name stands for the current folder
        {"", "."},
        {"docs", ".."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // Taken away so that each case has to write the page itself. In the first round there is
        // none yet, and the failed removal does no harm.
        std::remove((dir / "zel_index.html").c_str());
        ChildOptions options;
        // An empty string is not a null pointer: it makes the example folder itself the current
        // one, while nullptr leaves the test's own.
        if (c.cwd) options.workingFolder = dir / c.cwd;
        const ChildResult result = Zelkat({"--batch", c.argument}, options);
        EXPECT_EQ(result.status, 0) << result.err;
        // The listing is compared whole, so a stray file beside the page would show too.
        EXPECT_EQ(ListFolder(dir.path()),
                  (std::vector<std::string>{"about.html", "docs", "zel_index.html"}));
        // The printed path is absolute and tidy; ".." is kept as given.
        if (c.argument.find("..") == std::string::npos) {
            EXPECT_EQ(result.out, expected);
        }
    }
    // --quiet prints nothing at all on success.
    const ChildResult quiet = Zelkat({"--batch", "--quiet", dir.path()});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
}

// Status 2 stands for a mistake in the arguments or a path that cannot be used as a folder, status
// 1 for a folder that is there but has nothing to list.
TEST(BatchMode, BadArgumentsAndMissingOrEmptyFolders) {
    TempDir dir;
    dir.MakeFolder("empty");
    // Gives the rows with wrong options a folder that would do, so the option alone can be what
    // fails.
    dir.WriteFile("full/a.html", "");
    dir.WriteFile("no html/notes.txt", "");
    // An earlier index does not count as a page to list: this folder still ends with status 1, and
    // the old index has to survive.
    dir.WriteFile("no html/zel_index.html", "an earlier page");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string inError;
    } cases[] = {
        {{"--batch"}, 2, "no folder given"},
        {{"--batch", "--layout"}, 2, "option '--layout' requires an argument"},
        {{"--batch", "--layout", "diagonal", dir / "full"}, 2, "unknown layout 'diagonal'"},
        {{"--batch", "--bogus", dir / "full"}, 2, "unrecognized option '--bogus'"},
        {{"--batch", "--all-files=yes", dir / "full"},
         2,
         "option '--all-files' doesn't allow an argument"},
        {{"--batch", "--charset", "latin1", dir / "full"}, 2, "unknown charset 'latin1'"},
        {{"--batch", "--page=fancy", dir / "full"}, 2, "unknown page 'fancy'"},
        {{"--batch", "--order", "size", dir / "full"}, 2, "unknown order 'size'"},
        {{"--batch", "--exclude", "a/b", dir / "full"}, 2, "--exclude takes a pattern"},
        {{"--batch", "--exclude=", dir / "full"}, 2, "--exclude takes a pattern"},
        {{"--batch", dir / "full", "--exclude"}, 2, "option '--exclude' requires an argument"},
        {{"--batch", "--no-hidden=yes", dir / "full"},
         2,
         "option '--no-hidden' doesn't allow an argument"},
        {{"--batch", "--strict=yes", dir / "full"},
         2,
         "option '--strict' doesn't allow an argument"},
        {{"--batch", "--max-entries", "many", dir / "full"}, 2, "--max-entries takes a number"},
        {{"--batch", "--max-entries=", dir / "full"}, 2, "--max-entries takes a number"},
        {{"--batch", dir / "full", "--max-entries"},
         2,
         "option '--max-entries' requires an argument"},
        {{"--batch", dir / "full", dir / "empty"}, 2, "more than one folder"},
        {{"--batch", dir / "missing"}, 2, dir / "missing: No such file or directory"},
        {{"--batch", dir / "full/a.html/"}, 2, dir / "full/a.html/: Not a directory"},
        {{"--batch", dir / "empty"}, 1, dir / "empty"},
        {{"--batch", dir / "no html"}, 1, dir / "no html"},
    };
    for (const auto& c : cases) {
        const ChildResult result = Zelkat(c.args);
        SCOPED_TRACE(c.inError);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.inError), std::string::npos) << result.err;
        // On an error nothing goes to the standard output, where a caller expects the path of a
        // page.
        EXPECT_EQ(result.out, "");
    }
    // Looked at after all the cases, so one that wrote a page in spite of its error is found here.
    EXPECT_EQ(ListFolder(dir / "empty"), std::vector<std::string>{});
    EXPECT_EQ(ListFolder(dir / "full"), std::vector<std::string>{"a.html"});
    EXPECT_EQ(ReadWholeFile(dir / "no html/zel_index.html"), "an earlier page");
}

TEST(BatchMode, DoubleDashEndsTheOptions) {
    TempDir dir;
    MakeWorkedExample(dir, "-site");
    ChildOptions inDir;
    // Run from the parent folder, so that the bare name "-site", with its dash in front, is a
    // valid path.
    inDir.workingFolder = dir.path();
    ChildResult result = Zelkat({"--batch", "--", "-site"}, inDir);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, dir / "-site/zel_index.html\n");
    EXPECT_EQ(ListFolder(dir / "-site"),
              (std::vector<std::string>{"about.html", "docs", "zel_index.html"}));

    // The folder now holds the page of the first run, so this also writes over an existing one.
    result = Zelkat({"--batch", "--quiet", "--", "-site"}, inDir);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");

    // Without it, the name is an option, and an unknown one.
    result = Zelkat({"--batch", "-site"}, inDir);
    // Read as a group of short options, and 's', its first letter, is not one of them.
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("invalid option -- 's'"), std::string::npos) << result.err;
}

// No display: whatever tries to open a window ends with "no display".
ChildOptions WithoutDisplay() {
    ChildOptions options;
    // Bare names, without a value as TERM has further down: the variables are to be gone, so the
    // tests give the same result on a desktop as on a server.
    options.environment = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    return options;
}

// A line break ends a line and does not begin another: "a\nb\n" and "a\nb" both give two lines,
// and an empty text gives none.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        // Without a further line break `end` is npos and the length is far too large, which substr
        // cuts to the rest of the text.
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST(BatchMode, HelpAndVersionWithoutADisplay) {
    // The first list names its type so that the loop can deduce it for the others.
    for (const auto& args : {std::vector<std::string>{"--help"},
                             {"-h"},
                             {"--he"},
                             {"-qh"},
                             {"--batch", "-h"},
                             {"folder", "--help"}}) {
        const ChildResult help = Zelkat(args, WithoutDisplay());
        SCOPED_TRACE(args[0]);
        EXPECT_EQ(help.status, 0);
        for (const char* text : {"Usage: zelkat",
                                 "--batch",
                                 "--layout flat|indented|horizontal",
                                 "--all-files",
                                 "--separator TEXT",
                                 "--exclude PATTERN",
                                 "--no-hidden",
                                 "--charset shift_jis|utf-8",
                                 "--page classic|modern",
                                 "--order ntfs|natural",
                                 "--folders-first",
                                 "-q, --quiet",
                                 "-h, --help",
                                 "-V, --version",
                                 "Exit status:",
                                 "\nReport bugs to: <",
                                 "\nZelkat home page: <https://",
                                 "--strict",
                                 "--max-entries N",
                                 "--follow-all-links",
                                 " 3    the page was written without"})
            EXPECT_NE(help.out.find(text), std::string::npos) << text;
        // Help that was asked for is output, not an error, so it goes to the standard output with
        // status 0.
        EXPECT_EQ(help.err, "");
    }
    // As GNU tools print it: name and version, copyright, licence, warranty.
    for (const char* spelling : {"--version", "-V", "--vers"}) {
        const ChildResult version = Zelkat({spelling}, WithoutDisplay());
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.err, "");
        const std::vector<std::string> lines = LinesOf(version.out);
        // An ASSERT, because the four lines are indexed next.
        ASSERT_EQ(lines.size(), 4u) << version.out;
        EXPECT_EQ(lines[0], "zelkat 1.01");
        // Compared up to the dash, so that the later year may change.
        EXPECT_EQ(lines[1].rfind("Copyright (C) 2009-", 0), 0u) << lines[1];
        EXPECT_EQ(lines[2].rfind("License", 0), 0u) << lines[2];
        EXPECT_EQ(lines[3], "There is NO WARRANTY, to the extent permitted by law.");
    }
}

// A mistake is said on stderr with the pointer to --help and ends with
// status 2, with or without --batch; only no argument, or a folder alone,
// goes on to the window (here: its refusal to start without a display).
TEST(BatchMode, MistakesOpenNoWindow) {
    // The whole text of stderr is compared with this at its end. An attempt to open a window would
    // add its own message there and fail the comparison.
    const std::string tryHelp = "\nTry 'zelkat --help' for more information.\n";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--bogus"}, "zelkat: unrecognized option '--bogus'" + tryHelp},
        {{"-x"}, "zelkat: invalid option -- 'x'" + tryHelp},
        {{"-qx", "site"}, "zelkat: invalid option -- 'x'" + tryHelp},
        {{"--layout", "flat", "site"},
         "zelkat: option '--layout' works only with --batch" + tryHelp},
        {{"site", "other"}, "zelkat: more than one folder given: 'site' and 'other'" + tryHelp},
        {{"--batch", "--lay"}, "zelkat: option '--layout' requires an argument" + tryHelp},
        {{"--batch", "--charset", "latin1", "site"},
         "zelkat: unknown charset 'latin1' (use shift_jis or utf-8)" + tryHelp},
    };
    for (const auto& c : cases) {
        const ChildResult result = Zelkat(c.args, WithoutDisplay());
        EXPECT_EQ(result.status, 2) << c.error;
        EXPECT_EQ(result.err, c.error);
        EXPECT_EQ(result.out, "");
    }
    // A refused window and a mistake both end with status 2; the message is what tells them apart.
    for (const auto& args : {std::vector<std::string>{}, {"site"}}) {
        const ChildResult result = Zelkat(args, WithoutDisplay());
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("no display"), std::string::npos) << result.err;
    }
}

// What a terminal `columns` wide shows after `bytes`: its lines, as far as
// the escape sequence the bar may use (erase to the end of the line)
// goes. Any other sequence, or a character written past the last column
// (where the terminal would wrap), is a fault reported in `faults`.
std::vector<std::string> Screen(const std::string& bytes, std::size_t columns,
                                std::string& faults) {
    // Starts with one empty line, so there is a current line before the first character arrives.
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Taken anew for each byte, as adding a line may move the others in memory.
        std::string& line = lines.back();
        const char c = bytes[i];
        if (c == '\r') {
            // Only the cursor goes back; the text stays until it is written over. "abc", a return
            // and "X" show "Xbc", which is how the remains of a longer line are found.
            column = 0;
        } else if (c == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (c == '\033') {
            if (bytes.compare(i, 3, "\033[K") != 0) {
                faults += "an escape sequence other than ESC [ K; ";
                // Only the escape character is passed over; what follows it is then taken as plain
                // text.
                continue;
            }
            // Erases from the cursor on. A line that ends before the cursor is left alone, as
            // resize would lengthen it.
            if (line.size() > column) line.resize(column);
            // Steps over the "[K"; the loop's own step takes care of the escape character.
            i += 2;
        } else {
            // Columns count from 0, so at a width of 40 the positions 0 to 38 may be used and 39
            // is a fault.
            if (column + 1 >= columns) faults += "a character in the last column; ";
            // Fills a gap before the cursor with blanks, as a terminal shows it. Each byte takes
            // one column here, which fits the plain ASCII text of the bar.
            if (line.size() <= column) line.resize(column + 1, ' ');
            line[column++] = c;
        }
    }
    return lines;
}

TEST(BatchMode, ProgressBarFitsTheTerminalAndLeavesNothingBehind) {
    TempDir dir;
    // Enough for the count of the folders' reading (shown each 1000 entries).
    for (int i = 0; i < 1200; ++i) dir.WriteFile("f" + std::to_string(i) + ".txt", "");
    const struct {
        int columns;
        const char* term;
    } terminals[] = {{40, "xterm"}, {200, "xterm"}, {12, "xterm"}, {40, "dumb"}, {200, "dumb"}};
    for (const auto& terminal : terminals) {
        SCOPED_TRACE(std::to_string(terminal.columns) + " columns, TERM=" + terminal.term);
        ChildOptions onTerminal;
        onTerminal.stderrOnTerminal = true;
        onTerminal.terminalColumns = terminal.columns;
        onTerminal.environment = {std::string("TERM=") + terminal.term};
        const ChildResult result = Zelkat({"--batch", "--all-files", dir.path()}, onTerminal);
        // A system that provides no pseudo-terminal skips the test; any other trouble in the
        // set-up fails it below.
        if (result.setupError.rfind("no pseudo-terminal", 0) == 0)
            GTEST_SKIP() << result.setupError;
        ASSERT_EQ(result.setupError, "");
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 0);
        const std::string& shown = result.err;  // what the terminal was sent
        EXPECT_NE(shown.find("100%"), std::string::npos) << shown;
        // A value on the way, so the bar has to be drawn before it is full as well.
        EXPECT_NE(shown.find(" 50%"), std::string::npos) << shown;
        // "Reading folders: 1000 entries" has 29 characters: it fits into the 39 usable columns of
        // the wide terminals but not into the 11 of the narrow one.
        if (terminal.columns >= 40) {
            EXPECT_NE(shown.find("Reading folders: 1000 entries"), std::string::npos);
            EXPECT_NE(shown.find("Writing the page ["), std::string::npos);
        }
        if (std::string(terminal.term) == "dumb") {
            EXPECT_EQ(shown.find('\033'), std::string::npos)
                << "escape sequences on a dumb terminal";
        }
        std::string faults;
        const std::vector<std::string> lines = Screen(shown, terminal.columns, faults);
        EXPECT_EQ(faults, "");
        // All on one line, and at the end nothing of it is left.
        ASSERT_EQ(lines.size(), 1u);
        // Blanks are allowed, since a dumb terminal gets no erase sequence and the bar can only be
        // written over there.
        EXPECT_EQ(lines[0].find_first_not_of(' '), std::string::npos) << lines[0];
        // The bar takes the whole width but the last column.
        std::size_t widest = 0;
        // Looks at each drawing of the full bar and keeps the widest.
        for (std::size_t at = shown.find("] 100%"); at != std::string::npos;
             at = shown.find("] 100%", at + 1)) {
            // A drawing begins behind the last carriage return; without one, npos + 1 is 0, the
            // start of the output.
            const std::size_t start = shown.rfind('\r', at);
            // "] 100%" has 6 characters, so at + 6 is just past the end. With the return at 100
            // and the bracket at 134 the width is 134 + 6 - 101 = 39, as expected for 40 columns.
            widest = std::max(widest, at + 6 - (start + 1));
        }
        if (terminal.columns >= 40) {
            EXPECT_EQ(widest, terminal.columns - 1u);
        }
    }
}

// Names reach the terminal with their control characters escaped as \xHH:
// a folder named to clear the screen, move the cursor or set the
// terminal's title does none of that through a message or the printed
// path, and the page keeps the name as it is.
TEST(BatchMode, ControlCharactersInNamesAreShownEscaped) {
    TempDir dir;
    const std::string clearing = "e\x1b[2J\x1b[H\xc2\x9bK\x7f";  // ESC, C1 CSI, DEL
    const std::string titling = "t\x1b]0;owned\x07\n";           // OSC, BEL, a line break
    dir.MakeFolder(clearing);
    // Also makes the folder with the title sequence in its name; the file inside has a colour
    // sequence in its own.
    dir.WriteFile(titling + "/p\x1b[31m.html", "<title>P</title>\n");
    ChildOptions onTerminal;
    onTerminal.stderrOnTerminal = true;
    // Must not reach the output unescaped. The line break of the second name is not in this list,
    // because the messages have line breaks of their own; the exact comparison of the printed path
    // covers it.
    const std::string raw[] = {"\x1b[2J", "\x1b[H", "\xc2\x9b", "\x7f",
                               "\x1b]",   "\x07",   "\x1b[31m"};

    // A message on stderr, here a terminal.
    const ChildResult empty = Zelkat({"--batch", dir / clearing}, onTerminal);
    if (empty.setupError.rfind("no pseudo-terminal", 0) == 0) GTEST_SKIP() << empty.setupError;
    ASSERT_EQ(empty.setupError, "");
    EXPECT_EQ(empty.status, 1);
    // The doubled backslashes stand for single ones in the message: the reader sees the four
    // characters \x1b. The C1 character is two bytes in UTF-8, and each byte is escaped by itself.
    EXPECT_NE(empty.err.find(dir / "e\\x1b[2J\\x1b[H\\xc2\\x9bK\\x7f is empty"), std::string::npos)
        << empty.err;
    // A missing folder's message, and the printed path of the page, each on
    // one line of its own.
    const ChildResult missing = Zelkat({"--batch", dir / titling + "gone"}, onTerminal);
    EXPECT_EQ(missing.status, 2);
    // "gone" is joined to the folder's name without a separator, so it names a neighbour that does
    // not exist. The line break in the middle is shown as \x0a and the message stays on one line.
    EXPECT_NE(missing.err.find(dir / "t\\x1b]0;owned\\x07\\x0agone: "), std::string::npos)
        << missing.err;
    const ChildResult written = Zelkat({"--batch", dir / titling}, onTerminal);
    EXPECT_EQ(written.status, 0) << written.err;
    // Compared whole: the single real line break is the one that ends the printed path.
    EXPECT_EQ(written.out, dir / "t\\x1b]0;owned\\x07\\x0a/zel_index.html\n");
    // All three runs are searched in both streams, since the path may be named in either.
    for (const ChildResult* run : {&empty, &missing, &written})
        for (const std::string& sequence : raw) {
            EXPECT_EQ(run->err.find(sequence), std::string::npos) << run->err;
            EXPECT_EQ(run->out.find(sequence), std::string::npos) << run->out;
        }
    // The page links the file by its own name.
    const auto links = Links(ReadWholeFile(dir / titling + "/zel_index.html"));
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].text, "P");
    // The link has the escape character and the bracket percent-encoded, %1B and %5B, so that it
    // leads to the real file; the \x form is for the terminal alone.
    EXPECT_EQ(links[0].href, "p%1B%5B31m.html");
}

TEST(BatchMode, NoProgressBarWhenQuiet) {
    TempDir dir;
    for (int i = 0; i < 40; ++i) dir.WriteFile("f" + std::to_string(i) + ".txt", "");
    ChildOptions onTerminal;
    onTerminal.stderrOnTerminal = true;
    // --all-files is needed because the folder holds just .txt files, and without it there would
    // be nothing to list. As stderr is a terminal here, -q alone has to keep the bar away.
    const ChildResult result = Zelkat({"--batch", "--all-files", "-q", dir.path()}, onTerminal);
    if (result.setupError.rfind("no pseudo-terminal", 0) == 0) GTEST_SKIP() << result.setupError;
    ASSERT_EQ(result.setupError, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
}

}  // namespace

#endif  // ZELKAT_EXE
