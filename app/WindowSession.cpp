#include "app/WindowSession.h"

#include <QApplication>
#include <cstdio>

#include "app/MainWindow.h"
#include "app/ShowMessage.h"
#include "app/StopSignalNotifier.h"
#include "platform/SingleInstance.h"
#include "run/ExitStatus.h"
#include "run/RunTexts.h"

int RunWindowSession(const std::string& firstArgument, const std::string& programFileName) {
    // Ctrl-C, a logout or a kill stop a run as the stop command does, so the
    // folder is left as it was, and then end the program. Caught from the
    // start, so none of them can end the program halfway.
    MainWindow* shown = nullptr;
    StopSignalNotifier stopSignals;
    QObject::connect(&stopSignals, &StopSignalNotifier::Arrived, [&shown, &stopSignals] {
        if (shown) shown->close();
        QCoreApplication::exit(ExitStatus::AfterSignal(stopSignals.Received()));
    });

    SingleInstance instance;
    const Result<SingleInstance::Claim> claim = instance.Acquire(programFileName);
    switch (claim.outcome) {
        case SingleInstance::Claim::Owned:
            break;
        case SingleInstance::Claim::HeldByAnother:
            std::fprintf(stderr, "zelkat: %s\n", RunText::kSecondCopy);
            ShowMessage(nullptr, QString::fromUtf8(RunText::kSecondCopy));
            return stopSignals.Received() != 0 ? ExitStatus::AfterSignal(stopSignals.Received())
                                               : ExitStatus::kNoPage;
        case SingleInstance::Claim::Unavailable:
            // Not worth refusing to start over: the copy runs unguarded.
            std::fprintf(stderr, "zelkat: cannot guard against a second copy: %s\n",
                         claim.error.text.c_str());
            break;
    }

    MainWindow window;
    shown = &window;
    QObject::connect(&window, &MainWindow::ProgramEndRequested,
                     [](int exitStatus) { QCoreApplication::exit(exitStatus); });

    window.StartFromArgument(firstArgument);
    window.show();
    int status = QApplication::exec();
    if (window.IsRunning()) window.close();  // the run is stopped before the window goes
    shown = nullptr;
    if (stopSignals.Received() != 0) return ExitStatus::AfterSignal(stopSignals.Received());
    if (window.ExitWhenDone())
        return ExitStatusOfRun(
            window.LastRunSucceeded() ? RunOutcome::PageWritten : RunOutcome::Failed, 0);
    return status;
}
