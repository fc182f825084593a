/*
 * Runs the writer of the contents page over small folder trees and compares the zel_index.html it
 * leaves with texts built here or with golden pages. A test fills a TempDir, and Write() scans it
 * with a FolderScanner, hands the entries to WriteContentsPage in a ContentsPageJob and brings
 * back the outcome and the number of progress steps. The entries belong to the scanner, so the
 * scan comes first and the scanner has to live until the page is written. InMemoryWriterTest does
 * the same with a tree and pages held in memory, for shapes and read errors that are hard to make
 * on a disk. Runs that stop or fail are checked for the earlier page, unchanged, and for no
 * temporary file beside it.
 */
#include "contents/ContentsPageWriter.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif  // _WIN32

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include "support/ChildProcess.h"
#endif  // _WIN32
#include "platform/Paths.h"
#include "scan/FolderScanner.h"
#include "support/MemoryFolders.h"
#include "support/MemoryPages.h"
#include "support/TestSupport.h"

namespace {

// Fixed texts of the page, as Shift_JIS bytes.
const std::string kUnknownTitle = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x95\x73\x96\xBE(";
// Ends with an open parenthesis, as the other two name texts do: the tests add the entry's name
// and ")" to get the whole link text.
const std::string kOtherFile = "HTML\x88\xC8\x8A\x4F\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B(";
const std::string kFolder = "\x81\xA1\x83\x74\x83\x48\x83\x8B\x83\x5F(";
// Seven lines, which with the two of kTail make the nine fixed lines. Every line of the page ends
// in CR LF on every system, so the comparison has to be made on bytes.
const std::string kHead =
    "<HTML>\r\n<HEAD>\r\n"
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=SHIFT_JIS\">\r\n"
    "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n"
    "<TITLE>Zelkat</TITLE>\r\n</HEAD>\r\n<BODY>\r\n";
const std::string kTail = "</BODY>\r\n</HTML>\r\n";
const std::string kEarlierPage = "an earlier page, kept byte for byte\r\n";

// The title goes in as it is, without escaping, so that a test can put markup and entities into
// it.
std::string TitledPage(const std::string& title) {
    return "<html><head><title>" + title + "</title></head><body></body></html>\n";
}

// Scans `folder` with `scanner`, which keeps the entries' names.
const std::vector<ScanEntry>& Scan(FolderScanner& scanner, const std::string& folder) {
    const std::atomic<bool> noStop{false};
    // The helper returns a value, so it cannot use an ASSERT: a scan that does not complete is
    // recorded as a failure, and the caller goes on with the entries there are.
    EXPECT_TRUE(scanner.Scan(folder, noStop).Is(ScanOutcome::Completed));
    return scanner.Entries();
}

// An empty separator does not join the links directly: the horizontal layout then writes one space
// between them.
ContentsSettings Settings(Layout layout, bool htmlOnly, std::string separator = "") {
    ContentsSettings settings;
    settings.layout = layout;
    settings.htmlOnly = htmlOnly;
    settings.separatorText = std::move(separator);
    return settings;
}

// What one call of Write() gave. Write() sets the result to 0 or 1 before returning, so -1 is seen
// only in a run that was never filled in.
struct WriterRun {
    int result = -1;  ///< 1 when the page was written, else 0
    int steps = 0;
    Result<PageOutcome> outcome;
};

// Scans `folder` and writes its page; `onStep` sees each progress step.
WriterRun Write(const std::string& folder, const ContentsSettings& settings,
                std::function<void(int step, std::atomic<bool>& stop)> onStep = nullptr) {
    // Has to outlive the call of the writer below, because the job only points to the scanner's
    // list of entries.
    FolderScanner scanner;
    const std::vector<ScanEntry>& entries = Scan(scanner, folder);
    // The same flag goes to the job and to `onStep`, so a test can ask for a stop from inside a
    // chosen progress step, without a second thread or any timing.
    std::atomic<bool> stop{false};
    WriterRun run;
    ContentsPageJob job;
    job.folderPath = folder;
    job.entries = &entries;
    job.settings = settings;
    job.stop = &stop;
    job.stepProgress = [&] {
        // Counted before `onStep` is called, so the callback sees 1 on the first step.
        ++run.steps;
        if (onStep) onStep(run.steps, stop);
    };
    run.outcome = WriteContentsPage(job);
    // 0 covers a stopped run as well as a failed one; a test that has to tell them apart looks at
    // the outcome itself.
    run.result = run.outcome.Is(PageOutcome::Written) ? 1 : 0;
    return run;
}

std::string Page(const std::string& folder) { return ReadWholeFile(folder + "/zel_index.html"); }

#ifndef _WIN32
// What a run in a forked child reports back: "result steps", then the error.
std::string Report(const WriterRun& run) {
    // A forked child shares no memory with the test, so its run comes back as text. The numbers
    // stand alone on the first line, as in "0 2", and what follows the line end is the error,
    // which the parent cuts off by the length of that head.
    return std::to_string(run.result) + " " + std::to_string(run.steps) + "\n" +
           run.outcome.error.text;
}
#endif  // _WIN32

// Writes the worked example three times per layout: into a fresh folder, then beside the page just
// written and a leftover temporary page, then beside a file whose name only resembles a temporary
// page.
TEST(ContentsPageWriter, WorkedExampleMatchesGoldenPagesInAllLayouts) {
    const struct {
        Layout layout;
        const char* golden;
    } cases[] = {
        {Layout::VerticalFlat, "worked_flat.html"},
        {Layout::VerticalIndented, "worked_indented.html"},
        {Layout::Horizontal, "worked_horizontal.html"},
        {static_cast<Layout>(7), "worked_horizontal.html"},  // any other value: horizontal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        TempDir dir;
        MakeWorkedExample(dir);
        const std::string golden = GoldenPage(c.golden);
        // Without this, a golden page that came back empty would show up only as a confusing
        // difference further down.
        ASSERT_FALSE(golden.empty());

        WriterRun run = Write(dir.path(), Settings(c.layout, false));
        ASSERT_EQ(run.result, 1) << run.outcome.error.text;
        EXPECT_EQ(Page(dir.path()), golden);
        EXPECT_EQ(ContentsPagePath(dir.path()), dir / "zel_index.html");
        EXPECT_EQ(run.steps, 4);

        // The page does not list itself, nor a temporary page a killed run
        // left: a second run gives the same page, and both still count as
        // steps. A name only like a temporary page is an ordinary file.
        dir.WriteFile(".zel_index.html.Ab3xY9", "left by a killed run");
        run = Write(dir.path(), Settings(c.layout, false));
        ASSERT_EQ(run.result, 1) << run.outcome.error.text;
        EXPECT_EQ(Page(dir.path()), golden);
        // The four entries of the first run, the page that run wrote and the leftover temporary
        // page: 4 + 1 + 1 = 6.
        EXPECT_EQ(run.steps, 6);
        // The leftover was put there by the test, so it has to go before the check that the runs
        // themselves left no temporary file.
        unlink((dir / ".zel_index.html.Ab3xY9").c_str());
        EXPECT_FALSE(HasTemporaryFile(dir.path()));
        dir.WriteFile(".zel_index.html.old", "");
        run = Write(dir.path(), Settings(c.layout, false));
        // The closing parenthesis ties the match to the link text, which ends in the name and ")";
        // in the href a quote follows the name.
        EXPECT_NE(Page(dir.path()).find(".zel_index.html.old)"), std::string::npos);
    }
}

TEST(ContentsPageWriter, OnlyTheChosenFoldersOwnPageIsLeftOut) {
    // One folder down, a page of that name, and a name like a temporary
    // page's, are ordinary entries.
    TempDir dir;
    dir.WriteFile("sub/zel_index.html", TitledPage("Sub contents"));
    dir.WriteFile("sub/.zel_index.html.Ab3xY9", "");
    // Only this one, directly in the chosen folder, is missing from the expected page. The two in
    // `sub` are listed, the first as a non-HTML file because its last dot is followed by Ab3xY9.
    dir.WriteFile("zel_index.html", kEarlierPage);
    const WriterRun run = Write(dir.path(), Settings(Layout::VerticalFlat, false));
    ASSERT_EQ(run.result, 1) << run.outcome.error.text;
    EXPECT_EQ(Page(dir.path()),
              kHead + "<div><a href=\"sub/.zel_index.html.Ab3xY9\">" + kOtherFile +
                  ".zel_index.html.Ab3xY9)</a></div>\r\n" +
                  "<div><a href=\"sub/zel_index.html\">Sub contents</a></div>\r\n" + kTail);
}

TEST(ContentsPageWriter, HtmlOnlyLeavesOtherFilesOutButCountsThem) {
    const struct {
        Layout layout;
        const char* golden;
        // The horizontal piece begins with the separator, a space. Cutting it out together with
        // the link leaves exactly one separator between the neighbours of b.txt.
        std::string otherFile;  // what b.txt contributes when all files are listed
    } cases[] = {
        {Layout::VerticalFlat, "worked_flat.html",
         "<div><a href=\"docs/b.txt\">" + kOtherFile + "b.txt)</a></div>\r\n"},
        {Layout::VerticalIndented, "worked_indented.html",
         "<div style = \"text-indent:2em\"><a href=\"docs/b.txt\">" + kOtherFile +
             "b.txt)</a></div>\r\n"},
        {Layout::Horizontal, "worked_horizontal.html",
         " <a href=\"docs/b.txt\">" + kOtherFile + "b.txt)</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        TempDir dir;
        MakeWorkedExample(dir);
        std::string expected = GoldenPage(c.golden);
        const auto at = expected.find(c.otherFile);
        ASSERT_NE(at, std::string::npos);
        // The expected page is the golden one without this piece, so the rest of the page has to
        // stay the same whether other files are listed or not.
        expected.erase(at, c.otherFile.size());

        const WriterRun run = Write(dir.path(), Settings(c.layout, true));
        ASSERT_EQ(run.result, 1) << run.outcome.error.text;
        EXPECT_EQ(Page(dir.path()), expected);
        // The same four steps as with all files listed: b.txt gives no line but still moves the
        // progress on.
        EXPECT_EQ(run.steps, 4);
    }
}

TEST(ContentsPageWriter, EmptyListGivesTheNineFixedLinesOnly) {
    for (Layout layout : {Layout::VerticalFlat, Layout::VerticalIndented, Layout::Horizontal}) {
        // A new folder for each layout: in a shared one, the page of the round before would be an
        // entry and count as a step.
        TempDir dir;
        const WriterRun run = Write(dir.path(), Settings(layout, true));
        ASSERT_EQ(run.result, 1) << run.outcome.error.text;
        EXPECT_EQ(Page(dir.path()), kHead + kTail);
        EXPECT_EQ(run.steps, 0);
    }
}

// Checks the indent when the list goes down, stays on a level after an empty folder, and climbs
// back by one level or by several at once.
TEST(ContentsPageWriter, LevelBookkeepingFollowsTheBranchBackUp) {
    TempDir dir;
    dir.WriteFile("a/b/x.txt", "");
    dir.WriteFile("a/b/t.html", TitledPage("Deep"));
    dir.MakeFolder("a/b/c");  // empty: the next entry is on its level
    dir.WriteFile("a/z.txt", "");
    dir.WriteFile("b2/in.txt", "");
    dir.WriteFile("top.txt", "");
    dir.MakeFolder("only/folders/here");
    const WriterRun run = Write(dir.path(), Settings(Layout::VerticalIndented, false));
    ASSERT_EQ(run.result, 1) << run.outcome.error.text;
    // Builds the expected line of one entry. The indent is two em for each folder above it:
    // a/z.txt has one and gets 2, a/b/x.txt has two and gets 4.
    const auto line = [](int indent, const std::string& href, const std::string& text) {
        return "<div style = \"text-indent:" + std::to_string(indent) + "em\"><a href=\"" + href +
               "\">" + text + "</a></div>\r\n";
    };
    // After a/b/x.txt at 4 the list returns to a/z.txt at 2 and then to b2/ at 0; an href that
    // kept a folder from the branch just left would show here.
    EXPECT_EQ(Page(dir.path()),
              kHead + line(0, "a/", kFolder + "a)") + line(2, "a/b/", kFolder + "b)") +
                  line(4, "a/b/c/", kFolder + "c)") + line(4, "a/b/t.html", "Deep") +
                  line(4, "a/b/x.txt", kOtherFile + "x.txt)") +
                  line(2, "a/z.txt", kOtherFile + "z.txt)") + line(0, "b2/", kFolder + "b2)") +
                  line(2, "b2/in.txt", kOtherFile + "in.txt)") +
                  line(0, "only/", kFolder + "only)") +
                  line(2, "only/folders/", kFolder + "folders)") +
                  line(4, "only/folders/here/", kFolder + "here)") +
                  line(0, "top.txt", kOtherFile + "top.txt)") + kTail);
    // Seven folders and five files: a folder is a step of its own, even an empty one.
    EXPECT_EQ(run.steps, 12);

    // Folders alone give no line in the other two layouts.
    TempDir foldersOnly;
    foldersOnly.MakeFolder("p/q");
    for (Layout layout : {Layout::VerticalFlat, Layout::Horizontal}) {
        // The second layout runs in the same folder, where the first has already left a page; that
        // page must not appear as a link either.
        ASSERT_EQ(Write(foldersOnly.path(), Settings(layout, false)).result, 1);
        EXPECT_EQ(Page(foldersOnly.path()), kHead + kTail);
    }
}

TEST(ContentsPageWriter, BranchesDeeperThanAHundredLevelsKeepTheirWholePath) {
    TempDir dir;
    std::string relative;
    // 120 folders, each inside the one before, so the href is "d/" 120 times and then the file
    // name.
    for (int level = 1; level <= 120; ++level) relative += "d/";
    dir.WriteFile(relative + "bottom.html", TitledPage("Bottom"));
    const WriterRun run = Write(dir.path(), Settings(Layout::VerticalFlat, true));
    ASSERT_EQ(run.result, 1) << run.outcome.error.text;
    EXPECT_EQ(Page(dir.path()),
              kHead + "<div><a href=\"" + relative + "bottom.html\">Bottom</a></div>\r\n" + kTail);
    // 120 folders and the file at the bottom. The folders give no line in this layout but are
    // still counted.
    EXPECT_EQ(run.steps, 121);
}

TEST(ContentsPageWriter, ExtensionTestIsCaseSensitiveOnTheLastDot) {
    const struct {
        const char* name;
        bool isHtml;
    } cases[] = {
        {"INDEX.HTML", false}, {"page.Htm", false}, {"notes.html.bak", false},
        {"plain", false},      {".html", true},     {"a.htm", true},
        {"b.html", true},      {"c.shtml", true},   {"x.y.html", true},
    };
    TempDir dir;
    // Every file holds a title, those that are not HTML by their name too. A link text that starts
    // with "T-" therefore proves that the file was read as a page, and the name alone that it was
    // not.
    for (const auto& c : cases) dir.WriteFile(c.name, TitledPage(std::string("T-") + c.name));
    for (bool htmlOnly : {false, true}) {
        SCOPED_TRACE(htmlOnly);
        const WriterRun run = Write(dir.path(), Settings(Layout::VerticalFlat, htmlOnly));
        ASSERT_EQ(run.result, 1) << run.outcome.error.text;
        const std::string page = Page(dir.path());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string link = std::string("<div><a href=\"") + c.name + "\">";
            const std::string asPage = link + "T-" + c.name + "</a></div>\r\n";
            const std::string asOther = link + kOtherFile + c.name + ")</a></div>\r\n";
            EXPECT_EQ(page.find(asPage) != std::string::npos, c.isHtml);
            // Other files are expected only in the first round, where all files are listed; in the
            // second they must be missing altogether.
            EXPECT_EQ(page.find(asOther) != std::string::npos, !c.isHtml && !htmlOnly);
        }
        // Every entry is one step, listed or not; from the second run on the
        // earlier page is one more.
        EXPECT_EQ(run.steps, static_cast<int>(std::size(cases)) + (htmlOnly ? 1 : 0));
    }
}

// The typed separator is written as markup, not escaped, so "<br>" really breaks the line. Like
// the rest of the page, it is converted from UTF-8 to Shift_JIS.
TEST(ContentsPageWriter, SeparatorGoesBetweenNeighboursOnly) {
    const struct {
        const char* typed;
        std::string written;
    } cases[] = {
        {"", " "},
        {" | ", " | "},
        {"<br>", "<br>"},
        {"\xE3\x83\xBB", "\x81\x45"},  // the middle dot, a double-byte character
    };
    const std::string first = "<a href=\"a.txt\">" + kOtherFile + "a.txt)</a>";
    const std::string second = "<a href=\"b.txt\">" + kOtherFile + "b.txt)</a>";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TempDir dir;
        dir.WriteFile("a.txt", "");
        dir.WriteFile("b.txt", "");
        WriterRun run = Write(dir.path(), Settings(Layout::Horizontal, false, c.typed));
        ASSERT_EQ(run.result, 1) << run.outcome.error.text;
        EXPECT_EQ(Page(dir.path()), kHead + first + c.written + second + kTail);

        // With one entry there are no neighbours, so the separator must appear neither before nor
        // after the link.
        TempDir single;
        single.WriteFile("a.txt", "");
        run = Write(single.path(), Settings(Layout::Horizontal, false, c.typed));
        ASSERT_EQ(run.result, 1) << run.outcome.error.text;
        EXPECT_EQ(Page(single.path()), kHead + first + kTail);
    }
}

#ifndef _WIN32
// The href and the link text need different escaping: the href has percent codes for quotes,
// spaces and "#", the text has HTML entities. Left out on Windows, where a file name cannot hold a
// double quote.
TEST(ContentsPageWriter, HostileNamesAndTitlesCannotBreakThePage) {
    TempDir dir;
    dir.WriteFile("x&y #1.txt", "");
    // The "&amp;" in the title must come out as "&amp;" again, not as "&amp;amp;", while the bare
    // "<" and ">" become entities.
    dir.WriteFile("q\"uote\".html", TitledPage("1 > 0 &amp; <b>0</b> < 1"));
    // The href keeps the UTF-8 bytes of the folder's name, as %E8%A1%A8, although the page itself
    // is Shift_JIS. The file is empty, so its link shows the text for an unknown title.
    dir.WriteFile("\xE8\xA1\xA8/r.html", "");  // 表: its Shift_JIS trail byte is 0x5C
    const WriterRun run = Write(dir.path(), Settings(Layout::VerticalFlat, false));
    ASSERT_EQ(run.result, 1) << run.outcome.error.text;
    EXPECT_EQ(Page(dir.path()), kHead +
                                    "<div><a href=\"q%22uote%22.html\">1 &gt; 0 &amp; "
                                    "&lt;b&gt;0&lt;/b&gt; &lt; 1</a></div>\r\n" +
                                    "<div><a href=\"x&amp;y%20%231.txt\">" + kOtherFile +
                                    "x&amp;y #1.txt)</a></div>\r\n" +
                                    "<div><a href=\"%E8%A1%A8/r.html\">" + kUnknownTitle +
                                    "r.html)</a></div>\r\n" + kTail);
}

TEST(ContentsPageWriter, NewPageGetsTheModeTheUmaskAllows) {
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        TempDir dir;
        dir.WriteFile("a.html", TitledPage("A"));
        const mode_t saved = umask(mask);
        const WriterRun run = Write(dir.path(), Settings(Layout::VerticalFlat, true));
        // The umask belongs to the whole process, so it is put back before the first ASSERT, which
        // could leave the test and let later tests run with this mask.
        umask(saved);
        ASSERT_EQ(run.result, 1) << run.outcome.error.text;
        struct stat info;
        ASSERT_EQ(stat((dir / "zel_index.html").c_str(), &info), 0);
        // 07777 takes the file type out of the mode. What stays is 0644 for the mask 022, 0600 for
        // 077 and 0664 for 002.
        EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask);
    }
}
#endif  // _WIN32

TEST(ContentsPageWriter, StopLeavesTheEarlierPageAndNoTemporaryFile) {
    // Stops seen before an entry, while a page is read, and before the fixed lines.
    const struct {
        const char* what;
        // The number of the step that raises the stop, except that 3 stands for step 4: the
        // earlier page is an entry too, so only after the fourth step are the closing lines all
        // that is left.
        int stopAtStep;
    } cases[] = {{"before the second entry", 1},
                 {"while reading a title", 2},
                 {"before the fixed lines", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.WriteFile("a.txt", "");
        dir.WriteFile("b.html", TitledPage("B"));
        dir.WriteFile("c.txt", "");
        dir.WriteFile("zel_index.html", kEarlierPage);
        // Steps: a.txt, b.html, c.txt, zel_index.html.
        const int stopAt = c.stopAtStep == 3 ? 4 : c.stopAtStep;
        const WriterRun run = Write(dir.path(), Settings(Layout::VerticalFlat, false),
                                    [&](int step, std::atomic<bool>& stop) {
                                        if (step == stopAt) stop = true;
                                    });
        EXPECT_EQ(run.result, 0);
        EXPECT_TRUE(run.outcome.Is(PageOutcome::Stopped));
        // No further step may follow the one that raised the stop; a larger number would mean that
        // the writer went on to another entry.
        EXPECT_EQ(run.steps, stopAt);
        EXPECT_EQ(Page(dir.path()), kEarlierPage);
        EXPECT_FALSE(HasTemporaryFile(dir.path()));
    }
}

#ifndef _WIN32
// Takes away one permission per case. The run happens in a forked child, and the case is skipped
// when that child cannot be set up.
TEST(ContentsPageWriter, FailuresLeaveTheEarlierPageAndNoTemporaryFile) {
    const struct {
        const char* what;
        std::function<void(const TempDir&)> prepare;
        const char* namedInError;  // relative to the folder; "" for the folder itself
        const char* reason;
        // A folder or page that cannot be written is found before the first entry. The unreadable
        // b.html is found at its own step, the second, after a.txt.
        int steps;
    } cases[] = {
        {"read-only folder", [](const TempDir& dir) { chmod(dir.path().c_str(), 0555); }, "",
         "Permission denied", 0},
        {"read-only page",
         [](const TempDir& dir) { chmod((dir / "zel_index.html").c_str(), 0444); },
         "zel_index.html", "Permission denied", 0},
        {"unreadable page", [](const TempDir& dir) { chmod((dir / "b.html").c_str(), 0); },
         "b.html", "Permission denied", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.WriteFile("a.txt", "");
        dir.WriteFile("b.html", TitledPage("B"));
        dir.WriteFile("zel_index.html", kEarlierPage);
        // The folder and the earlier page are first opened to everyone, so that the permission
        // taken away by `prepare` is the only thing in the way. `prepare` has to come after these
        // two calls, which would undo it.
        chmod(dir.path().c_str(), 0777);
        chmod((dir / "zel_index.html").c_str(), 0666);
        c.prepare(dir);
        const ForkedRun run = RunForked(
            [&] { return Report(Write(dir.path(), Settings(Layout::VerticalFlat, false))); }, true,
            60);
        if (!run.setupError.empty()) GTEST_SKIP() << run.setupError;
        ASSERT_TRUE(run.finished) << run.failure;
        const std::string head = "0 " + std::to_string(c.steps) + "\n";
        EXPECT_EQ(run.report.substr(0, head.size()), head) << "(result, steps)";
        const std::string error = run.report.substr(head.size());
        const std::string named = *c.namedInError ? dir / c.namedInError : dir.path();
        EXPECT_NE(error.find(named), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(Page(dir.path()), kEarlierPage);
        EXPECT_FALSE(HasTemporaryFile(dir.path()));
    }
}

TEST(ContentsPageWriter, FolderInThePagesPlaceOrNoFolderFailsBeforeAnyStep) {
    TempDir dir;
    dir.WriteFile("zel_index.html/inside.txt", "");
    WriterRun run = Write(dir.path(), Settings(Layout::VerticalFlat, false));
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.steps, 0);
    EXPECT_NE(run.outcome.error.text.find(dir / "zel_index.html"), std::string::npos);
    // The folder that stands where the page should go must keep its content: the writer may
    // neither empty nor replace it.
    EXPECT_EQ(ListFolder(dir / "zel_index.html"), std::vector<std::string>{"inside.txt"});
    EXPECT_FALSE(HasTemporaryFile(dir.path()));

    // Scan() expects a completed scan for the missing folder as well, so the error has to come
    // from the writer.
    run = Write(dir / "missing", Settings(Layout::VerticalFlat, false));
    EXPECT_EQ(run.result, 0);
    EXPECT_NE(run.outcome.error.text.find(dir / "missing"), std::string::npos);
    EXPECT_NE(run.outcome.error.text.find("No such file or directory"), std::string::npos);
}

TEST(ContentsPageWriter, WriteFailureIsAFailure) {
    // A file size limit makes the writes to the new page fail with EFBIG.
    TempDir dir;
    for (int i = 0; i < 50; ++i) dir.WriteFile("file" + std::to_string(i) + ".txt", "");
    dir.WriteFile("zel_index.html", kEarlierPage);
    const ForkedRun run = RunForked(
        [&] {
            // By default this signal ends the process at the first write past the limit. Ignored,
            // it lets the write return EFBIG, which the writer can report.
            std::signal(SIGXFSZ, SIG_IGN);
            // 100 bytes are fewer than the fixed lines at the top of the page, so the page cannot
            // fit whatever is listed. The limit holds for the whole process, hence the forked
            // child.
            const rlimit limit{100, 100};
            setrlimit(RLIMIT_FSIZE, &limit);
            return Report(Write(dir.path(), Settings(Layout::VerticalFlat, false)));
        },
        false, 60);
    ASSERT_TRUE(run.finished) << run.failure;
    EXPECT_EQ(run.report.substr(0, 2), "0 ") << "(result)";
    // The message has to name the page the user knows: a temporary page's name would have more
    // characters between ".html" and the colon.
    EXPECT_NE(run.report.find(dir / "zel_index.html: File too large"), std::string::npos)
        << run.report;
    EXPECT_EQ(Page(dir.path()), kEarlierPage);
    EXPECT_FALSE(HasTemporaryFile(dir.path()));
}

// A disk that fills up while the page is written: the failure says so in
// its parts (a front end tells the user the disk is full), and the earlier
// page stays. The page goes to a small file system of its own; the tree is
// held in memory.
TEST(ContentsPageWriter, AFullDiskIsAFailureThatSaysSo) {
    TempDir dir;
    dir.MakeFolder("small");
    const std::string folder = dir / "small";
    // Mounting needs privileges that an ordinary user does not have, so the test is skipped where
    // it is refused.
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    // Takes the small file system away on every way out of the test. It is declared after `dir`
    // and so destroyed first, before the temporary folder is removed; MNT_DETACH works even while
    // something there is still in use.
    struct Unmount {
        std::string path;
        ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{folder};
    // Written after the mount, so that it lies on the small file system; written before, it would
    // be hidden beneath it.
    dir.WriteFile("small/zel_index.html", kEarlierPage);
    MemoryFolders tree(folder);
    // Each line of the page holds the name twice, more than 48 bytes, so a thousand lines need
    // over 48 KB where 16 KB are available. The files exist only in the tree and take none of that
    // room.
    for (int i = 0; i < 1000; ++i) tree.AddFile({"a file with a long name " + std::to_string(i)});
    FolderScanner scanner;
    scanner.SetFolderSource(tree);
    // Neither a stop flag nor a progress callback is set here, so the writer has to manage without
    // both.
    ContentsPageJob job;
    job.folderPath = folder;
    job.entries = &Scan(scanner, folder);
    job.settings = Settings(Layout::VerticalFlat, false);
    const Result<PageOutcome> written = WriteContentsPage(job);
    EXPECT_TRUE(written.Is(PageOutcome::Failed));
    EXPECT_EQ(written.error.kind, FailureKind::PageUnwritable);
    EXPECT_EQ(written.error.cause, SystemCause::DiskFull);
    // The path in the error is that of the final page, although the earlier page is still in that
    // place.
    EXPECT_EQ(written.error.path, folder + "/zel_index.html");
    EXPECT_EQ(written.error.text,
              "cannot write " + folder + "/zel_index.html: No space left on device");
    EXPECT_EQ(Page(folder), kEarlierPage);
    EXPECT_FALSE(HasTemporaryFile(folder));
}
#endif  // _WIN32

// A tree and its pages held in memory (only the page itself is written to
// the disk): the levels, hrefs, titles and fallback texts of each layout, a
// branch that goes back up, and a page that cannot be read.
class InMemoryWriterTest : public ::testing::Test {
  protected:
    // `tree` takes the path of `dir`, so `dir` has to stay declared before it: members are built
    // in the order of their declaration.
    InMemoryWriterTest() : tree(dir.path()) {}

    // Adds the file to the tree, where the scan finds it, and its bytes to the pages, under the
    // full path by which the writer asks for them. A file added to the tree alone is listed but
    // has no page to read.
    void AddPage(const std::vector<std::string>& names, const std::string& bytes) {
        tree.AddFile(names);
        std::string path = dir.path();
        for (const std::string& name : names) path = JoinPath(path, name);
        pages.Add(path, bytes);
    }

    // Hides the free Write() inside the fixture's tests. The folder path is a real one, so the
    // page goes to the disk while the scan and the titles come from memory.
    Result<PageOutcome> Write(const ContentsSettings& settings) {
        FolderScanner scanner;
        scanner.SetFolderSource(tree);
        const std::vector<ScanEntry>& entries = Scan(scanner, dir.path());
        const std::atomic<bool> stop{false};
        ContentsPageJob job;
        job.folderPath = dir.path();
        job.entries = &entries;
        job.settings = settings;
        job.stop = &stop;
        job.titleReading.pages = &pages;
        return WriteContentsPage(job);
    }

    TempDir dir;
    MemoryFolders tree;
    MemoryPages pages;
};

TEST_F(InMemoryWriterTest, EveryLayoutOfATreeThatGoesBackUp) {
    AddPage({"a.html"}, TitledPage("A"));
    AddPage({"sub", "b.htm"}, TitledPage("B"));
    tree.AddFile({"sub", "back.txt"});
    // A page without a title and a page that is gone by now get the same fallback text, and
    // neither makes the run fail.
    AddPage({"sub", "deeper", "c.html"}, "<p>no title</p>");
    tree.AddFile({"sub", "deeper", "gone.html"});  // listed, but no page by now
    AddPage({"z.html"}, TitledPage("Z"));
    const std::string unknownC = kUnknownTitle + "c.html)";
    const std::string unknownGone = kUnknownTitle + "gone.html)";
    const struct {
        ContentsSettings settings;
        std::string body;
    } cases[] = {
        {Settings(Layout::VerticalFlat, true),
         "<div><a href=\"a.html\">A</a></div>\r\n"
         "<div><a href=\"sub/b.htm\">B</a></div>\r\n"
         "<div><a href=\"sub/deeper/c.html\">" +
             unknownC +
             "</a></div>\r\n"
             "<div><a href=\"sub/deeper/gone.html\">" +
             unknownGone +
             "</a></div>\r\n"
             "<div><a href=\"z.html\">Z</a></div>\r\n"},
        {Settings(Layout::VerticalIndented, false),
         "<div style = \"text-indent:0em\"><a href=\"a.html\">A</a></div>\r\n"
         "<div style = \"text-indent:0em\"><a href=\"sub/\">" +
             kFolder +
             "sub)</a></div>\r\n"
             "<div style = \"text-indent:2em\"><a href=\"sub/b.htm\">B</a></div>\r\n"
             "<div style = \"text-indent:2em\"><a href=\"sub/back.txt\">" +
             kOtherFile +
             "back.txt)</a></div>\r\n"
             "<div style = \"text-indent:2em\"><a href=\"sub/deeper/\">" +
             kFolder +
             "deeper)</a></div>\r\n"
             "<div style = \"text-indent:4em\"><a href=\"sub/deeper/c.html\">" +
             unknownC +
             "</a></div>\r\n"
             "<div style = \"text-indent:4em\"><a href=\"sub/deeper/gone.html\">" +
             unknownGone +
             "</a></div>\r\n"
             "<div style = \"text-indent:0em\"><a href=\"z.html\">Z</a></div>\r\n"},
        {Settings(Layout::Horizontal, true, " | "),
         "<a href=\"a.html\">A</a> | <a href=\"sub/b.htm\">B</a> | "
         "<a href=\"sub/deeper/c.html\">" +
             unknownC +
             "</a> | "
             "<a href=\"sub/deeper/gone.html\">" +
             unknownGone +
             "</a> | "
             "<a href=\"z.html\">Z</a>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.settings.layout));
        const Result<PageOutcome> written = Write(c.settings);
        ASSERT_TRUE(written.Is(PageOutcome::Written)) << written.error.text;
        // The cases can share one folder: the scan sees only the tree in memory, so the page
        // written by the case before is never an entry.
        EXPECT_EQ(Page(dir.path()), kHead + c.body + kTail);
    }
}

TEST_F(InMemoryWriterTest, APageThatCannotBeReadFailsTheRunAndKeepsTheEarlierPage) {
    dir.WriteFile("zel_index.html", kEarlierPage);
    AddPage({"a.html"}, TitledPage("A"));
    tree.AddFile({"b", "bad.html"});
    // Unlike a page that is gone, one that exists but gives a read error has to end the run.
    pages.AddUnreadable(JoinPath(JoinPath(dir.path(), "b"), "bad.html"));
    const Result<PageOutcome> written = Write(Settings(Layout::VerticalFlat, true));
    EXPECT_TRUE(written.Is(PageOutcome::Failed));
    // The text given by the page source has to arrive unchanged; the writer adds only the kind of
    // failure.
    EXPECT_EQ(written.error.text, MemoryPage::InjectedError().text);
    EXPECT_EQ(written.error.kind, FailureKind::PageUnreadable);
    EXPECT_EQ(Page(dir.path()), kEarlierPage);
    EXPECT_FALSE(HasTemporaryFile(dir.path()));
}

// A branch thousands of levels deep keeps its whole path in every href.
TEST_F(InMemoryWriterTest, ABranchThousandsOfLevelsDeepKeepsItsWholePath) {
    // The href comes to over 10000 characters, more than the 4096 Linux takes in one path, so such
    // a branch is far easier to hold in memory than on a disk.
    std::vector<std::string> names(5000, "d");
    names.push_back("leaf.html");
    AddPage(names, TitledPage("Leaf"));
    // Comes after the deep branch in the list, so its short href shows that the path went back
    // from 5000 levels to the top.
    AddPage({"top.html"}, TitledPage("Top"));
    const Result<PageOutcome> written = Write(Settings(Layout::VerticalFlat, true));
    ASSERT_TRUE(written.Is(PageOutcome::Written)) << written.error.text;
    std::string href;
    for (int i = 0; i < 5000; ++i) href += "d/";
    EXPECT_EQ(Page(dir.path()), kHead + "<div><a href=\"" + href +
                                    "leaf.html\">Leaf</a></div>\r\n" +
                                    "<div><a href=\"top.html\">Top</a></div>\r\n" + kTail);
}

}  // namespace
