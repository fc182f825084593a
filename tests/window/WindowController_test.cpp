// What the main window does with drops, menu commands and the argument, and
// how a run's reports reach it, checked against a window that only notes
// what it is asked to do and carries out the posted calls on the test's thread.
#include "window/WindowController.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif  // _WIN32

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"
#include "support/PostedCalls.h"
#include "support/TestSupport.h"
#include "window/WindowView.h"

namespace {

// Notes every request as a line of text; answers the folder picker from
// `nextFolder` and the settings from `settings`. The test's thread is the
// window's: posted calls wait in a queue until the test handles events.
class NotingView : public WindowView {
  public:
    std::vector<std::string> asked;
    std::string nextFolder;
    const ContentsSettings* nextChoices = nullptr;  ///< the settings window's answer; none: cancel
    ContentsSettings settings;
    std::function<void()> onWait;  ///< called as HandleEventsUntil begins
    std::map<WindowForm::Control, bool> enabled;
    std::string wholeReason;  ///< the last reason with its whole path
    bool foldersOpen = true;  ///< the desktop has a program for folders other than this one

    bool IsChecked(WindowForm::Control control) const override {
        if (control == WindowForm::Control::HtmlOnlyBox) return settings.htmlOnly;
        return control == WindowForm::LayoutItem(static_cast<int>(settings.layout));
    }
    std::string TypedText(WindowForm::Control) const override { return settings.separatorText; }
    void ShowStatus(const std::string& text) override { asked.push_back("status " + text); }
    void ShowReason(const std::string& brief, const std::string& whole) override {
        if (!brief.empty()) asked.push_back("reason " + brief);
        wholeReason = whole;
    }
    // The stop command stands for the whole form's state.
    void EnableCommand(WindowForm::Command command, bool on) override {
        if (command == WindowForm::Command::Stop) asked.push_back(on ? "running" : "idle");
    }
    void EnableControl(WindowForm::Control control, bool on) override { enabled[control] = on; }
    void ShowVersionWindow() override { asked.push_back("version window"); }
    void Close() override { asked.push_back("close"); }
    void ShowMessage(const std::string& text) override { asked.push_back("message " + text); }
    bool AskForSettings(ContentsSettings& choices) override {
        asked.push_back("settings shown, charset " +
                        std::to_string(choices.charset == PageCharset::Utf8));
        if (!nextChoices) return false;  // cancelled
        choices = *nextChoices;
        return true;
    }
    std::string AskForFolder(const std::string& prompt) override {
        asked.push_back("ask " + prompt);
        return nextFolder;
    }
    bool OpenFolder(const std::string& folder) override {
        asked.push_back((foldersOpen ? "open " : "not opened ") + folder);
        return foldersOpen;
    }
    void ReportRunFinished(const Result<RunOutcome>& result) override {
        const char* outcome[] = {"written", "stopped", "failed"};
        asked.push_back(std::string("finished ") + outcome[static_cast<int>(result.outcome)] +
                        (result.error.Empty() ? "" : ": " + result.error.text));
    }
    void EndProgram(int exitStatus) override {
        asked.push_back("end program " + std::to_string(exitStatus));
    }

    bool Post(std::function<void()> call) override { return calls.Post(std::move(call)); }
    void StartPause(std::chrono::milliseconds) override { calls.pausing = true; }
    void StopPause() override { calls.pausing = false; }
    void HandleEventsUntil(const std::function<bool()>& done) override {
        asked.push_back("wait");
        if (onWait) onWait();
        HandleUntil(done);
    }

    /// Carries out the calls posted so far, without waiting for more.
    void HandlePosted() { calls.HandlePosted(); }

    /// Carries out posted calls until `done` holds; a pause ends at once
    /// whenever nothing else is waiting.
    void HandleUntil(const std::function<bool()>& done) {
        calls.HandleUntil(done, [this] { controller->PauseEnded(); });
    }

    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(asked);
        return taken;
    }

    WindowController* controller = nullptr;

  private:
    PostedCalls calls;
};

using Lines = std::vector<std::string>;
const std::string kReading = "status ファイル読込中...";
const std::string kDone = "status HTML目次ファイル(zel_index.html)生成完了\n";
const std::string kFailed = "status HTML目次生成失敗";
const std::string kBusy = "message 現在取り込み中です。完了まで次の操作はお待ち下さい";
const std::string kProgress = "status HTML目次ファイル生成中...\n(";

// Holds a run at its first scanned entry until opened; throws from its
// progress when told to.
class HeldRun : public RunObserver {
  public:
    bool throwOnProgress = false;
    void Scanned(std::size_t) override {
        std::unique_lock<std::mutex> lock(mutex);
        opened.wait(lock, [this] { return open; });
    }
    void Progressed(std::size_t, std::size_t) override {
        if (throwOnProgress) throw std::runtime_error("no memory left");
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        opened.notify_all();
    }

  private:
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

class WindowControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.WriteFile("site/page.html", "<title>T</title>");
        dir.WriteFile("site/sub/note.txt", "");
        dir.MakeFolder("empty");
        view.controller = &controller;
        view.settings.htmlOnly = false;
    }
    void TearDown() override { Finish(); }
    // Handles the window's events until the run has ended.
    void Finish() {
        view.HandleUntil([this] { return !controller.IsRunning(); });
    }
    TempDir dir;
    NotingView view;
    WindowController controller{view};
};

TEST_F(WindowControllerTest, ARunsTextsReachTheWindowPacedAndInOrder) {
    controller.Drop({dir / "site"});
    EXPECT_TRUE(controller.IsRunning());
    EXPECT_EQ(view.Take(), (Lines{kReading, "running"}));
    // The settings cannot change during the run; the label is not one of them.
    using WindowForm::Control;
    const std::map<Control, bool> during = {
        {Control::HtmlOnlyBox, false},      {Control::LayoutGroup, false},
        {WindowForm::LayoutItem(0), false}, {WindowForm::LayoutItem(1), false},
        {WindowForm::LayoutItem(2), false}, {Control::SeparatorEdit, false}};
    EXPECT_EQ(view.enabled, during);
    Finish();
    for (const auto& control : view.enabled) EXPECT_TRUE(control.second);
    const Lines shown = view.Take();
    // Progress texts, whichever the pace let through, always the last one;
    // then the end.
    ASSERT_GE(shown.size(), 5u);
    const Lines end(shown.end() - 5, shown.end());
    EXPECT_EQ(end, (Lines{kProgress + "100.00%)", kDone, "open " + (dir / "site"), "idle",
                          "finished written"}));
    for (auto line = shown.begin(); line != shown.end() - 4; ++line)
        EXPECT_EQ(line->rfind(kProgress, 0), 0u) << *line;
    EXPECT_TRUE(controller.LastRunSucceeded());
    EXPECT_EQ(ReadWholeFile(dir / "site/zel_index.html").empty(), false);
}

TEST_F(WindowControllerTest, AFailedRunShowsItsReasonInJapaneseAndWritesItOnStderr) {
    testing::internal::CaptureStderr();
    controller.Drop({dir / "empty"});
    Finish();
    const std::string err = testing::internal::GetCapturedStderr();
    const Lines shown = view.Take();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[2], kFailed);
    EXPECT_EQ(shown[3], "reason フォルダ「empty」に目次にするファイルがありません");
    EXPECT_EQ(shown[4], "idle");
    EXPECT_EQ(shown[5].rfind("finished failed: ", 0), 0u) << shown[5];
    const std::string whole = "フォルダ「" + (dir / "empty") + "」に目次にするファイルがありません";
    EXPECT_EQ(view.wholeReason, whole);
    EXPECT_EQ(err, "zelkat: " + whole + "\n");
    EXPECT_FALSE(controller.LastRunSucceeded());
    // The next run clears it.
    controller.Drop({dir / "site"});
    EXPECT_EQ(view.wholeReason, "");
}

#ifndef _WIN32
// A page written without what could not be read says so on the reason line
// (the first name and how many more), in whole on stderr, and a run from
// the argument ends the program with 3.
TEST_F(WindowControllerTest, APageWrittenWithoutWhatCouldNotBeReadSaysSo) {
    dir.WriteFile("partly/a.html", "<title>A</title>");
    dir.WriteFile("partly/sub/c.html", "<title>C</title>");
    // The process's own memory read from its start fails for anyone.
    for (const char* name : {"partly/b.html", "partly/sub/d.html"})
        ASSERT_EQ(symlink("/proc/self/mem", (dir / name).c_str()), 0);
    NotingView programView;
    WindowController program(programView);
    programView.controller = &program;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(program.StartFromArgument(dir / "partly"));
    programView.HandleUntil([&program] { return !program.IsRunning(); });
    const std::string err = testing::internal::GetCapturedStderr();
    const Lines shown = programView.Take();
    EXPECT_EQ(shown.back(), "end program 3");
    EXPECT_NE(std::find(shown.begin(), shown.end(),
                        "reason 一部のフォルダやファイルを読めませんでした（「b.html」ほか1件）"),
              shown.end());
    const std::string whole = "一部のフォルダやファイルを読めませんでした：ファイル「" +
                              (dir / "partly/b.html") +
                              "」を読めません（Input/output error）、ほか1件";
    EXPECT_EQ(programView.wholeReason, whole);
    EXPECT_EQ(err, "zelkat: " + whole + "\n");
    EXPECT_TRUE(program.LastRunSucceeded());
    EXPECT_EQ(program.ProgramExitStatus(7), 3);
    const std::string page = ReadWholeFile(dir / "partly/zel_index.html");
    EXPECT_NE(page.find(">C<"), std::string::npos);

    // Chosen in the settings window, they fail the run and keep that page.
    ContentsSettings strict;
    strict.strict = true;
    view.nextChoices = &strict;
    controller.EditSettings();
    testing::internal::CaptureStderr();
    controller.Drop({dir / "partly"});
    Finish();
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(controller.LastRunSucceeded());
    EXPECT_EQ(view.Take().back().rfind("finished failed: ", 0), 0u);
    EXPECT_EQ(ReadWholeFile(dir / "partly/zel_index.html"), page);
}
#endif  // _WIN32

TEST_F(WindowControllerTest, ARunThatThrowsEndsAsAFailureWithTheExceptionForItsReason) {
    HeldRun held;
    held.Open();
    held.throwOnProgress = true;
    controller.WatchRunsWith(&held);
    testing::internal::CaptureStderr();
    controller.Drop({dir / "site"});
    Finish();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zelkat: the run failed: no memory left\n");
    EXPECT_EQ(view.Take(),
              (Lines{kReading, "running", kFailed, "reason the run failed: no memory left", "idle",
                     "finished failed: the run failed: no memory left"}));
}

TEST_F(WindowControllerTest, WhatADropStandsFor) {
    const struct {
        Lines paths;
        std::string opened;  // empty: no page
        bool runs;
    } cases[] = {
        {{dir / "site/sub/note.txt"}, dir / "site/sub", true},  // a file: its folder
        {{dir / "site/"}, dir / "site", true},
        {{dir / "site/missing"}, "", false},            // nothing there: says so
        {{dir / "site", dir / "site/sub"}, "", false},  // several: nothing
        {{""}, "", false},                              // not a local file
        {{}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paths.empty() ? "(none)" : c.paths.front());
        testing::internal::CaptureStderr();
        controller.Drop(c.paths);
        EXPECT_EQ(controller.IsRunning(), c.runs);
        Finish();
        const std::string err = testing::internal::GetCapturedStderr();
        const Lines shown = view.Take();
        EXPECT_EQ(shown.size() > 2 && shown[shown.size() - 3] == "open " + c.opened,
                  !c.opened.empty());
        if (c.runs) continue;
        if (c.paths.size() == 1 && !c.paths.front().empty()) {
            // A path where nothing is found gets its reason without a run.
            EXPECT_EQ(shown,
                      (Lines{kFailed, "reason フォルダ「missing」を開けません（見つかりません）"}));
            EXPECT_EQ(err, "zelkat: フォルダ「" + (dir / "site/missing") +
                               "」を開けません（見つかりません）\n");
        } else {
            EXPECT_EQ(shown, Lines{});
        }
    }
}

TEST_F(WindowControllerTest, AFolderFromAnotherStartIsTakenAsADrop) {
    HeldRun held;
    controller.WatchRunsWith(&held);
    controller.TakeFolderFromAnotherStart(dir / "site");
    EXPECT_TRUE(controller.IsRunning());
    EXPECT_FALSE(controller.ExitWhenDone());  // ends like a run the window started
    controller.TakeFolderFromAnotherStart(dir / "empty");
    controller.TakeFolderFromAnotherStart("");  // only raised: nothing more
    view.HandlePosted();
    EXPECT_EQ(view.Take(), (Lines{kReading, "running", kBusy}));
    held.Open();
    Finish();
    EXPECT_EQ(view.Take().back(), "finished written");
    EXPECT_TRUE(ReadWholeFile(dir / "site/zel_index.html").size() > 0);
}

TEST_F(WindowControllerTest, AFolderIsNotOpenedWhereOnlyThisProgramWouldOpenIt) {
    // The desktop's program for folders is this one, or there is none: the
    // page is written, the folder is not opened, and the window says so.
    view.foldersOpen = false;
    controller.Drop({dir / "site"});
    Finish();
    const Lines shown = view.Take();
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(
        Lines(shown.end() - 5, shown.end()),
        (Lines{kDone, "not opened " + (dir / "site"),
               "reason フォルダを開くプログラムが設定されていないため、フォルダは開きませんでした",
               "idle", "finished written"}));
    // The next run starts without it; a command-line run still ends by itself.
    view.foldersOpen = true;
    controller.Drop({dir / "site"});
    EXPECT_EQ(view.wholeReason, "");
    Finish();
    NotingView programView;
    programView.foldersOpen = false;
    WindowController program(programView);
    programView.controller = &program;
    EXPECT_TRUE(program.StartFromArgument(dir / "site"));
    programView.HandleUntil([&program] { return !program.IsRunning(); });
    EXPECT_EQ(programView.Take().back(), "end program 0");
}

TEST_F(WindowControllerTest, DuringARunADropShowsTheBusyMessageTheMenuWaitsAndStopWaits) {
    HeldRun held;
    controller.WatchRunsWith(&held);
    controller.Drop({dir / "site"});
    view.Take();
    controller.Drop({dir / "site/sub"});
    controller.ChooseFolder();
    EXPECT_EQ(view.Take(), Lines{});  // the message shows once the drop is over
    view.HandlePosted();
    EXPECT_EQ(view.Take(), Lines{kBusy});
    // The stop is asked for before the held run goes on: it writes nothing.
    view.onWait = [&held] { held.Open(); };
    controller.Stop();
    EXPECT_FALSE(controller.IsRunning());
    EXPECT_EQ(view.Take(), (Lines{"wait", kFailed, "reason ユーザーの操作で中断しました", "idle",
                                  "finished stopped"}));
    EXPECT_EQ(ReadWholeFile(dir / "site/zel_index.html"), "");
}

TEST_F(WindowControllerTest, TheRunKeepsTheSettingsOfItsStart) {
    view.settings.layout = Layout::Horizontal;
    view.settings.separatorText = " | ";
    controller.Drop({dir / "site"});
    view.settings.layout = Layout::VerticalFlat;
    view.settings.separatorText = "changed";
    EXPECT_EQ(controller.RunSettings().layout, Layout::Horizontal);
    EXPECT_EQ(controller.RunSettings().separatorText, " | ");
    Finish();
    EXPECT_NE(ReadWholeFile(dir / "site/zel_index.html").find(" | "), std::string::npos);
}

TEST_F(WindowControllerTest, TheChooseCommandAsksForAFolder) {
    view.nextFolder = "";  // cancelled
    controller.ChooseFolder();
    EXPECT_EQ(view.Take(), Lines{"ask HTML目次を生成したいフォルダを指定して下さい。"});
    view.nextFolder = dir / "site";
    controller.ChooseFolder();
    EXPECT_EQ(view.Take(),
              (Lines{"ask HTML目次を生成したいフォルダを指定して下さい。", kReading, "running"}));
    EXPECT_FALSE(controller.ExitWhenDone());
    Finish();
    EXPECT_EQ(view.Take().back(), "finished written");
    EXPECT_EQ(controller.ProgramExitStatus(7), 7);  // not a command-line run
}

TEST_F(WindowControllerTest, ARunFromTheArgumentEndsTheProgramUnlessItFailed) {
    // A page: the program ends with 0. No page: the window stays with the
    // failure and its reason, and the program ends with 1 once it is closed,
    // also after a later run from the window that wrote its page.
    const struct {
        std::string argument;
        bool runs;
        Lines end;
    } cases[] = {
        {dir / "site/page.html", true, {"idle", "finished written", "end program 0"}},
        {dir / "empty",
         true,
         {kFailed, "reason フォルダ「empty」に目次にするファイルがありません", "idle",
          "finished failed: folder " + (dir / "empty") + " is empty: no page written"}},
        {dir / "none", false, {kFailed, "reason フォルダ「none」を開けません（見つかりません）"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const bool written = c.end.back() == "end program 0";
        NotingView programView;
        WindowController program(programView);
        programView.controller = &program;
        testing::internal::CaptureStderr();
        EXPECT_EQ(program.StartFromArgument(c.argument), c.runs);
        EXPECT_TRUE(program.ExitWhenDone());
        programView.HandleUntil([&program] { return !program.IsRunning(); });
        const std::string err = testing::internal::GetCapturedStderr();
        const Lines shown = programView.Take();
        ASSERT_GE(shown.size(), c.end.size());
        EXPECT_EQ(Lines(shown.end() - c.end.size(), shown.end()), c.end);
        EXPECT_EQ(err.empty(), written) << err;
        EXPECT_EQ(program.ProgramExitStatus(7), written ? 0 : 1);
        if (written) continue;
        program.Drop({dir / "site"});
        programView.HandleUntil([&program] { return !program.IsRunning(); });
        EXPECT_EQ(programView.Take().back(), "finished written");  // and the window stays
        EXPECT_EQ(program.ProgramExitStatus(7), 1);
    }
    NotingView idleView;
    WindowController idle(idleView);
    EXPECT_FALSE(idle.StartFromArgument(""));
    EXPECT_FALSE(idle.IsRunning());
    EXPECT_EQ(idleView.Take(), Lines{});
    EXPECT_EQ(idle.ProgramExitStatus(7), 7);
}

TEST_F(WindowControllerTest, TheMenuCommandsReachTheWindow) {
    view.nextFolder = "";
    for (const WindowForm::Command command :
         {WindowForm::Command::ChooseFolder, WindowForm::Command::ShowVersion,
          WindowForm::Command::EditSettings, WindowForm::Command::Quit, WindowForm::Command::Stop})
        controller.CarryOut(command);
    EXPECT_EQ(view.Take(), (Lines{"ask HTML目次を生成したいフォルダを指定して下さい。",
                                  "version window", "settings shown, charset 0", "close"}));
}

TEST_F(WindowControllerTest, TheSettingsWindowsChoicesHoldForLaterRunsAndAreKept) {
    MemorySettingsStore store;
    controller.KeepChoicesIn(store);
    view.HandlePosted();
    EXPECT_EQ(view.Take(), Lines{});  // nothing kept yet, nothing to say

    ContentsSettings accepted;
    accepted.charset = PageCharset::Utf8;
    accepted.form = PageForm::Modern;
    accepted.excludePatterns = {"sub"};
    accepted.layout = Layout::Horizontal;  // not the settings window's to choose
    view.nextChoices = &accepted;
    controller.EditSettings();
    EXPECT_EQ(view.Take(), Lines{"settings shown, charset 0"});
    EXPECT_EQ(store.kept.at("charset"), "utf-8");

    view.settings.layout = Layout::VerticalIndented;  // the main window's own
    controller.Drop({dir / "site"});
    EXPECT_EQ(controller.RunSettings().charset, PageCharset::Utf8);
    EXPECT_EQ(controller.RunSettings().excludePatterns, std::vector<std::string>{"sub"});
    EXPECT_EQ(controller.RunSettings().layout, Layout::VerticalIndented);
    Finish();
    const std::string page = ReadWholeFile(dir / "site/zel_index.html");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page;
    EXPECT_EQ(page.find("note.txt"), std::string::npos) << page;
    view.Take();

    // A cancel changes nothing; the window shows the choices in force.
    view.nextChoices = nullptr;
    controller.EditSettings();
    EXPECT_EQ(view.Take(), Lines{"settings shown, charset 1"});
    EXPECT_EQ(controller.Choices().form, PageForm::Modern);

    // The next start reads them back; a value that cannot be read is said.
    store.kept["page"] = "fancy";
    NotingView restartedView;
    WindowController restarted{restartedView};
    restarted.KeepChoicesIn(store);
    restartedView.HandlePosted();
    EXPECT_EQ(restarted.Choices().charset, PageCharset::Utf8);
    EXPECT_EQ(restarted.Choices().form, PageForm::Classic);
    const Lines said = restartedView.Take();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("「ページの形式」"), std::string::npos) << said[0];
}

TEST_F(WindowControllerTest, StopWhenIdleDoesNothing) {
    controller.Stop();
    EXPECT_EQ(view.Take(), Lines{});
}

}  // namespace
