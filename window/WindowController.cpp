#include "window/WindowController.h"

#include "platform/RunFolder.h"
#include "run/ExitStatus.h"
#include "run/RunTexts.h"
#include "window/WindowView.h"

bool WindowController::StartFromArgument(const std::string& argument) {
    std::string folder;
    if (ResolveRunFolder(argument, folder).Is(RunTarget::Missing)) return false;
    StartRun(folder);
    exitWhenDone = true;
    return true;
}

void WindowController::Drop(const std::vector<std::string>& paths) {
    if (running) {
        view.ShowMessage(RunText::kBusy);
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
    const std::string folder = view.AskForFolder(WindowText::kFolderPrompt);
    // The picker is modal, but a command-line run may have begun meanwhile.
    if (!folder.empty() && !running) StartRun(folder);
}

void WindowController::Stop() {
    if (running) view.StopWorkerAndWait();
}

void WindowController::StartRun(const std::string& folder) {
    if (running) return;  // one run at a time
    runSettings = view.ReadSettings();
    view.ShowStatus(RunText::kReading);
    view.StartWorker(folder, runSettings);
    view.ShowRunning(true);
    running = true;
}

void WindowController::StatusArrived(const std::string& text) { view.ShowStatus(text); }

void WindowController::PageWritten(const std::string& folder) { view.OpenFolder(folder); }

void WindowController::RunEnded(bool pageWritten) {
    view.ShowRunning(false);
    running = false;
    lastRunSucceeded = pageWritten;
    view.ReportRunFinished(pageWritten);
    if (exitWhenDone)
        view.EndProgram(
            ExitStatusOfRun(pageWritten ? RunOutcome::PageWritten : RunOutcome::Failed, 0));
}
