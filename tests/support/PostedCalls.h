#pragma once
// The test's thread standing for a window's: what a run posts to the window
// waits in a queue until the test carries it out.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

/// Calls posted to the window's thread (WindowThread::Post) from any
/// thread, queued until the test's thread carries them out. A pause
/// (WindowThread::StartPause) is only noted in `pausing`.
class PostedCalls {
  public:
    bool pausing = false;  ///< a pause is under way; the test's thread only

    /// Queues `call`; always delivered.
    bool Post(std::function<void()> call) {
        std::lock_guard<std::mutex> lock(mutex);
        posted.push_back(std::move(call));
        arrived.notify_all();
        return true;
    }

    /// Carries out the calls posted so far, without waiting for more.
    void HandlePosted() {
        std::unique_lock<std::mutex> lock(mutex);
        std::deque<std::function<void()>> waiting;
        waiting.swap(posted);
        lock.unlock();
        for (const std::function<void()>& call : waiting) call();
    }

    /// Waits until a call is posted, then carries out those posted by then;
    /// a pause under way goes on.
    void HandlePostedOnceThere() {
        {
            std::unique_lock<std::mutex> lock(mutex);
            arrived.wait(lock, [this] { return !posted.empty(); });
        }
        HandlePosted();
    }

    /// Carries out posted calls until `done` holds; a pause under way ends,
    /// calling `pauseEnded`, whenever nothing else is waiting.
    void HandleUntil(const std::function<bool()>& done, const std::function<void()>& pauseEnded) {
        while (!done()) {
            std::unique_lock<std::mutex> lock(mutex);
            if (posted.empty() && pausing) {
                lock.unlock();
                pausing = false;
                pauseEnded();
                continue;
            }
            arrived.wait(lock, [this] { return !posted.empty(); });
            const std::function<void()> call = std::move(posted.front());
            posted.pop_front();
            lock.unlock();
            call();
        }
    }

  private:
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void()>> posted;
};
