/*
 * The handler only writes the signal's number as one byte into a pipe; the event loop then finds
 * the pipe readable, and Drain emits Arrived outside the handler, where ordinary code may run.
 */
#include "app/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace {

// The write end of the pipe that the handler writes signal numbers into;
// write(2) is safe in a signal handler.
int gSignalPipe[2] = {-1, -1};
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPrevious[3];

void OnStopSignal(int signalNumber) {
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    ssize_t ignored = write(gSignalPipe[1], &number, 1);
    (void)ignored;
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    // Non-blocking at both ends: a full pipe must not hang the handler, and Drain's loop must end
    // once the pipe is empty.
    if (pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;  // runs without: signals end it
    notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &StopSignals::Drain);
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int index = 0; index < 3; ++index) sigaction(kSignals[index], &action, &gPrevious[index]);
}

StopSignals::~StopSignals() {
    if (!notifier) return;
    // Handlers go back before the pipe closes, or a late signal would write to a closed
    // descriptor.
    for (int index = 0; index < 3; ++index) sigaction(kSignals[index], &gPrevious[index], nullptr);
    delete notifier;
    close(gSignalPipe[0]);
    close(gSignalPipe[1]);
    gSignalPipe[0] = gSignalPipe[1] = -1;
}

void StopSignals::Drain() {
    unsigned char number = 0;
    while (read(gSignalPipe[0], &number, 1) == 1) {
        // SIGINT followed by SIGTERM leaves 2 here, while Arrived is emitted for both.
        if (received == 0) received = number;
        emit Arrived(number);
    }
}
