// The window program's session, with a toolkit whose main window is the
// real controller over a view that carries out the posted calls on the
// test's thread, and whose event loop and stop signals the test decides.
#include "window/WindowSession.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "support/PostedCalls.h"
#include "support/TestSupport.h"
#include "window/SingleCopy.h"
#include "window/WindowController.h"
#include "window/WindowView.h"

namespace {

// The program file name a test's copies claim: one of its own, as the
// tests may run side by side in several processes.
std::string CopyName() {
    return std::string("zelkat-session-test-") +
           testing::UnitTest::GetInstance()->current_test_info()->name();
}
const std::string kSecondCopy = "複数起動は出来ません";

// The toolkit and its main window's view in one: notes the session's steps
// and every message box, whether the toolkit's or the window's.
class FakeToolkit : public WindowToolkit, public WindowView {
  public:
    std::vector<std::string> steps;
    std::vector<std::string> messages;
    MemorySettingsStore store;
    bool windowRefused = false;
    int stopSignal = 0;
    int signalDuringMessage = 0;  ///< arrives while a message box shows
    /// The event loop; by default it handles events until no run goes on
    /// and ends with 7, a status no run gives.
    std::function<int()> loop = [this] {
        HandleEventsUntil([this] { return !window->IsRunning(); });
        return 7;
    };
    bool claimHeldAsWindowWent = false;
    bool runWentOnAsWindowWent = false;
    std::optional<WindowController> window;

    void ShowMessage(const std::string& text) override {
        messages.push_back(text);
        if (signalDuringMessage != 0) stopSignal = signalDuringMessage;
    }
    SettingsStore& ChoicesStore() override { return store; }
    WindowController* MakeMainWindow() override {
        steps.push_back("make");
        if (windowRefused) return nullptr;
        window.emplace(*this);
        return &*window;
    }
    int RunEventLoop() override {
        steps.push_back("loop");
        return loop();
    }
    void CloseMainWindow() override {
        steps.push_back("close");
        window->Stop();
    }
    void DestroyMainWindow() override {
        steps.push_back("destroy");
        SingleInstance other;
        claimHeldAsWindowWent = other.Acquire(CopyName()).Is(SingleInstance::Claim::HeldByAnother);
        runWentOnAsWindowWent = window && window->IsRunning();
        if (runWentOnAsWindowWent) window->Stop();  // else the window would go with its run
        window.reset();
    }
    int StopSignal() const override { return stopSignal; }
    bool HandOver(const std::string&, const std::string& message) override {
        handedOver.push_back(message);
        return runningCopyTakes;
    }
    void TakeHandOvers(const std::string&, std::function<bool(const std::string&)> taker) override {
        steps.push_back("take hand-overs");
        arrived = std::move(taker);
    }
    void RaiseMainWindow() override { steps.push_back("raise"); }

    bool runningCopyTakes = false;        ///< the running copy takes what is handed over
    std::vector<std::string> handedOver;  ///< what this start handed over
    std::function<bool(const std::string&)> arrived;  ///< where later starts' messages go

    // The view: a run's posted calls are carried out as events are handled,
    // a progress pause ends as soon as nothing else waits.
    bool IsChecked(WindowForm::Control) const override { return false; }
    std::string TypedText(WindowForm::Control) const override { return {}; }
    void ShowStatus(const std::string&) override {}
    void ShowReason(const std::string&, const std::string&) override {}
    void EnableCommand(WindowForm::Command, bool) override {}
    void EnableControl(WindowForm::Control, bool) override {}
    std::string AskForFolder(const std::string&) override { return {}; }
    bool OpenFolder(const std::string&) override { return true; }
    bool AskForSettings(ContentsSettings&) override { return true; }  // accepted as they are
    void ShowVersionWindow() override {}
    void Close() override {}
    void ReportRunFinished(const Result<RunOutcome>&) override {}
    void EndProgram(int) override {}
    bool Post(std::function<void()> call) override { return calls.Post(std::move(call)); }
    void StartPause(std::chrono::milliseconds) override { calls.pausing = true; }
    void StopPause() override { calls.pausing = false; }
    void HandleEventsUntil(const std::function<bool()>& done) override {
        calls.HandleUntil(done, [this] { window->PauseEnded(); });
    }

  private:
    PostedCalls calls;
};

using Steps = std::vector<std::string>;

// A second copy is told so in the toolkit's message box and makes no
// window; a stop signal while the box shows gives 128 + its number.
TEST(WindowSessionTest, ASecondCopyIsRefused) {
    SingleInstance running;
    ASSERT_TRUE(running.Acquire(CopyName()).Is(SingleInstance::Claim::Owned));
    for (const auto& c : {std::pair{0, 1}, std::pair{2, 130}, std::pair{15, 143}}) {
        FakeToolkit toolkit;
        toolkit.signalDuringMessage = c.first;
        EXPECT_EQ(RunWindowSession(toolkit, "", CopyName()), c.second) << c.first;
        EXPECT_EQ(toolkit.messages, std::vector<std::string>{kSecondCopy});
        EXPECT_EQ(toolkit.steps, Steps{});
        EXPECT_EQ(toolkit.handedOver.size(), 1u);  // tried first
    }
}

// A second start hands its folder, made absolute, to the running copy: when
// taken, it ends with 0 and says nothing; the running copy comes to the
// front and takes the folder as a drop, and nothing else.
TEST(WindowSessionTest, ASecondStartHandsItsFolderToTheRunningCopy) {
    TempDir dir;
    dir.WriteFile("site/page.html", "<title>T</title>");
    {
        SingleInstance running;
        ASSERT_TRUE(running.Acquire(CopyName()).Is(SingleInstance::Claim::Owned));
        FakeToolkit second;
        second.runningCopyTakes = true;
        EXPECT_EQ(RunWindowSession(second, dir / "site/page.html", CopyName()), 0);
        EXPECT_EQ(second.messages, std::vector<std::string>{});
        EXPECT_EQ(second.steps, Steps{});
        ASSERT_EQ(second.handedOver.size(), 1u);

        FakeToolkit first;
        bool folderTaken = false;
        first.loop = [&] {
            EXPECT_FALSE(first.arrived("not a hand-over"));
            EXPECT_FALSE(first.arrived(second.handedOver.front() + std::string(1, '\0')));
            EXPECT_FALSE(first.window->IsRunning());
            folderTaken = first.arrived(second.handedOver.front());
            EXPECT_TRUE(first.window->IsRunning());
            first.HandleEventsUntil([&first] { return !first.window->IsRunning(); });
            return 7;
        };
        running.Release();
        EXPECT_EQ(RunWindowSession(first, "", CopyName()), 7);  // a window run: the loop's
        EXPECT_TRUE(folderTaken);
        EXPECT_EQ(first.steps, (Steps{"make", "take hand-overs", "loop", "raise", "destroy"}));
        EXPECT_FALSE(ReadWholeFile(dir / "site/zel_index.html").empty());
    }
    // Without a folder only the running copy's window comes to the front.
    SingleInstance running;
    ASSERT_TRUE(running.Acquire(CopyName()).Is(SingleInstance::Claim::Owned));
    FakeToolkit second;
    second.runningCopyTakes = true;
    EXPECT_EQ(RunWindowSession(second, "", CopyName()), 0);
    std::string folder = "not cleared";
    ASSERT_EQ(second.handedOver.size(), 1u);
    EXPECT_TRUE(HandOver::FolderIn(second.handedOver.front(), folder));
    EXPECT_EQ(folder, "");
}

TEST(WindowSessionTest, AWindowThatCannotBeMadeEndsTheProgram) {
    FakeToolkit toolkit;
    toolkit.windowRefused = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWindowSession(toolkit, "", CopyName()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "zelkat: the window could not be made\n");
    EXPECT_EQ(toolkit.steps, (Steps{"make", "destroy"}));
    EXPECT_TRUE(toolkit.messages.empty());
}

// After a run from the command line the run's status (0 with its page,
// else 1), else the event loop's; after a stop signal 128 + its number. A
// run still going as the loop ends is stopped by closing the window; the
// window goes while this copy still holds its claim.
TEST(WindowSessionTest, TheExitStatus) {
    TempDir dir;
    dir.WriteFile("site/page.html", "<title>T</title>");
    dir.MakeFolder("blocked/zel_index.html");  // the page cannot be written
    const struct {
        std::string argument;
        int stopSignal;  ///< arrives as the loop starts, which then ends at once
        int status;
        Steps steps;
    } cases[] = {
        {"", 0, 7, {"make", "take hand-overs", "loop", "destroy"}},
        {dir / "missing",
         0,
         1,
         {"make", "take hand-overs", "loop", "destroy"}},  // says why, as a failed run
        {dir / "site", 0, 0, {"make", "take hand-overs", "loop", "destroy"}},
        {dir / "blocked", 0, 1, {"make", "take hand-overs", "loop", "destroy"}},
        {"", 15, 143, {"make", "take hand-overs", "loop", "destroy"}},
        {dir / "site", 2, 130, {"make", "take hand-overs", "loop", "close", "destroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument + " signal " + std::to_string(c.stopSignal));
        FakeToolkit toolkit;
        if (c.stopSignal != 0) {
            toolkit.loop = [&toolkit, &c] {
                toolkit.stopSignal = c.stopSignal;
                return 7;
            };
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(RunWindowSession(toolkit, c.argument, CopyName()), c.status);
        testing::internal::GetCapturedStderr();  // the failed run's reason
        EXPECT_EQ(toolkit.steps, c.steps);
        EXPECT_TRUE(toolkit.claimHeldAsWindowWent);
        EXPECT_FALSE(toolkit.runWentOnAsWindowWent);
        SingleInstance next;
        EXPECT_TRUE(next.Acquire(CopyName()).Is(SingleInstance::Claim::Owned));
    }
}

TEST(WindowSessionTest, TheWindowKeepsItsChoicesInTheToolkitsStore) {
    FakeToolkit toolkit;
    toolkit.store.kept = {{"charset", "utf-8"}};
    std::optional<PageCharset> charset;
    toolkit.loop = [&toolkit, &charset] {
        charset = toolkit.window->Choices().charset;
        toolkit.window->EditSettings();  // accepted, and so kept again with the rest
        return 0;
    };
    EXPECT_EQ(RunWindowSession(toolkit, "", CopyName()), 0);
    EXPECT_EQ(charset, PageCharset::Utf8);
    EXPECT_GT(toolkit.store.kept.size(), 1u);
    EXPECT_EQ(toolkit.store.kept["charset"], "utf-8");
}

}  // namespace
