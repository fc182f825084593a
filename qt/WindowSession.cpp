#include "qt/WindowSession.h"

#include <QApplication>

#include "qt/MainWindow.h"
#include "qt/SettingsFile.h"
#include "qt/ShowMessage.h"
#include "qt/StopSignalNotifier.h"
#include "run/ExitStatus.h"
#include "window/SingleCopy.h"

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
    const auto showMessage = [](const std::string& text) {
        ShowMessage(nullptr, QString::fromStdString(text));
    };
    if (ClaimTheOnlyCopy(instance, programFileName, showMessage)
            .Is(SingleInstance::Claim::HeldByAnother))
        return stopSignals.Received() != 0 ? ExitStatus::AfterSignal(stopSignals.Received())
                                           : ExitStatus::kNoPage;

    SettingsFile keptSettings;  // the settings window's choices, kept between runs
    MainWindow window;
    shown = &window;
    window.KeepChoicesIn(keptSettings);
    QObject::connect(&window, &MainWindow::ProgramEndRequested,
                     [](int exitStatus) { QCoreApplication::exit(exitStatus); });

    window.StartFromArgument(firstArgument);
    window.show();
    int status = QApplication::exec();
    if (window.IsRunning()) window.close();  // the run is stopped before the window goes
    shown = nullptr;
    if (stopSignals.Received() != 0) return ExitStatus::AfterSignal(stopSignals.Received());
    return window.ProgramExitStatus(status);
}
