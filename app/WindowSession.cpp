#include "app/WindowSession.h"

#include <QApplication>
#include <cstdio>

#include "app/ShowMessage.h"
#include "app/SingleInstance.h"
#include "app/StopSignals.h"
#include "app/fMain.h"
#include "app/fVersionInfo.h"

int RunWindowSession(const std::string& firstArgument, const std::string& programFileName) {
    // Ctrl-C, a logout or a kill stop a run as the stop command does, so the
    // folder is left as it was, and then end the program. Caught from the
    // start, so none of them can end the program halfway.
    TfrmMain* shown = nullptr;
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::Arrived, [&shown, &stopSignals] {
        if (shown) shown->close();
        QCoreApplication::exit(128 + stopSignals.Received());
    });

    SingleInstance instance;
    std::string error;
    switch (instance.Acquire(programFileName, error)) {
        case SingleInstance::Claim::Owned:
            break;
        case SingleInstance::Claim::HeldByAnother:
            std::fprintf(stderr, "zelkat: %s\n", RunText::kSecondCopy);
            ShowMessage(nullptr, QString::fromUtf8(RunText::kSecondCopy));
            return stopSignals.Received() != 0 ? 128 + stopSignals.Received() : 1;
        case SingleInstance::Claim::Unavailable:
            // Not worth refusing to start over: the copy runs unguarded.
            std::fprintf(stderr, "zelkat: cannot guard against a second copy: %s\n", error.c_str());
            break;
    }

    TfrmMain window;
    frmMain = &window;
    shown = &window;
    frmVersionInfo = new TfrmVersionInfo(&window);
    frmVersionInfo->hide();
    QObject::connect(&window, &TfrmMain::ProgramEndRequested,
                     [](int exitStatus) { QCoreApplication::exit(exitStatus); });

    window.FormCreate(firstArgument);
    window.show();
    int status = QApplication::exec();
    if (window.IsRunning()) window.close();  // the run is stopped before the window goes
    if (stopSignals.Received() != 0)
        status = 128 + stopSignals.Received();
    else if (window.ExitWhenDone())
        status = window.LastRunSucceeded() ? 0 : 1;

    shown = nullptr;
    frmVersionInfo = nullptr;  // goes with the window
    frmMain = nullptr;
    return status;
}
