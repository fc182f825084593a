#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>

/// Carries a run's progress texts from the run's thread to the window's:
/// "latest wins", and paced. The first text wakes the window's thread, which
/// shows it and then pauses; whatever is newest when the pause ends shows
/// next, and so on while texts keep coming. A run of 100,000 entries
/// changes its percentage 10,000 times; the window wakes some 25 times a
/// second instead, and no text waits longer than one pause.
///
/// One wake-up or one pause is under way at a time: Offer asks for a
/// wake-up only when neither is, and Take tells the window whether to pause
/// again or to wait for the next wake-up.
class ProgressHandover {
  public:
    /// How long the window shows a progress text before the next one.
    static constexpr std::chrono::milliseconds kPause{40};

    /// Run's thread: `text` is the newest progress text. True when the
    /// window's thread is to be woken, to call Take there.
    bool Offer(const std::string& text);

    /// Window's thread, when woken and whenever a pause ends: the text to
    /// show now, after which the window pauses for kPause and calls Take
    /// again; or none, when no text is waiting, after which the window does
    /// nothing until it is woken again.
    std::optional<std::string> Take();

    /// Window's thread, just before the texts that end the run: the text
    /// still waiting, if one is. Nothing more comes from this handover after
    /// it, so no percentage can follow the end of the run.
    std::optional<std::string> TakeLast();

  private:
    std::mutex mutex;
    std::string latest;
    std::string lastOffered;  // run's thread only
    bool waiting = false;     // `latest` has not been taken
    bool underWay = false;    // a wake-up or a pause is under way
    bool closed = false;
};
