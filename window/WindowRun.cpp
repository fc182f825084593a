#include "window/WindowRun.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>

#include "base/ThreadStart.h"
#include "run/RunTexts.h"

namespace {

// A run that ended by an exception, which `text` tells of.
Result<RunOutcome> Failed(std::string text) {
    return {RunOutcome::Failed, PlainError(FailureKind::Other, {}, std::move(text))};
}

}  // namespace

/// Shows the run's progress as percentages, each distinct one once.
class WindowRun::Progress : public RunObserver {
  public:
    explicit Progress(WindowRun& owner) : run(owner) {}

    void Scanned(std::size_t found) override {
        if (run.watcher) run.watcher->Scanned(found);
    }
    void Progressed(std::size_t done, std::size_t total) override {
        if (run.watcher) run.watcher->Progressed(done, total);
        if (pacer.Changes(done, total)) run.ShowProgress({done, total});
    }

  private:
    WindowRun& run;
    ProgressPacer pacer;
};

WindowRun::WindowRun(RunReports& runReports, WindowThread& windowThread, std::string runFolder,
                     ContentsSettings runSettings, RunObserver* runWatcher)
    : reports(runReports),
      window(windowThread),
      folder(std::move(runFolder)),
      settings(std::move(runSettings)),
      watcher(runWatcher) {}

WindowRun::~WindowRun() {
    for (std::thread& started : thread) started.join();
}

void WindowRun::Start() {
    const Status started = StartThread(thread, [this] { Main(); });
    if (started.Is(Success::Done)) return;
    // Ended once the start is over, as a run that ends on its own would be.
    const Result<RunOutcome> failed{RunOutcome::Failed, started.error};
    window.Post([this, failed] {
        reports.StatusArrived(EndingText(failed.outcome));
        reports.RunEnded(failed);
    });
}

void WindowRun::Main() {
    Result<RunOutcome> result = RunCatchingExceptions();
    try {
        ShowTheEnd(result);
    } catch (const std::exception& error) {
        result = Failed(std::string("the end of the run could not be shown: ") + error.what());
    }
    try {
        CallOnWindowThread([this, &result] { reports.RunEnded(result); });
    } catch (...) {
        // The window has had the end; what it did with it is its own affair.
    }
}

Result<RunOutcome> WindowRun::RunCatchingExceptions() {
    Progress progress(*this);
    try {
        return RunContents(folder, settings, stop, progress);
    } catch (const std::exception& error) {
        return Failed(std::string("the run failed: ") + error.what());
    }
}

void WindowRun::ShowTheEnd(const Result<RunOutcome>& result) {
    ShowEndingText(EndingText(result.outcome));
    if (result.Is(RunOutcome::PageWritten))
        CallOnWindowThread([this] { reports.PageWritten(folder); });
}

void WindowRun::ShowProgress(ProgressStep step) {
    // One wake-up or pause under way is enough: it shows whatever is newest by then.
    if (progressHandover.Offer(step)) window.Post([this] { DeliverProgress(); });
}

void WindowRun::DeliverProgress() {
    const std::optional<ProgressStep> step = progressHandover.Take();
    if (!step) {
        window.StopPause();
        return;
    }
    ShowProgressText(*step);
    window.StartPause(ProgressHandover::kPause);
}

void WindowRun::ShowProgressText(ProgressStep step) {
    if (std::optional<std::string> text = progressTexts.Next(step.done, step.total))
        reports.StatusArrived(*text);
}

void WindowRun::ShowEndingText(const std::string& text) {
    if (text == lastEndingText) return;
    lastEndingText = text;
    CallOnWindowThread([this, &text] {
        // The last percentage shows before the end, and none after it.
        window.StopPause();
        if (const std::optional<ProgressStep> last = progressHandover.TakeLast())
            ShowProgressText(*last);
        reports.StatusArrived(text);
    });
}

void WindowRun::CallOnWindowThread(const std::function<void()>& call) {
    // The mutex states the order of the two threads in terms a race checker
    // sees; a toolkit's own queue may be invisible to it.
    struct Handed {
        std::mutex mutex;
        std::condition_variable done;
        bool carriedOut = false;
        std::exception_ptr failure;
    };
    const auto handed = std::make_shared<Handed>();
    const bool posted = window.Post([handed, &call] {
        std::exception_ptr failure;
        try {
            call();
        } catch (...) {
            // An exception must not cross the window's event loop.
            failure = std::current_exception();
        }
        std::lock_guard<std::mutex> lock(handed->mutex);
        handed->failure = failure;
        handed->carriedOut = true;
        handed->done.notify_all();
    });
    if (!posted) return;
    std::unique_lock<std::mutex> lock(handed->mutex);
    handed->done.wait(lock, [&handed] { return handed->carriedOut; });
    if (handed->failure) std::rethrow_exception(handed->failure);
}
