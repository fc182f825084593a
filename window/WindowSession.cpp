#include "window/WindowSession.h"

#include <cstdio>

#include "platform/SingleInstance.h"
#include "run/ExitStatus.h"
#include "window/SingleCopy.h"
#include "window/WindowController.h"

namespace {

// Destroys the toolkit's main window as it goes.
struct MainWindowOwner {
    WindowToolkit& toolkit;
    ~MainWindowOwner() { toolkit.DestroyMainWindow(); }
};

// `status`, unless a stop signal has arrived: then 128 + its number.
int UnlessStopped(const WindowToolkit& toolkit, int status) {
    const int signalNumber = toolkit.StopSignal();
    return signalNumber != 0 ? ExitStatus::AfterSignal(signalNumber) : status;
}

}  // namespace

int RunWindowSession(WindowToolkit& toolkit, const std::string& firstArgument,
                     const std::string& programFileName) {
    SingleInstance instance;
    const auto showMessage = [&toolkit](const std::string& text) { toolkit.ShowMessage(text); };
    const auto handOver = [&] {
        return toolkit.HandOver(programFileName, HandOver::MessageFor(firstArgument));
    };
    switch (ClaimTheOnlyCopy(instance, programFileName, handOver, showMessage)) {
        case CopyStart::Runs:
            break;
        case CopyStart::HandedOver:
            return UnlessStopped(toolkit, ExitStatus::kSuccess);
        case CopyStart::Refused:
            return UnlessStopped(toolkit, ExitStatus::kNoPage);
    }

    // Declared after the claim, so the window is gone before the claim is
    // given up: a copy started meanwhile never shows its window beside it.
    const MainWindowOwner owner{toolkit};
    WindowController* window = toolkit.MakeMainWindow();
    if (!window) {
        std::fprintf(stderr, "zelkat: the window could not be made\n");
        return ExitStatus::kNoPage;
    }
    window->KeepChoicesIn(toolkit.ChoicesStore());
    toolkit.TakeHandOvers(programFileName, [&toolkit, window](const std::string& message) {
        std::string folder;
        if (!HandOver::FolderIn(message, folder)) return false;
        toolkit.RaiseMainWindow();
        window->TakeFolderFromAnotherStart(folder);
        return true;
    });
    window->StartFromArgument(firstArgument);
    const int loopStatus = toolkit.RunEventLoop();
    // A run still going is stopped before the window goes.
    if (window->IsRunning()) toolkit.CloseMainWindow();
    return UnlessStopped(toolkit, window->ProgramExitStatus(loopStatus));
}
