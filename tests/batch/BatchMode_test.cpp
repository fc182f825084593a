// Runs the real executable in its batch mode.
#ifdef ZELKAT_EXE

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

ChildResult Zelkat(std::vector<std::string> args, const ChildOptions& options = {}) {
    args.insert(args.begin(), ZELKAT_EXE);
    return RunChild(args, options);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(BatchMode, WritesThePageWithTheChosenSettings) {
    const std::string flat = GoldenPage("worked_flat.html");
    const std::string horizontal = GoldenPage("worked_horizontal.html");
    const std::string otherFileLine = flat.substr(flat.find("<div><a href=\"docs/b.txt\""));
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
    for (const auto& c : cases) {
        TempDir dir;
        MakeWorkedExample(dir);
        std::vector<std::string> args = {"--batch"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir.path());
        const ChildResult result = Zelkat(args);
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, dir / "zel_index.html\n");
        EXPECT_EQ(result.err, "");  // no progress bar when stderr is not a terminal
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), c.page);
    }
}

TEST(BatchMode, LeavesOutWhatItIsAskedToAndWritesAModernUtf8Page) {
    TempDir dir;
    MakeWorkedExample(dir);
    dir.WriteFile(".git/objects/page.html", "<title>Object</title>\n");
    dir.WriteFile("docs/.hidden.html", "<title>Hidden</title>\n");
    dir.WriteFile("node_modules/x/readme.html", "<title>Module</title>\n");
    dir.WriteFile("new.html", "<meta charset=\"EUC-JP\"><title>\xbf\xb7\xc3\xe5</title>\n");
    dir.WriteFile("10.html", "<title>Ten</title>\n");
    dir.WriteFile("9.html", "<title>Nine</title>\n");
    const ChildResult result =
        Zelkat({"--batch", "--exclude", ".git", "--exclude=node_*", "--no-hidden", "--charset",
                "utf-8", "--page", "modern", "--layout", "indented", "--order", "natural",
                "--folders-first", dir.path()});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string page = ReadWholeFile(dir / "zel_index.html");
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
        std::remove((dir / "zel_index.html").c_str());
        ChildOptions options;
        if (c.cwd) options.workingFolder = dir / c.cwd;
        const ChildResult result = Zelkat({"--batch", c.argument}, options);
        EXPECT_EQ(result.status, 0) << result.err;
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

TEST(BatchMode, BadArgumentsAndMissingOrEmptyFolders) {
    TempDir dir;
    dir.MakeFolder("empty");
    dir.WriteFile("full/a.html", "");
    dir.WriteFile("no html/notes.txt", "");
    dir.WriteFile("no html/zel_index.html", "an earlier page");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string inError;
    } cases[] = {
        {{"--batch"}, 2, "no folder given"},
        {{"--batch", "--layout"}, 2, "'--layout' needs a value"},
        {{"--batch", "--layout", "diagonal", dir / "full"}, 2, "unknown layout 'diagonal'"},
        {{"--batch", "--bogus", dir / "full"}, 2, "unknown option '--bogus'"},
        {{"--batch", "--all-files=yes", dir / "full"}, 2, "unknown option '--all-files=yes'"},
        {{"--batch", "--charset", "latin1", dir / "full"}, 2, "unknown charset 'latin1'"},
        {{"--batch", "--page=fancy", dir / "full"}, 2, "unknown page 'fancy'"},
        {{"--batch", "--order", "size", dir / "full"}, 2, "unknown order 'size'"},
        {{"--batch", "--exclude", "a/b", dir / "full"}, 2, "--exclude takes a pattern"},
        {{"--batch", "--exclude=", dir / "full"}, 2, "--exclude takes a pattern"},
        {{"--batch", dir / "full", "--exclude"}, 2, "'--exclude' needs a value"},
        {{"--batch", "--no-hidden=yes", dir / "full"}, 2, "unknown option '--no-hidden=yes'"},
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
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(ListFolder(dir / "empty"), std::vector<std::string>{});
    EXPECT_EQ(ListFolder(dir / "full"), std::vector<std::string>{"a.html"});
    EXPECT_EQ(ReadWholeFile(dir / "no html/zel_index.html"), "an earlier page");
}

TEST(BatchMode, DoubleDashEndsTheOptions) {
    TempDir dir;
    MakeWorkedExample(dir, "-site");
    ChildOptions inDir;
    inDir.workingFolder = dir.path();
    ChildResult result = Zelkat({"--batch", "--", "-site"}, inDir);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, dir / "-site/zel_index.html\n");
    EXPECT_EQ(ListFolder(dir / "-site"),
              (std::vector<std::string>{"about.html", "docs", "zel_index.html"}));

    result = Zelkat({"--batch", "--quiet", "--", "-site"}, inDir);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");

    // Without it, the name is an option, and an unknown one.
    result = Zelkat({"--batch", "-site"}, inDir);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("unknown option '-site'"), std::string::npos) << result.err;
}

TEST(BatchMode, HelpAndVersion) {
    for (const auto& args : {std::vector<std::string>{"--help"}, {"--batch", "-h"}}) {
        const ChildResult help = Zelkat(args);
        EXPECT_EQ(help.status, 0);
        for (const char* text :
             {"Usage:", "--batch", "--layout flat|indented|horizontal", "--all-files",
              "--separator TEXT", "--exclude PATTERN", "--no-hidden", "--charset shift_jis|utf-8",
              "--page classic|modern", "--quiet", "Exit status"})
            EXPECT_NE(help.out.find(text), std::string::npos) << text;
        EXPECT_EQ(help.err, "");
    }
    const ChildResult version = Zelkat({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zelkat 1.01\n");
}

TEST(BatchMode, ProgressBarOnlyOnATerminalAndNotWhenQuiet) {
    TempDir dir;
    for (int i = 0; i < 40; ++i) dir.WriteFile("f" + std::to_string(i) + ".txt", "");
    ChildOptions onTerminal;
    onTerminal.stderrOnTerminal = true;
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        const ChildResult result = Zelkat(
            {"--batch", "--all-files", quiet ? "--quiet" : "--batch", dir.path()}, onTerminal);
        if (result.setupError.rfind("no pseudo-terminal", 0) == 0)
            GTEST_SKIP() << result.setupError;
        ASSERT_EQ(result.setupError, "");
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 0);
        const std::string& shown = result.err;  // what the terminal showed
        if (quiet) {
            EXPECT_EQ(shown, "");
        } else {
            EXPECT_NE(shown.find("100%"), std::string::npos) << shown;
            EXPECT_NE(shown.find(" 50%"), std::string::npos) << shown;
        }
    }
}

}  // namespace

#endif  // ZELKAT_EXE
