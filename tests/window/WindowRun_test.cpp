// One run of the window on a real folder, heard by a receiver that only
// notes its reports, over a window's thread that is the test's own: posted
// calls wait in a queue until the test handles them, and pauses are noted.
#include "window/WindowRun.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/PostedCalls.h"
#include "support/TestSupport.h"
#include "window/RunReports.h"
#include "window/WindowThread.h"

namespace {

using Lines = std::vector<std::string>;
const std::string kDone = "status HTML目次ファイル(zel_index.html)生成完了\n";
const std::string kFailed = "status HTML目次生成失敗";
const std::string kProgress = "status HTML目次ファイル生成中...\n(";

// Notes every report as a line, and the page as it is on disk when the
// run says it has written it.
class NotingReports : public RunReports {
  public:
    Lines heard;
    std::optional<Result<RunOutcome>> ended;
    std::string pageWhenWritten;

    void StatusArrived(const std::string& text) override { heard.push_back("status " + text); }
    void PageWritten(const std::string& folder) override {
        heard.push_back("page " + folder);
        pageWhenWritten = ReadWholeFile(folder + "/zel_index.html");
    }
    void RunEnded(const Result<RunOutcome>& result) override {
        const char* outcome[] = {"written", "stopped", "failed"};
        heard.push_back(std::string("ended ") + outcome[static_cast<int>(result.outcome)]);
        ended = result;
    }
    Lines Take() {
        Lines taken;
        taken.swap(heard);
        return taken;
    }
};

// The test's thread as the window's; a pause under way ends (onPauseEnd)
// whenever nothing else is waiting.
class QueueThread : public WindowThread {
  public:
    PostedCalls calls;
    std::function<void()> onPauseEnd;

    bool Post(std::function<void()> call) override { return calls.Post(std::move(call)); }
    void StartPause(std::chrono::milliseconds) override { calls.pausing = true; }
    void StopPause() override { calls.pausing = false; }
    void HandleEventsUntil(const std::function<bool()>& done) override {
        calls.HandleUntil(done, onPauseEnd);
    }
};

// Hears the run on its thread: holds it where told, until passed on or
// opened for good, and throws from its progress when told to.
class Gate : public RunObserver {
  public:
    bool holdAtScan = false;
    std::vector<std::size_t> holdAtProgress;  ///< the entries begun at which to hold
    bool throwOnProgress = false;

    void Scanned(std::size_t) override {
        if (holdAtScan) Hold(0);
    }
    void Progressed(std::size_t done, std::size_t total) override {
        if (throwOnProgress) throw std::runtime_error("no memory left");
        for (const std::size_t at : holdAtProgress)
            if (at == done) Hold(total);
    }
    /// Blocks until the run is held at its next hold; the total of its
    /// entries, if known there.
    std::size_t WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return holds > waited; });
        ++waited;
        return heldTotal;
    }
    /// The run held goes on, up to its next hold.
    void PassOn() {
        std::lock_guard<std::mutex> lock(mutex);
        ++passed;
        changed.notify_all();
    }
    /// The run goes on, holding nowhere from now on.
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }

  private:
    void Hold(std::size_t total) {
        std::unique_lock<std::mutex> lock(mutex);
        const int hold = ++holds;
        heldTotal = total;
        changed.notify_all();
        changed.wait(lock, [this, hold] { return open || passed >= hold; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    int holds = 0;   ///< reached by the run
    int waited = 0;  ///< waited for by the test
    int passed = 0;
    bool open = false;
    std::size_t heldTotal = 0;
};

class WindowRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MakeWorkedExample(dir);
        settings.htmlOnly = false;
    }
    // A run that a failed check left held ends before it goes.
    void TearDown() override {
        gate.Open();
        Finish();
    }
    void Start(const std::string& folder) {
        run = std::make_unique<WindowRun>(reports, window, folder, settings, &gate);
        window.onPauseEnd = [this] { run->DeliverProgress(); };
        run->Start();
    }
    /// Handles the window's events until the run has ended; what it reported.
    Lines Finish() {
        if (run) window.HandleEventsUntil([this] { return reports.ended.has_value(); });
        return reports.Take();
    }

    TempDir dir;
    ContentsSettings settings;
    Gate gate;
    NotingReports reports;
    QueueThread window;
    std::unique_ptr<WindowRun> run;
};

TEST_F(WindowRunTest, ARunThatWritesItsPageEndsWithTheTextThenTheFolderThenSuccess) {
    Start(dir.path());
    const Lines heard = Finish();
    ASSERT_GE(heard.size(), 4u);
    // Progress texts, whichever the pace let through, the last always among
    // them, and then the end; the page is whole by the time it is reported.
    const Lines end(heard.end() - 4, heard.end());
    EXPECT_EQ(end, (Lines{kProgress + "100.00%)", kDone, "page " + dir.path(), "ended written"}));
    for (auto line = heard.begin(); line != heard.end() - 3; ++line)
        EXPECT_EQ(line->rfind(kProgress, 0), 0u) << *line;
    EXPECT_EQ(reports.pageWhenWritten, GoldenPage("worked_flat.html"));
    EXPECT_TRUE(reports.ended->error.Empty());
    EXPECT_FALSE(window.calls.pausing);
}

TEST_F(WindowRunTest, AStoppedRunEndsAsAStopAndWritesNoPage) {
    gate.holdAtScan = true;
    const Lines before = ListFolder(dir.path());
    Start(dir.path());
    gate.WaitUntilHeld();
    run->RequestStop();
    gate.Open();
    EXPECT_EQ(Finish(), (Lines{kFailed, "ended stopped"}));
    EXPECT_TRUE(reports.ended->error.Empty());
    EXPECT_EQ(ListFolder(dir.path()), before);
}

TEST_F(WindowRunTest, ARunThatFailsEndsAsAFailureWithItsReason) {
    const struct {
        std::string folder;
        bool throws;
        std::string atFault;  // the file or folder the reason names
        std::string text;     // a part of the reason's text
    } cases[] = {
        {dir / "missing", false, dir / "missing", dir / "missing"},
        {dir.path(), true, "", "the run failed: no memory left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        run.reset();
        reports.ended.reset();
        gate.throwOnProgress = c.throws;
        Start(c.folder);
        EXPECT_EQ(Finish(), (Lines{kFailed, "ended failed"}));
        EXPECT_EQ(reports.ended->error.path, c.atFault);
        EXPECT_NE(reports.ended->error.text.find(c.text), std::string::npos)
            << reports.ended->error.text;
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), "");
    }
}

TEST_F(WindowRunTest, ProgressShowsTheNewestStepPacedAndTheLastBeforeTheEnd) {
    gate.holdAtProgress = {2, 3};
    Start(dir.path());
    ASSERT_EQ(gate.WaitUntilHeld(), 4u);  // the worked example's entries
    // Entries 0 and 1 have begun: one wake-up shows the newest, then pauses.
    window.calls.HandlePosted();
    EXPECT_EQ(reports.Take(), Lines{kProgress + "25.00%)"});
    EXPECT_TRUE(window.calls.pausing);
    // The pause ends with nothing newer: no text, no further pause.
    run->DeliverProgress();
    EXPECT_EQ(reports.Take(), Lines{});
    EXPECT_FALSE(window.calls.pausing);
    // The next step wakes the window again.
    gate.PassOn();
    gate.WaitUntilHeld();
    window.calls.HandlePosted();
    EXPECT_EQ(reports.Take(), Lines{kProgress + "50.00%)"});
    EXPECT_TRUE(window.calls.pausing);
    // The rest come during that pause; the end brings the last of them,
    // and the pause ends without another text.
    gate.PassOn();
    window.calls.HandlePostedOnceThere();
    EXPECT_EQ(reports.Take(), (Lines{kProgress + "100.00%)", kDone}));
    EXPECT_FALSE(window.calls.pausing);
    EXPECT_EQ(Finish(), (Lines{"page " + dir.path(), "ended written"}));
}

}  // namespace
