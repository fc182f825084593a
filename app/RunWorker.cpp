#include "app/RunWorker.h"

#include <QMetaObject>
#include <cstdio>
#include <exception>
#include <optional>

#include "run/RunTexts.h"

/// Shows the run's progress as percentages, each distinct one once.
class RunWorker::Progress : public RunObserver {
  public:
    explicit Progress(RunWorker& owner) : worker(owner) {}

    void Scanned(std::size_t found) override {
        if (worker.watcher) worker.watcher->Scanned(found);
    }
    void Progressed(std::size_t done, std::size_t total) override {
        if (worker.watcher) worker.watcher->Progressed(done, total);
        if (!pacer.Changes(done, total)) return;
        worker.ShowProgress(ProgressText(done, total));
    }

  private:
    RunWorker& worker;
    ProgressPacer pacer;
};

RunWorker::RunWorker(std::string runFolder, ContentsSettings runSettings, RunObserver* runWatcher)
    : folder(std::move(runFolder)),
      settings(std::move(runSettings)),
      watcher(runWatcher),
      progressPause(new QTimer(this)) {
    progressPause->setSingleShot(true);
    progressPause->setInterval(ProgressHandover::kPause);
    connect(progressPause, &QTimer::timeout, this, &RunWorker::DeliverProgress);
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void RunWorker::run() {
    bool written = false;
    try {
        written = RunAndShowTheEnd();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zelkat: the run failed: %s\n", error.what());
        // A run that ends without a page says so, whatever the reason.
        try {
            ShowStatus(QString::fromUtf8(RunText::kFailed));
        } catch (...) {
        }
    }
    try {
        RunOnMainThread([this, written] { emit RunEnded(written); });
    } catch (...) {
        std::fprintf(stderr, "zelkat: the end of the run could not be shown\n");
    }
}

bool RunWorker::RunAndShowTheEnd() {
    Progress progress(*this);
    const Result<RunOutcome> result = RunContents(folder, settings, stop, progress);
    if (result.Is(RunOutcome::Failed) && !result.error.Empty())
        std::fprintf(stderr, "zelkat: %s\n", result.error.text.c_str());
    ShowStatus(QString::fromUtf8(EndingText(result.outcome)));
    if (!result.Is(RunOutcome::PageWritten)) return false;
    RunOnMainThread([this] { emit PageWritten(folder); });
    return true;
}

void RunWorker::ShowProgress(const std::string& text) {
    // One wake-up or pause under way is enough: it shows whatever is newest by then.
    if (progressHandover.Offer(text))
        QMetaObject::invokeMethod(this, "DeliverProgress", Qt::QueuedConnection);
}

void RunWorker::DeliverProgress() {
    const std::optional<std::string> text = progressHandover.Take();
    if (!text) return;
    emit StatusChanged(QString::fromStdString(*text));
    progressPause->start();
}

void RunWorker::ShowStatus(const QString& text) {
    if (text == lastStatus) return;
    lastStatus = text;
    RunOnMainThread([this, &text] {
        // The last percentage shows before the end, and none after it.
        progressPause->stop();
        if (const std::optional<std::string> last = progressHandover.TakeLast())
            emit StatusChanged(QString::fromStdString(*last));
        emit StatusChanged(text);
    });
}

void RunWorker::RunOnMainThread(const std::function<void()>& call) {
    HandedCall handed;
    handed.call = &call;
    {
        std::lock_guard<std::mutex> lock(handOverMutex);
        handedCall = &handed;
    }
    // This object lives in the main thread, so the queued call runs there.
    QMetaObject::invokeMethod(this, "CarryOutHandedCall", Qt::QueuedConnection);
    {
        std::unique_lock<std::mutex> lock(handOverMutex);
        handOverDone.wait(lock, [&handed] { return handed.done; });
    }
    // An exception must not cross the event loop: it is carried back to the worker.
    if (handed.failure) std::rethrow_exception(handed.failure);
}

void RunWorker::CarryOutHandedCall() {
    std::unique_lock<std::mutex> lock(handOverMutex);
    HandedCall* handed = handedCall;
    handedCall = nullptr;
    lock.unlock();
    if (!handed) return;
    try {
        (*handed->call)();
    } catch (...) {
        handed->failure = std::current_exception();
    }
    lock.lock();
    handed->done = true;
    handOverDone.notify_all();
}
