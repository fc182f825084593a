#pragma once

#include <string>

#include "run/ContentsRun.h"
#include "window/WindowForm.h"
#include "window/WindowThread.h"

/// What a window does for the window controller: the toolkit's side of the
/// main window, made from the WindowForm tables, and its thread for the
/// run's hand-over. Texts are UTF-8. Every call comes on the window's
/// thread, but for Post.
class WindowView : public WindowForm::Controls, public WindowThread {
  public:
    /// The status label shows `text`. Progress texts come paced, at most one
    /// each ProgressHandover::kPause.
    virtual void ShowStatus(const std::string& text) = 0;
    /// The reason label shows `brief` (why the last run ended without a page,
    /// naming the file or folder at fault by its name; empty to clear it),
    /// and offers `whole` (the same with the whole path) as its tool tip.
    virtual void ShowReason(const std::string& brief, const std::string& whole) = 0;
    /// The menu command `command` can be chosen (`enabled`) or not.
    virtual void EnableCommand(WindowForm::Command command, bool enabled) = 0;
    /// The control `control` can be used (`enabled`) or not.
    virtual void EnableControl(WindowForm::Control control, bool enabled) = 0;
    /// A modal message box captioned with the program's name.
    virtual void ShowMessage(const std::string& text) = 0;
    /// The folder picker with `prompt`; the chosen folder, or empty after a cancel.
    virtual std::string AskForFolder(const std::string& prompt) = 0;
    /// Opens `folder` with the desktop's file manager; false, opening
    /// nothing, when the desktop has none for folders or would start this
    /// program on it (which would write the page again, and again).
    virtual bool OpenFolder(const std::string& folder) = 0;
    /// The settings window (SettingsForm) showing `choices`, modal over this
    /// one; true with the choices accepted in `choices`, false after a cancel.
    virtual bool AskForSettings(ContentsSettings& choices) = 0;
    /// The version window, modal over this one.
    virtual void ShowVersionWindow() = 0;
    /// Closes the window, which ends the program's event loop.
    virtual void Close() = 0;
    /// The run has ended as `result` says (a failure with its reason) and
    /// the window is idle again.
    virtual void ReportRunFinished(const Result<RunOutcome>& result) = 0;
    /// A run from the command line has ended: the program ends with `exitStatus`.
    virtual void EndProgram(int exitStatus) = 0;
};
