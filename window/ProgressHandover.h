#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>

/// A step of a run's progress: entry `done` of `total`.
struct ProgressStep {
    std::size_t done = 0;
    std::size_t total = 0;
    bool operator==(const ProgressStep& other) const {
        return done == other.done && total == other.total;
    }
};

/// Carries a run's progress from the run's thread to the window's: "latest
/// wins", and paced. The first step wakes the window's thread, which shows
/// it and then pauses; whatever is newest when the pause ends shows next,
/// and so on while steps keep coming. A run of 100,000 entries changes its
/// percentage 10,000 times; the window wakes some 25 times a second instead,
/// and no step waits longer than one pause. Steps are numbers, so the run's
/// thread formats no text: the window's thread formats the few it shows.
///
/// One wake-up or one pause is under way at a time: Offer asks for a
/// wake-up only when neither is, and Take tells the window whether to pause
/// again or to wait for the next wake-up.
class ProgressHandover {
  public:
    /// How long the window shows a progress text before the next one.
    static constexpr std::chrono::milliseconds kPause{40};

    /// Run's thread: `step` is the newest progress. True when the window's
    /// thread is to be woken, to call Take there.
    bool Offer(ProgressStep step);

    /// Window's thread, when woken and whenever a pause ends: the step to
    /// show now, after which the window pauses for kPause and calls Take
    /// again; or none, when no step is waiting, after which the window does
    /// nothing until it is woken again.
    std::optional<ProgressStep> Take();

    /// Window's thread, just before the texts that end the run: the step
    /// still waiting, if one is. Nothing more comes from this handover after
    /// it, so no percentage can follow the end of the run.
    std::optional<ProgressStep> TakeLast();

  private:
    std::mutex mutex;
    ProgressStep latest;
    std::optional<ProgressStep> lastOffered;  // run's thread only
    bool waiting = false;                     // `latest` has not been taken
    bool underWay = false;                    // a wake-up or a pause is under way
    bool closed = false;
};
