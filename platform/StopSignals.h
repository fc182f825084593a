#pragma once

#include <atomic>

/// Turns the signals that ask a program to end (SIGINT, SIGTERM, and SIGHUP
/// when asked for, unless the program was started with it ignored, as under
/// nohup; on Windows Ctrl-C, Ctrl-Break and the console's closing, logoff
/// and shutdown, which end the process in any case) into a stop request, so
/// that a run stops as the stop command stops it and leaves the folder as it
/// was, instead of the program dying halfway through writing the page. The
/// previous handlers come back when the object goes away. One object at a
/// time.
class StopSignals {
  public:
    explicit StopSignals(bool includingHangUp);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// Set once any of the signals has arrived; a run polls it.
    const std::atomic<bool>& StopRequested() const;
    /// The number of the first signal that arrived, or 0.
    int Received() const;

    /// A descriptor that becomes readable when a signal arrives, for an
    /// event loop to watch; -1 when none could be made.
    int WakeDescriptor() const;
    /// Empties the wake descriptor; true when a signal had arrived since
    /// the last call.
    bool Drain();

  private:
    bool includesHangUp;
};
