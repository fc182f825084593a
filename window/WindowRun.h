#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "contents/ContentsSettings.h"
#include "run/ContentsRun.h"
#include "run/RunTexts.h"
#include "window/ProgressHandover.h"
#include "window/RunReports.h"
#include "window/WindowThread.h"

/// One run of the window, on a thread of its own: carries out RunContents
/// and hands what it shows to the window's thread. Progress goes through a
/// ProgressHandover: the run leaves the newest step and goes on, and the
/// window formats and shows the newest at a steady pace. Then, in order and
/// each waited for: the last percentage still waiting, the ending text, the
/// folder to open and the end with the run's result (its failure reason
/// among it). A run that throws ends as a failure with the exception's
/// text for its reason. Whatever toolkit draws the window, this is the one
/// hand-over: the toolkit only posts calls to its thread and times pauses
/// (see WindowView).
class WindowRun {
  public:
    /// `watcher`, when given, hears the scan and progress on the run's
    /// thread before the window does (a seam for tests).
    WindowRun(RunReports& reports, WindowThread& window, std::string folder,
              ContentsSettings settings, RunObserver* watcher);
    /// Waits for the thread, which has ended, or is about to, once the end
    /// of the run has reached the window.
    ~WindowRun();
    WindowRun(const WindowRun&) = delete;
    WindowRun& operator=(const WindowRun&) = delete;

    /// Window's thread: starts the run's thread. When the system gives no
    /// thread, the run ends at once as a failure that says so.
    void Start();
    /// Asks the run to stop; it ends at its next poll, writing nothing.
    void RequestStop() { stop = true; }
    /// Window's thread, when woken for progress and when a pause ends:
    /// shows the newest progress text and pauses, if one is waiting.
    void DeliverProgress();

  private:
    class Progress;

    void Main();
    Result<RunOutcome> RunCatchingExceptions();
    void ShowTheEnd(const Result<RunOutcome>& result);
    /// Run's thread: leaves `step` as the newest progress, without waiting.
    void ShowProgress(ProgressStep step);
    /// Window's thread: shows the text of `step` unless it is already showing.
    void ShowProgressText(ProgressStep step);
    /// Run's thread: shows `text`, after the progress text still waiting,
    /// and waits until the window has.
    void ShowEndingText(const std::string& text);
    /// Run's thread: carries out `call` on the window's thread and returns
    /// once it has; an exception it throws is thrown again here.
    void CallOnWindowThread(const std::function<void()>& call);

    RunReports& reports;
    WindowThread& window;
    const std::string folder;
    const ContentsSettings settings;
    RunObserver* const watcher;
    std::atomic<bool> stop{false};
    std::string lastEndingText;      ///< run's thread: so that it is not sent twice
    ProgressTextOnce progressTexts;  ///< window's thread: each text shown once
    ProgressHandover progressHandover;
    std::vector<std::thread> thread;  ///< the run's, once started
};
