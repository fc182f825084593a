#include "app/WindowSession.h"

#include <QApplication>
#include <cstdio>

#include "app/ShowMessage.h"
#include "app/SingleInstance.h"
#include "app/fMain.h"
#include "app/fVersionInfo.h"

int RunWindowSession(const std::string& firstArgument, const std::string& programFileName) {
    SingleInstance instance;
    std::string error;
    switch (instance.Acquire(programFileName, error)) {
        case SingleInstance::Claim::Owned:
            break;
        case SingleInstance::Claim::HeldByAnother:
            std::fprintf(stderr, "zelkat: %s\n", RunText::kSecondCopy);
            ShowMessage(nullptr, QString::fromUtf8(RunText::kSecondCopy));
            return 1;
        case SingleInstance::Claim::Unavailable:
            // Not worth refusing to start over: the copy runs unguarded.
            std::fprintf(stderr, "zelkat: cannot guard against a second copy: %s\n",
                         error.c_str());
            break;
    }

    TfrmMain window;
    frmMain = &window;
    frmVersionInfo = new TfrmVersionInfo(&window);
    frmVersionInfo->hide();
    QObject::connect(&window, &TfrmMain::ProgramEndRequested,
                     [](int exitStatus) { QCoreApplication::exit(exitStatus); });

    window.FormCreate(firstArgument);
    window.show();
    int status = QApplication::exec();
    if (window.IsRunning()) window.close();  // the run is stopped before the window goes
    if (window.ExitWhenDone()) status = window.LastRunSucceeded() ? 0 : 1;

    frmVersionInfo = nullptr;  // goes with the window
    frmMain = nullptr;
    return status;
}
