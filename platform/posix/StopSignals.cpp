#include "platform/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

// What the handler touches: lock-free atomics, and the write end of a pipe
// (write(2) is safe in a signal handler).
std::atomic<bool> gStopRequested{false};
std::atomic<int> gFirstSignal{0};
int gWakePipe[2] = {-1, -1};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the stop flags are set from a signal handler");

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kHangUpIndex = 2;
struct sigaction gPrevious[3];

extern "C" void OnStopSignal(int signalNumber) {
    const int saved = errno;
    int none = 0;
    gFirstSignal.compare_exchange_strong(none, signalNumber);
    gStopRequested.store(true);
    if (gWakePipe[1] >= 0) {
        const unsigned char number = static_cast<unsigned char>(signalNumber);
        const ssize_t ignored = write(gWakePipe[1], &number, 1);
        (void)ignored;
    }
    errno = saved;
}

int SignalCount(bool includingHangUp) { return includingHangUp ? 3 : kHangUpIndex; }

}  // namespace

StopSignals::StopSignals(bool includingHangUp) : includesHangUp(includingHangUp) {
    gStopRequested = false;
    gFirstSignal = 0;
    // Without the pipe the flag still works; only an event loop cannot wake.
    if (pipe2(gWakePipe, O_CLOEXEC | O_NONBLOCK) != 0) gWakePipe[0] = gWakePipe[1] = -1;
    struct sigaction action = {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int index = 0; index < SignalCount(includesHangUp); ++index) {
        sigaction(kSignals[index], nullptr, &gPrevious[index]);
        // A program started with hang-ups ignored (by nohup, say) is meant
        // to outlive its terminal: SIGHUP stays ignored.
        if (index == kHangUpIndex && gPrevious[index].sa_handler == SIG_IGN) continue;
        sigaction(kSignals[index], &action, nullptr);
    }
}

StopSignals::~StopSignals() {
    for (int index = 0; index < SignalCount(includesHangUp); ++index)
        sigaction(kSignals[index], &gPrevious[index], nullptr);
    for (int& end : gWakePipe) {
        if (end >= 0) close(end);
        end = -1;
    }
}

const std::atomic<bool>& StopSignals::StopRequested() const { return gStopRequested; }

int StopSignals::Received() const { return gFirstSignal.load(); }

int StopSignals::WakeDescriptor() const { return gWakePipe[0]; }

bool StopSignals::Drain() {
    bool any = false;
    unsigned char number = 0;
    while (gWakePipe[0] >= 0 && read(gWakePipe[0], &number, 1) == 1) any = true;
    return any;
}
