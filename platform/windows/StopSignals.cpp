#include "platform/StopSignals.h"

#include <windows.h>

namespace {

// The console's control events stand for the signals of other systems:
// Ctrl-C and Ctrl-Break for SIGINT, the console's closing, a logoff or a
// shutdown for SIGHUP, whether or not SIGHUP was asked for. Received() gives these numbers, so the
// exit statuses are the same everywhere (130 after Ctrl-C).
constexpr int kInterrupt = 2;
constexpr int kHangUp = 1;
// After a close, logoff or shutdown event the system ends the process as
// soon as the handler returns (and at the latest after five seconds): the
// handler waits this long for the run to stop and the object to go.
constexpr DWORD kCloseWaitMilliseconds = 4500;

std::atomic<bool> gStopRequested{false};
std::atomic<int> gFirstSignal{0};
std::atomic<bool> gPending{false};
HANDLE gFinished = nullptr;  // set when the object goes away; made once, kept

void Request(int number) {
    int none = 0;
    gFirstSignal.compare_exchange_strong(none, number);
    gStopRequested.store(true);
    gPending.store(true);
}

// Runs on a thread of its own, which the system starts for each event.
BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            Request(kInterrupt);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The system ends the process after these in any case (there is
            // no way to stay, as a program that ignores SIGHUP stays): the
            // run is always stopped first, so that it leaves the earlier
            // page and no temporary one.
            Request(kHangUp);
            if (gFinished) WaitForSingleObject(gFinished, kCloseWaitMilliseconds);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

StopSignals::StopSignals(bool includingHangUp) : includesHangUp(includingHangUp) {
    gStopRequested = false;
    gFirstSignal = 0;
    gPending = false;
    if (!gFinished) gFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (gFinished) ResetEvent(gFinished);
    // A program started in a new process group has Ctrl-C turned off; the
    // stop it asks for is wanted here all the same.
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopSignals::~StopSignals() {
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    if (gFinished) SetEvent(gFinished);
}

const std::atomic<bool>& StopSignals::StopRequested() const { return gStopRequested; }

int StopSignals::Received() const { return gFirstSignal.load(); }

// No descriptor to watch on Windows: the events arrive on a thread of their
// own, from which a window can be told directly.
int StopSignals::WakeDescriptor() const { return -1; }

bool StopSignals::Drain() { return gPending.exchange(false); }
