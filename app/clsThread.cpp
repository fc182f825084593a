#include "app/clsThread.h"

#include <QMetaObject>
#include <cstdio>
#include <exception>

#include "app/fMain.h"

clsThread::clsThread(TfrmMain& owner) : window(owner) {}

void clsThread::run() {
    try {
        Execute();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zelkat: the run failed: %s\n", error.what());
        succeeded = false;
    } catch (...) {
        std::fprintf(stderr, "zelkat: the run failed\n");
        succeeded = false;
    }
    // A run that ends without a page says so, whatever the reason; a page
    // that was written keeps its success text.
    const QString done = QString::fromUtf8(RunText::kDone);
    const QString failed = QString::fromUtf8(RunText::kFailed);
    if (!succeeded && lastStatus != done && lastStatus != failed) {
        try {
            ShowStatus(failed);
        } catch (...) {
        }
    }
    try {
        NotifyFinished();
    } catch (...) {
        std::fprintf(stderr, "zelkat: the end of the run could not be shown\n");
    }
}

void clsThread::Execute() {
    progressCount = 0;
    clFindInFolders& finder = window.finder;
    finder.SetCurrentLevel(1);
    if (!finder.Search(std::string(window.folderPath))) return;  // stopped during the scan
    if (finder.Entries().empty()) return;                        // nothing to list: no page
    ShowProgress();
    succeeded = window.GenerateContents(*this);
}

void clsThread::StepProgress() {
    ++progressCount;
    ShowProgress();
}

namespace {

// The hundredths of a per cent that the progress text for `done` of `total`
// shows, found without formatting it: false only when the exact ratio lies
// on a rounding tie (x.xx5), which the formatting of the double decides.
// Off a tie the double is far closer to the ratio than to any rounding
// boundary, so the text shows the ratio rounded to the nearest hundredth.
bool ShownHundredths(uint32_t done, size_t total, uint64_t& hundredths) {
    const uint64_t doubled = static_cast<uint64_t>(done) * 20000;  // twice the hundredths
    const uint64_t halves = doubled / total;
    if (doubled % total == 0 && halves % 2 == 1) return false;
    hundredths = (halves + 1) / 2;
    return true;
}

}  // namespace

void clsThread::ShowProgress() {
    // The list does not change after the scan, so the worker may read its size.
    const size_t total = window.finder.Entries().size();
    // Most entries leave the hundredths as they were, and so the text: that
    // is seen without formatting it, which would cost more than the entry.
    uint64_t hundredths = 0;
    const bool known = ShownHundredths(progressCount, total, hundredths);
    if (known && lastHundredthsKnown && hundredths == lastHundredths) return;
    lastHundredthsKnown = known;
    lastHundredths = hundredths;
    ShowStatus(ProgressText(progressCount, total), true);
}

QString clsThread::ProgressText(uint32_t done, size_t total) {
    const long double ratio = static_cast<long double>(done) / static_cast<long double>(total);
    const double percent = static_cast<double>(ratio * 100);
    char text[128] = {};
    std::snprintf(text, sizeof text, "HTML目次ファイル生成中...\n(%3.2f%%)", percent);
    return QString::fromUtf8(text);
}

void clsThread::ShowStatus(const QString& text, bool progress) {
    // Most entries leave the percentage as it was; only changes cost a call.
    if (text == lastStatus) return;
    lastStatus = text;
    RunOnMainThread([this, &text, progress] { window.OnStatusText(text, progress); });
}

void clsThread::NotifyFinished() {
    const bool result = succeeded;
    RunOnMainThread([this, result] { window.OnRunFinished(result); });
}

void clsThread::RunOnMainThread(const std::function<void()>& call) {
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

void clsThread::CarryOutHandedCall() {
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
