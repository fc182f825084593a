// How progress passes from a run's thread to the window's: latest wins,
// one wake-up or pause at a time, and nothing after the end of the run.
#include "window/ProgressHandover.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

ProgressStep Percent(int value) { return ProgressStep{static_cast<std::size_t>(value), 100}; }

TEST(ProgressHandover, TheNewestTextShowsAtTheEndOfEachPause) {
    ProgressHandover handover;
    EXPECT_TRUE(handover.Offer(Percent(1)));  // nothing under way: wake the window
    EXPECT_EQ(handover.Take(), Percent(1));   // shown; a pause begins

    EXPECT_FALSE(handover.Offer(Percent(2)));  // during the pause: no wake-up
    EXPECT_FALSE(handover.Offer(Percent(3)));
    EXPECT_EQ(handover.Take(), Percent(3));    // the pause ends: the newest shows
    EXPECT_EQ(handover.Take(), std::nullopt);  // nothing came: the pauses stop

    EXPECT_TRUE(handover.Offer(Percent(4)));   // so the next text wakes the window
    EXPECT_FALSE(handover.Offer(Percent(5)));  // a wake-up is on its way already
    EXPECT_EQ(handover.Take(), Percent(5));
}

TEST(ProgressHandover, ATextOfferedAgainIsNotHandedOverTwice) {
    ProgressHandover handover;
    EXPECT_TRUE(handover.Offer(Percent(7)));
    EXPECT_EQ(handover.Take(), Percent(7));
    EXPECT_EQ(handover.Take(), std::nullopt);
    EXPECT_FALSE(handover.Offer(Percent(7)));
    EXPECT_EQ(handover.Take(), std::nullopt);
}

TEST(ProgressHandover, TheLastTextShowsBeforeTheEndAndNothingAfterIt) {
    ProgressHandover waiting;
    EXPECT_TRUE(waiting.Offer(Percent(10)));
    EXPECT_EQ(waiting.Take(), Percent(10));
    EXPECT_FALSE(waiting.Offer(Percent(100)));  // still in the pause when the run ends
    EXPECT_EQ(waiting.TakeLast(), Percent(100));
    EXPECT_EQ(waiting.Take(), std::nullopt);  // the pause's end finds nothing more
    EXPECT_FALSE(waiting.Offer(Percent(50)));
    EXPECT_EQ(waiting.Take(), std::nullopt);

    ProgressHandover shown;
    EXPECT_TRUE(shown.Offer(Percent(100)));
    EXPECT_EQ(shown.Take(), Percent(100));
    EXPECT_EQ(shown.TakeLast(), std::nullopt);  // already shown: not again
}

// A run's thread offering every percentage while a window's thread takes
// them as it is woken, its pauses ending at once.
TEST(ProgressHandover, AcrossThreadsTextsShowInOrderAndEndWithTheLast) {
    constexpr int kTexts = 20000;
    ProgressHandover handover;
    std::mutex mutex;
    std::condition_variable changed;
    int wakeUps = 0;
    bool runEnded = false;

    std::thread run([&] {
        for (int index = 0; index < kTexts; ++index) {
            if (!handover.Offer(ProgressStep{static_cast<std::size_t>(index), kTexts})) continue;
            std::lock_guard<std::mutex> lock(mutex);
            ++wakeUps;
            changed.notify_one();
        }
        std::lock_guard<std::mutex> lock(mutex);
        runEnded = true;
        changed.notify_one();
    });

    std::vector<ProgressStep> shownTexts;
    int wakeUpsSeen = 0;
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return wakeUps > wakeUpsSeen || runEnded; });
        const bool woken = wakeUps > wakeUpsSeen;
        wakeUpsSeen = wakeUps;
        const bool ended = runEnded && !woken;
        lock.unlock();
        if (ended) break;
        while (std::optional<ProgressStep> step = handover.Take()) shownTexts.push_back(*step);
    }
    run.join();
    if (std::optional<ProgressStep> last = handover.TakeLast()) shownTexts.push_back(*last);

    ASSERT_FALSE(shownTexts.empty());
    EXPECT_EQ(shownTexts.back().done, kTexts - 1u);
    long previous = -1;
    for (const ProgressStep& step : shownTexts) {
        EXPECT_GT(static_cast<long>(step.done), previous) << "shown out of order: " << step.done;
        previous = static_cast<long>(step.done);
    }
}

}  // namespace
