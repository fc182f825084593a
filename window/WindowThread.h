#pragma once

#include <chrono>
#include <functional>

/// What a run's hand-over needs of the toolkit (see WindowRun): calls
/// carried out on the window's thread, the pause after a progress text,
/// and the window's events handled while it waits for the run.
class WindowThread {
  public:
    virtual ~WindowThread() = default;
    /// Any thread: `call` is to be carried out on the window's thread, after
    /// the calls posted before it, also while a modal window is shown.
    /// Returns at once; false when it cannot be delivered.
    virtual bool Post(std::function<void()> call) = 0;
    /// WindowController::PauseEnded is to be called once `pause` has
    /// passed; a pause under way is replaced.
    virtual void StartPause(std::chrono::milliseconds pause) = 0;
    /// The pause under way, if any, ends without a call.
    virtual void StopPause() = 0;
    /// Handles the window's events, the posted calls among them, until
    /// `done` holds.
    virtual void HandleEventsUntil(const std::function<bool()>& done) = 0;
};
