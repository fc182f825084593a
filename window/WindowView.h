#pragma once

#include <string>

#include "contents/ContentsPageWriter.h"

/// What a window does for the window controller: the toolkit's side of the
/// main window. Texts are UTF-8. Every call comes on the window's thread.
class WindowView {
  public:
    virtual ~WindowView() = default;

    /// The three settings as the controls show them now.
    virtual ContentsSettings ReadSettings() const = 0;
    /// The status label shows `text`. Progress texts come paced, at most one
    /// each ProgressHandover::kPause.
    virtual void ShowStatus(const std::string& text) = 0;
    /// The menu commands and settings as they are while a run goes on
    /// (`running`) or while the window is idle.
    virtual void ShowRunning(bool running) = 0;
    /// A message box captioned with the program's name; it may be shown once
    /// the event at hand (a drop) is over.
    virtual void ShowMessage(const std::string& text) = 0;
    /// The folder picker with `prompt`; the chosen folder, or empty after a cancel.
    virtual std::string AskForFolder(const std::string& prompt) = 0;
    /// Starts the run's worker on `folder` with `settings`; the worker reports
    /// back through the controller's StatusArrived, PageWritten and RunEnded.
    virtual void StartWorker(const std::string& folder, const ContentsSettings& settings) = 0;
    /// Asks the worker to stop and returns once it has ended, handling its
    /// reports (RunEnded among them) while it waits.
    virtual void StopWorkerAndWait() = 0;
    /// Opens `folder` with the desktop's file manager.
    virtual void OpenFolder(const std::string& folder) = 0;
    /// The run has ended and the window is idle again.
    virtual void ReportRunFinished(bool pageWritten) = 0;
    /// A run from the command line has ended: the program ends with `exitStatus`.
    virtual void EndProgram(int exitStatus) = 0;
};
