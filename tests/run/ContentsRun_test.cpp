// One run from the folder to the page, as both front ends drive it: what the
// observer hears, and how each ending leaves the folder.
#include "run/ContentsRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

// Notes everything the run tells, as text, and can act at a progress step.
class Recorder : public RunObserver {
  public:
    std::function<void(std::size_t done)> onProgress;
    std::function<void(std::size_t found)> onScanned;
    std::vector<std::string> heard;

    void Scanned(std::size_t found) override {
        heard.push_back("scanned " + std::to_string(found));
        if (onScanned) onScanned(found);
    }
    void Progressed(std::size_t done, std::size_t total) override {
        heard.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
        if (onProgress) onProgress(done);
    }
    void Ended(const Result<RunOutcome>& result) override {
        heard.push_back("ended " + std::to_string(static_cast<int>(result.outcome)) + " " +
                        result.error.text);
    }
};

const std::string kEarlierPage = "an earlier page\r\n";

TEST(ContentsRun, TellsTheScanThenEachEntryThenTheEnd) {
    TempDir dir;
    dir.WriteFile("a.html", "<title>A</title>\n");
    dir.WriteFile("sub/b.txt", "");
    Recorder recorder;
    const std::atomic<bool> stop{false};
    const Result<RunOutcome> result = RunContents(dir.path(), ContentsSettings{}, stop, recorder);
    EXPECT_TRUE(result.Is(RunOutcome::PageWritten));
    EXPECT_EQ(result.error.text, "");
    EXPECT_EQ(recorder.heard, (std::vector<std::string>{
                                  "scanned 1", "scanned 2", "scanned 3", "progress 0/3",
                                  "progress 1/3", "progress 2/3", "progress 3/3", "ended 0 "}));
    EXPECT_NE(ReadWholeFile(dir / "zel_index.html").find("<a href=\"a.html\">A</a>"),
              std::string::npos);
}

// The system's reasons in these two are those of POSIX; the Windows tests
// check the same endings with the texts of Windows.
#ifndef _WIN32
TEST(ContentsRun, NothingToListIsAFailureThatSaysWhy) {
    TempDir dir;
    dir.MakeFolder("empty");
    dir.WriteFile("file.txt", "");
    // Besides its text, the failure says what failed and why in parts that
    // a front end can put in words of its own.
    const struct {
        std::string folder;
        std::string error;
        FailureKind kind;
        SystemCause cause;
    } cases[] = {
        {dir / "empty", "folder " + (dir / "empty") + " is empty: no page written",
         FailureKind::FolderEmpty, SystemCause::None},
        {dir / "missing", "cannot list folder " + (dir / "missing") + ": No such file or directory",
         FailureKind::FolderUnlisted, SystemCause::NotFound},
        {dir / "file.txt", "cannot list folder " + (dir / "file.txt") + ": Not a directory",
         FailureKind::FolderUnlisted, SystemCause::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        Recorder recorder;
        const std::atomic<bool> stop{false};
        const Result<RunOutcome> result = RunContents(c.folder, ContentsSettings{}, stop, recorder);
        EXPECT_TRUE(result.Is(RunOutcome::Failed));
        EXPECT_EQ(result.error.text, c.error);
        EXPECT_EQ(result.error.kind, c.kind);
        EXPECT_EQ(result.error.path, c.folder);
        EXPECT_EQ(result.error.cause, c.cause);
        EXPECT_EQ(recorder.heard, std::vector<std::string>{"ended 2 " + c.error});
    }
    EXPECT_EQ(ListFolder(dir / "empty"), std::vector<std::string>{});
}
#endif  // _WIN32

TEST(ContentsRun, HtmlFilesOnlyWithoutAnHtmlFileIsNothingToList) {
    // Other files, folders, the earlier page and a name that only looks like
    // a page's: with HTML files only there is nothing to list, and the
    // earlier page stays as it was. With every file, the same tree is listed.
    TempDir dir;
    dir.WriteFile("notes.txt", "");
    dir.WriteFile("UPPER.HTML", "");
    dir.WriteFile("sub/deeper/photo.jpg", "");
    dir.WriteFile("zel_index.html", kEarlierPage);
    TempDir onlyPage;
    onlyPage.WriteFile("zel_index.html", kEarlierPage);
    const struct {
        std::string folder;
        bool htmlOnly;
        RunOutcome outcome;
    } cases[] = {
        {dir.path(), true, RunOutcome::Failed},
        {onlyPage.path(), false, RunOutcome::Failed},
        {dir.path(), false, RunOutcome::PageWritten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder + (c.htmlOnly ? " html only" : " every file"));
        ContentsSettings settings;
        settings.htmlOnly = c.htmlOnly;
        Recorder recorder;
        const std::atomic<bool> stop{false};
        const Result<RunOutcome> result = RunContents(c.folder, settings, stop, recorder);
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome != RunOutcome::Failed) continue;
        EXPECT_EQ(result.error.kind, FailureKind::FolderEmpty);
        EXPECT_EQ(result.error.path, c.folder);
        EXPECT_NE(result.error.text.find(c.folder), std::string::npos) << result.error.text;
        EXPECT_EQ(recorder.heard.back(), "ended 2 " + result.error.text);
        EXPECT_EQ(ReadWholeFile(c.folder + "/zel_index.html"), kEarlierPage);
    }
    EXPECT_NE(ReadWholeFile(dir / "zel_index.html").find("notes.txt"), std::string::npos);
}

TEST(ContentsRun, AStopInTheScanOrTheWritingKeepsTheEarlierPage) {
    for (const bool duringScan : {true, false}) {
        SCOPED_TRACE(duringScan ? "during the scan" : "during the writing");
        TempDir dir;
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir.WriteFile(name, "");
        dir.WriteFile("zel_index.html", kEarlierPage);
        std::atomic<bool> stop{false};
        Recorder recorder;
        if (duringScan) {
            recorder.onScanned = [&](std::size_t found) { stop = found == 2; };
        } else {
            recorder.onProgress = [&](std::size_t done) { stop = done == 2; };
        }
        ContentsSettings settings;
        settings.htmlOnly = false;
        const Result<RunOutcome> result = RunContents(dir.path(), settings, stop, recorder);
        EXPECT_TRUE(result.Is(RunOutcome::Stopped));
        EXPECT_EQ(recorder.heard.back(), "ended 1 ");
        if (duringScan) {
            EXPECT_EQ(recorder.heard,
                      (std::vector<std::string>{"scanned 1", "scanned 2", "ended 1 "}));
        }
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), kEarlierPage);
        EXPECT_EQ(ListFolder(dir.path()),
                  (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "zel_index.html"}));
    }
}

#ifndef _WIN32
TEST(ContentsRun, AFailedPageIsAFailureNamingTheFile) {
    TempDir dir;
    dir.WriteFile("a.html", "");
    dir.WriteFile("zel_index.html/inside.txt", "");  // a folder where the page goes
    Recorder recorder;
    const std::atomic<bool> stop{false};
    const Result<RunOutcome> result = RunContents(dir.path(), ContentsSettings{}, stop, recorder);
    EXPECT_TRUE(result.Is(RunOutcome::Failed));
    EXPECT_EQ(result.error.text, "cannot replace " + (dir / "zel_index.html") + ": Is a directory");
    EXPECT_EQ(result.error.kind, FailureKind::PageUnreplaceable);
    EXPECT_EQ(result.error.path, dir / "zel_index.html");
    EXPECT_EQ(result.error.reason, "Is a directory");
}
#endif  // _WIN32

}  // namespace
