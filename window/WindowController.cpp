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
    if (argument.empty()) return false;
    fromCommandLine = true;
    std::string folder;
    const Result<RunTarget> target = ResolveRunFolder(argument, folder);
    if (target.Is(RunTarget::Missing)) {
        // No run, but the window says why and stays, as after a failed run.
        ShowEnding({RunOutcome::Failed, target.error});
        return false;
    }
    StartRun(folder);
    commandLineRunGoes = true;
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
    const Result<RunTarget> target = ResolveRunFolder(paths.front(), folder);
    if (target.Is(RunTarget::Missing)) {
        ShowEnding({RunOutcome::Failed, target.error});
        return;
    }
    // A folder that cannot be read is still tried; the run then reports the failure.
    StartRun(folder);
}

void WindowController::TakeFolderFromAnotherStart(const std::string& path) {
    // Taken as a drop: a path from outside, to be checked like any other.
    if (!path.empty()) Drop({path});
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

void WindowController::PageWritten(const std::string& folder) {
    // Not opened when the desktop would hand the folder back to this program
    // (or to nothing): the window says so instead.
    if (!view.OpenFolder(folder)) folderNotOpened = true;
}

void WindowController::ShowReasonOf(const Result<RunOutcome>& result) {
    // The window says why in Japanese, on the standard error too.
    const std::string whole = FailureReason::Text(result, FailureReason::Naming::WholePath);
    if (!whole.empty()) std::fprintf(stderr, "zelkat: %s\n", TerminalText(whole).c_str());
    view.ShowReason(FailureReason::Text(result, FailureReason::Naming::NameOnly), whole);
}

void WindowController::ShowEnding(const Result<RunOutcome>& result) {
    view.ShowStatus(EndingText(result.outcome));
    ShowReasonOf(result);
}

void WindowController::RunEnded(const Result<RunOutcome>& result) {
    ShowReasonOf(result);
    if (folderNotOpened) {
        std::fprintf(stderr, "zelkat: %s\n", RunText::kFolderNotOpened);
        view.ShowReason(RunText::kFolderNotOpened, RunText::kFolderNotOpened);
    }
    folderNotOpened = false;
    ShowRunning(false);
    running = false;
    lastRunSucceeded = result.Is(RunOutcome::PageWritten);
    lastRunPartly = lastRunSucceeded && !result.error.Empty();
    const bool fromTheArgument = commandLineRunGoes;
    commandLineRunGoes = false;
    if (fromTheArgument) {
        commandLineRunSucceeded = lastRunSucceeded;
        commandLineRunPartly = lastRunPartly;
    }
    view.ReportRunFinished(result);
    // A run from the command line ends the program, unless it failed: then
    // the window stays with the reason (a desktop's launch shows no standard
    // error) until the user closes it, and the program still ends with 1.
    if (fromTheArgument && !result.Is(RunOutcome::Failed)) view.EndProgram(ProgramExitStatus(0));
}

int WindowController::ProgramExitStatus(int eventLoopStatus) const {
    if (!fromCommandLine) return eventLoopStatus;
    if (!commandLineRunSucceeded) return ExitStatus::kNoPage;
    return commandLineRunPartly ? ExitStatus::kPagePartly : ExitStatus::kSuccess;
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
