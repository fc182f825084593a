#include "window/WindowController.h"

#include <cstdio>

#include "platform/RunFolder.h"
#include "run/ExitStatus.h"
#include "run/RunTexts.h"
#include "text/TerminalText.h"
#include "window/FailureReason.h"
#include "window/KeptSettings.h"
#include "window/WindowRun.h"
#include "window/WindowView.h"

WindowController::WindowController(WindowView& window) : view(window) {}

WindowController::~WindowController() = default;

bool WindowController::StartFromArgument(const std::string& argument) {
    std::string folder;
    if (ResolveRunFolder(argument, folder).Is(RunTarget::Missing)) return false;
    StartRun(folder);
    exitWhenDone = true;
    return true;
}

void WindowController::Drop(const std::vector<std::string>& paths) {
    if (running) {
        // Shown once the drop is over, so the drag's source is not kept waiting.
        view.Post([this] { view.ShowMessage(RunText::kBusy); });
        return;
    }
    if (paths.size() != 1 || paths.front().empty()) return;
    std::string folder;
    // A path that cannot be read is still tried; the run then reports the failure.
    ResolveRunFolder(paths.front(), folder);
    StartRun(folder);
}

void WindowController::ChooseFolder() {
    if (running) return;
    const std::string folder = view.AskForFolder(WindowForm::kFolderPrompt);
    // The picker is modal, but a command-line run may have begun meanwhile.
    if (!folder.empty() && !running) StartRun(folder);
}

void WindowController::CarryOut(WindowForm::Command command) {
    switch (command) {
        case WindowForm::Command::ChooseFolder:
            ChooseFolder();
            break;
        case WindowForm::Command::Stop:
            Stop();
            break;
        case WindowForm::Command::EditSettings:
            EditSettings();
            break;
        case WindowForm::Command::Quit:
            view.Close();
            break;
        case WindowForm::Command::ShowVersion:
            view.ShowVersionWindow();
            break;
    }
}

void WindowController::Stop() {
    if (!running) return;
    run->RequestStop();
    // The run may be waiting for a call on this thread: events are handled
    // until its end has arrived, never a bare wait.
    view.HandleEventsUntil([this] { return !running; });
}

void WindowController::KeepChoicesIn(SettingsStore& settingsStore) {
    store = &settingsStore;
    choices = ContentsSettings();
    std::string message;
    for (const std::string& problem : LoadKeptSettings(*store, choices)) {
        if (!message.empty()) message += '\n';
        message += problem;
    }
    // Shown once the window is up.
    if (!message.empty()) view.Post([this, message] { view.ShowMessage(message); });
}

void WindowController::EditSettings() {
    ContentsSettings edited = choices;
    if (!view.AskForSettings(edited)) return;
    CopyWindowChoices(edited, choices);
    if (!store) return;
    const std::string notKept = KeepSettings(*store, choices);
    if (!notKept.empty()) view.ShowMessage(notKept);
}

void WindowController::PauseEnded() {
    if (run) run->DeliverProgress();
}

void WindowController::StartRun(const std::string& folder) {
    if (running) return;  // one run at a time
    run.reset();          // the last run's thread has ended with its end
    runSettings = WindowForm::ReadSettings(view);
    CopyWindowChoices(choices, runSettings);
    view.ShowStatus(RunText::kReading);
    view.ShowReason({}, {});
    run = std::make_unique<WindowRun>(*this, view, folder, runSettings, runWatcher);
    run->Start();
    ShowRunning(true);
    running = true;
}

void WindowController::StatusArrived(const std::string& text) { view.ShowStatus(text); }

void WindowController::PageWritten(const std::string& folder) { view.OpenFolder(folder); }

void WindowController::RunEnded(const Result<RunOutcome>& result) {
    // The window says why in Japanese, on the standard error too.
    const std::string whole = FailureReason::Text(result, FailureReason::Naming::WholePath);
    if (!whole.empty()) std::fprintf(stderr, "zelkat: %s\n", TerminalText(whole).c_str());
    view.ShowReason(FailureReason::Text(result, FailureReason::Naming::NameOnly), whole);
    ShowRunning(false);
    running = false;
    lastRunSucceeded = result.Is(RunOutcome::PageWritten);
    lastRunPartly = lastRunSucceeded && !result.error.Empty();
    view.ReportRunFinished(result);
    if (exitWhenDone) view.EndProgram(ProgramExitStatus(0));
}

int WindowController::ProgramExitStatus(int eventLoopStatus) const {
    if (!exitWhenDone) return eventLoopStatus;
    if (!lastRunSucceeded) return ExitStatus::kNoPage;
    return lastRunPartly ? ExitStatus::kPagePartly : ExitStatus::kSuccess;
}

void WindowController::ShowRunning(bool runGoesOn) {
    for (const WindowForm::Menu& menu : WindowForm::kMenus) {
        for (int index = 0; index < menu.itemCount; ++index) {
            const WindowForm::MenuItem& item = menu.items[index];
            view.EnableCommand(item.command,
                               runGoesOn ? item.enabledWhileRunning : item.enabledWhileIdle);
        }
    }
    for (int index = 0; index < WindowForm::kControlCount; ++index) {
        const auto control = static_cast<WindowForm::Control>(index);
        if (WindowForm::SpecOf(control).disabledWhileRunning)
            view.EnableControl(control, !runGoesOn);
    }
}
