#pragma once

#include <QString>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>

class TfrmMain;

/// The worker of one run: scans the window's folder with its scanner, has the
/// window write the contents page, shows progress in the window and ends with
/// the end notice. Everything it shows is carried out on the main thread by a
/// blocking queued call, so the worker waits until the window shows it. The
/// object deletes itself once its thread has ended.
class clsThread : public QThread {
    Q_OBJECT

  public:
    explicit clsThread(TfrmMain& window);

    /// Marks the run terminated; the page writer polls the mark and stops.
    void Terminate() { terminated = true; }
    /// The terminated mark, for the page writer's stop polling.
    const std::atomic<bool>& TerminatedMark() const { return terminated; }

    /// Worker thread: called by the page writer at the start of each entry.
    void StepProgress();
    /// Worker thread: shows `text` in the window's status label; `progress`
    /// marks a percentage, which a later text may replace before it is painted.
    void ShowStatus(const QString& text, bool progress = false);
    /// Worker thread: runs `call` on the main thread and waits for it.
    void RunOnMainThread(const std::function<void()>& call);

    /// The progress text for `done` of `total` entries (total above zero).
    static QString ProgressText(uint32_t done, size_t total);

  protected:
    void run() override;

  private slots:
    /// Main thread: carries out the call the worker is waiting on.
    void CarryOutHandedCall();

  private:
    /// A call handed from the worker to the main thread, and how it went.
    struct HandedCall {
        const std::function<void()>* call = nullptr;
        std::exception_ptr failure;
        bool done = false;
    };

    void Execute();
    void ShowProgress();
    void NotifyFinished();

    TfrmMain& window;
    std::atomic<bool> terminated{false};
    bool succeeded = false;
    bool outcomeShown = false;  ///< the window already shows how the run ended
    uint32_t progressCount = 0;
    bool lastHundredthsKnown = false;  ///< lastHundredths holds the last progress sent
    uint64_t lastHundredths = 0;       ///< its percentage, in hundredths
    QString lastStatus;  ///< the text last sent, so an identical one is not sent again

    // The hand-over of calls to the main thread: the worker sets `handedCall`
    // and waits until the main thread marks it done. The mutex states the
    // order of the two threads in terms a race checker sees; Qt's own queue
    // and semaphore are invisible to it.
    std::mutex handOverMutex;
    std::condition_variable handOverDone;
    HandedCall* handedCall = nullptr;
};
