// What the main window does with drops, menu commands and the argument,
// checked against a window that only notes what it is asked to do.
#include "window/WindowController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/TestSupport.h"
#include "window/WindowView.h"

namespace {

// Notes every request as a line of text; answers the folder picker from
// `nextFolder` and the settings from `settings`.
class NotingView : public WindowView {
  public:
    // Requests in the order they came, so a test can check the sequence as well as the content.
    std::vector<std::string> asked;
    std::string nextFolder;
    ContentsSettings settings;

    ContentsSettings ReadSettings() const override { return settings; }
    void ShowStatus(const std::string& text) override { asked.push_back("status " + text); }
    void ShowRunning(bool running) override { asked.push_back(running ? "running" : "idle"); }
    void ShowMessage(const std::string& text) override { asked.push_back("message " + text); }
    // The prompt is noted before the prepared answer is returned; an empty `nextFolder` plays a
    // cancelled picker.
    std::string AskForFolder(const std::string& prompt) override {
        asked.push_back("ask " + prompt);
        return nextFolder;
    }
    // No worker is started, so a run stays open until the test itself calls RunEnded. Only the
    // layout goes into the line; the other settings are checked through RunSettings.
    void StartWorker(const std::string& folder, const ContentsSettings& runSettings) override {
        asked.push_back("start " + folder + " layout " + std::to_string(runSettings.layout));
    }
    void StopWorkerAndWait() override { asked.push_back("stop"); }
    void OpenFolder(const std::string& folder) override { asked.push_back("open " + folder); }
    void ReportRunFinished(bool written) override {
        asked.push_back(written ? "finished written" : "finished without page");
    }
    void EndProgram(int exitStatus) override {
        asked.push_back("end program " + std::to_string(exitStatus));
    }

    // Swapping with an empty list clears the notes, so each check sees only what was asked since
    // the last one.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(asked);
        return taken;
    }
};

using Lines = std::vector<std::string>;
const std::string kReading = "status ファイル読込中...";
const std::string kBusy = "message 現在取り込み中です。完了まで次の操作はお待ち下さい";

// Each test gets a fresh fixture from GoogleTest. `view` is declared before `controller` because
// members are built in that order and the controller is given the view.
class WindowControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.WriteFile("site/page.html", "<title>T</title>");
        dir.WriteFile("site/sub/note.txt", "");
    }
    TempDir dir;
    NotingView view;
    WindowController controller{view};
};

// The test plays the worker by calling the report methods itself. Status texts must pass through
// unchanged, line breaks included, and the end of the run must show "idle" before the outcome.
TEST_F(WindowControllerTest, ADropRunsAndTheWorkersReportsReachTheWindow) {
    controller.Drop({dir / "site"});
    EXPECT_TRUE(controller.IsRunning());
    EXPECT_EQ(view.Take(), (Lines{kReading, "start " + (dir / "site") + " layout 0", "running"}));

    controller.StatusArrived("HTML目次ファイル生成中...\n(50.00%)");
    controller.StatusArrived("HTML目次ファイル(zel_index.html)生成完了\n");
    controller.PageWritten(dir / "site");
    controller.RunEnded(true);
    EXPECT_FALSE(controller.IsRunning());
    EXPECT_TRUE(controller.LastRunSucceeded());
    EXPECT_EQ(view.Take(), (Lines{"status HTML目次ファイル生成中...\n(50.00%)",
                                  "status HTML目次ファイル(zel_index.html)生成完了\n",
                                  "open " + (dir / "site"), "idle", "finished written"}));
}

TEST_F(WindowControllerTest, WhatADropStandsFor) {
    const struct {
        Lines paths;
        std::string started;  // empty: no run
    } cases[] = {
        {{dir / "site/sub/note.txt"}, dir / "site/sub"},  // a file: its folder
        {{dir / "site/"}, dir / "site"},
        {{dir / "site/missing"}, dir / "site/missing"},  // tried; the run reports it
        {{dir / "site", dir / "site/sub"}, ""},          // several: nothing
        {{""}, ""},                                      // not a local file
        {{}, ""},
    };
    // All cases share one controller, so each has to leave it idle for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paths.empty() ? "(none)" : c.paths.front());
        controller.Drop(c.paths);
        const Lines expected = c.started.empty()
                                   ? Lines{}
                                   : Lines{kReading, "start " + c.started + " layout 0", "running"};
        EXPECT_EQ(view.Take(), expected);
        // A run left open would make the next drop show the busy message instead of its own
        // result. The Take after it throws away the notes that ending the run adds.
        if (controller.IsRunning()) controller.RunEnded(false);
        view.Take();
    }
}

TEST_F(WindowControllerTest, DuringARunADropShowsTheBusyMessageAndTheMenuWaits) {
    controller.Drop({dir / "site"});
    view.Take();
    controller.Drop({dir / "site/sub"});
    controller.ChooseFolder();
    // Two calls but one line: the drop is answered with the message, while the menu command
    // neither asks for a folder nor says anything.
    EXPECT_EQ(view.Take(), Lines{kBusy});
    controller.Stop();
    EXPECT_EQ(view.Take(), Lines{"stop"});
}

TEST_F(WindowControllerTest, TheRunKeepsTheSettingsOfItsStart) {
    view.settings.layout = LAYOUT_HORIZONTAL;
    view.settings.separatorText = " | ";
    controller.Drop({dir / "site"});
    // Changing the view's settings after the drop shows that the controller holds the values read
    // at the start and does not ask the view again.
    view.settings.layout = LAYOUT_VERTICAL_FLAT;
    view.settings.separatorText = "changed";
    EXPECT_EQ(controller.RunSettings().layout, LAYOUT_HORIZONTAL);
    EXPECT_EQ(controller.RunSettings().separatorText, " | ");
}

TEST_F(WindowControllerTest, TheChooseCommandAsksForAFolder) {
    view.nextFolder = "";  // cancelled
    controller.ChooseFolder();
    // A cancelled picker leaves the prompt as the only request: no status text and no start.
    EXPECT_EQ(view.Take(), Lines{"ask HTML目次を生成したいフォルダを指定して下さい。"});
    view.nextFolder = dir / "site";
    controller.ChooseFolder();
    EXPECT_EQ(view.Take(), (Lines{"ask HTML目次を生成したいフォルダを指定して下さい。", kReading,
                                  "start " + (dir / "site") + " layout 0", "running"}));
    // A run chosen from the menu leaves the program open, unlike one started from the argument.
    EXPECT_FALSE(controller.ExitWhenDone());
}

TEST_F(WindowControllerTest, ARunFromTheArgumentEndsTheProgramWithItsOutcome) {
    // Each outcome gets its own view and controller, so the first run cannot affect the second. A
    // written page gives exit status 0, none gives 1.
    for (const bool written : {true, false}) {
        NotingView programView;
        WindowController program(programView);
        EXPECT_TRUE(program.StartFromArgument(dir / "site/page.html"));
        EXPECT_TRUE(program.ExitWhenDone());
        program.RunEnded(written);
        // Only the last request is compared, so ending the program must come after all others.
        const Lines ending = programView.Take();
        EXPECT_EQ(ending.back(), written ? "end program 0" : "end program 1");
    }
    // A missing path is refused here without a word to the window, whereas the same kind of path
    // dropped on it does start a run. The empty argument is refused in the same way.
    for (const std::string& argument : {dir / "none", std::string()}) {
        NotingView idleView;
        WindowController idle(idleView);
        EXPECT_FALSE(idle.StartFromArgument(argument));
        EXPECT_FALSE(idle.IsRunning());
        EXPECT_EQ(idleView.Take(), Lines{});
    }
}

// The counterpart of the stop during a run: with no worker to wait for, the request must not reach
// the view.
TEST_F(WindowControllerTest, StopWhenIdleDoesNothing) {
    controller.Stop();
    EXPECT_EQ(view.Take(), Lines{});
}

}  // namespace
