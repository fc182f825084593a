#pragma once

#include <QString>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include "contents/ContentsPageWriter.h"
#include "run/ContentsRun.h"
#include "window/ProgressHandover.h"

/// The worker thread of one run: carries out the core's run on a folder with
/// the settings of its start. What the run shows is handed to the main
/// thread as a signal. Progress texts go through a ProgressHandover: the
/// worker leaves the newest one and runs on, and the main thread shows the
/// newest at a steady pace. The texts that end a run, the folder to open
/// and the end notice are handed over in order, and the worker waits until
/// each has been handled. Deletes itself once its thread ends.
class RunWorker : public QThread {
    Q_OBJECT

  public:
    /// `watcher`, when given, hears the run's scan and progress on the
    /// worker's thread before the window does (a seam for tests).
    RunWorker(std::string folder, ContentsSettings settings, RunObserver* watcher = nullptr);

    /// Asks the run to stop; it ends at its next poll, writing nothing.
    void RequestStop() { stop = true; }

  signals:
    /// Main thread: the status label is to show `text`.
    void StatusChanged(const QString& text);
    /// Main thread: the page of `folder` was written; the folder is to be opened.
    void PageWritten(const std::string& folder);
    /// Main thread: the run has ended (last of all).
    void RunEnded(bool pageWritten);

  protected:
    void run() override;

  private slots:
    /// Main thread: carries out the call the worker is waiting on.
    void CarryOutHandedCall();
    /// Main thread, when woken and when a pause ends: shows the newest
    /// progress text and pauses, if one is waiting.
    void DeliverProgress();

  private:
    class Progress;

    /// A call handed from the worker to the main thread, and how it went.
    struct HandedCall {
        const std::function<void()>* call = nullptr;
        std::exception_ptr failure;
        bool done = false;
    };

    /// Runs, shows how the run ended and hands over the folder to open; true
    /// when the page was written.
    bool RunAndShowTheEnd();
    /// Leaves `text` as the newest progress text, without waiting.
    void ShowProgress(const std::string& text);
    /// Shows `text` (after the progress text still waiting, if any) and
    /// waits until the window has.
    void ShowStatus(const QString& text);
    void RunOnMainThread(const std::function<void()>& call);

    const std::string folder;
    const ContentsSettings settings;
    RunObserver* const watcher;
    std::atomic<bool> stop{false};
    QString lastStatus;  ///< the ending text last sent, so it is not sent twice

    // The hand-over of calls to the main thread: the worker sets `handedCall`
    // and waits until the main thread marks it done. The mutex states the
    // order of the two threads in terms a race checker sees; Qt's own queue
    // and semaphore are invisible to it.
    std::mutex handOverMutex;
    std::condition_variable handOverDone;
    HandedCall* handedCall = nullptr;

    ProgressHandover progressHandover;
    QTimer* progressPause;  ///< main thread: the pause after each progress text
};
