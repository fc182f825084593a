#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "contents/ContentsPageWriter.h"
#include "window/ProgressHandover.h"

/// The worker thread of one run in the Windows build: carries out the core's
/// run and hands what it shows to the window's thread. Progress texts go
/// through a ProgressHandover (a posted message wakes the window, a timer of
/// the window's ends each pause); the texts that end the run, the folder to
/// open and the end notice are sent, and the worker waits until the window
/// has handled each.
class Win32RunWorker {
  public:
    /// What the window does with the reports, on its own thread.
    struct Reports {
        std::function<void(const std::string& text)> status;
        std::function<void(const std::string& folder)> pageWritten;
        std::function<void(bool pageWritten)> ended;
    };

    Win32RunWorker(HWND window, std::string folder, ContentsSettings settings, Reports reports);
    /// Waits for the thread (which has ended, or is about to, once its end
    /// notice has been handled).
    ~Win32RunWorker();
    Win32RunWorker(const Win32RunWorker&) = delete;
    Win32RunWorker& operator=(const Win32RunWorker&) = delete;

    /// Starts the thread; false if it could not be made.
    bool Start();
    /// Asks the run to stop; it ends at its next poll, writing nothing.
    void RequestStop() { stop = true; }
    /// Window thread: returns once the thread has ended, carrying out the
    /// worker's calls (and the window's other messages) meanwhile.
    void WaitForEnd();

    /// Is `message` one of those the worker sends or posts to the window?
    static bool IsWorkerMessage(UINT message, WPARAM wParam);
    /// Window thread: carries out such a message of this worker's.
    void HandleMessage(UINT message, LPARAM lParam);

  private:
    static DWORD WINAPI ThreadMain(LPVOID self);
    void Run();
    void ShowProgress(const std::string& text);
    void ShowStatus(const std::string& text);
    void CallOnWindowThread(const std::function<void()>& call);
    void DeliverProgress();

    HWND window;
    const std::string folder;
    const ContentsSettings settings;
    const Reports reports;
    std::atomic<bool> stop{false};
    HANDLE thread = nullptr;
    std::string lastStatus;  ///< the ending text last sent, so it is not sent twice
    ProgressHandover progressHandover;
};
