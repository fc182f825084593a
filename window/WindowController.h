#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contents/ContentsSettings.h"
#include "run/ContentsRun.h"
#include "window/RunReports.h"
#include "window/WindowForm.h"

class SettingsStore;
class WindowRun;
class WindowView;

/// What the main window does, whatever toolkit draws it: its idle and
/// running states, what a drop, a menu command or the command-line argument
/// does, the busy message, the run (see WindowRun), the status texts, the
/// reason of a failed run and the exit status of a run started from the
/// command line. The window turns its events into calls here and carries
/// out what the controller asks of its WindowView; the run reports to the
/// controller (RunReports), which shows its reports in the window.
class WindowController : public RunReports {
  public:
    explicit WindowController(WindowView& window);
    /// The window stops a run (Stop) before it goes.
    ~WindowController();
    WindowController(const WindowController&) = delete;
    WindowController& operator=(const WindowController&) = delete;

    /// The first command-line argument: an existing folder, or a file
    /// standing for its folder, starts a run at once; the program ends when
    /// it ends, unless it failed: then the window stays with the reason
    /// until it is closed. A path where nothing is found shows the failure
    /// and its reason at once, as a failed run would. An empty argument
    /// leaves the window idle. True if a run started.
    bool StartFromArgument(const std::string& argument);
    /// Paths dropped on the window (file-system bytes): one starts a run on
    /// it (a file on its folder), or shows why not when nothing is found
    /// there; several do nothing; during a run the busy message is shown.
    void Drop(const std::vector<std::string>& paths);
    /// A folder (file-system bytes) that another start of the program handed
    /// over: taken as a drop of that one path; an empty one does nothing.
    void TakeFolderFromAnotherStart(const std::string& path);
    /// A menu command (or its shortcut).
    void CarryOut(WindowForm::Command command);
    /// The menu's "make the contents page" command: asks for a folder.
    void ChooseFolder();
    /// The menu's stop command, and the window's closing: stops a run and
    /// returns once it has ended, handling the window's events meanwhile.
    void Stop();
    /// Where the settings window's choices are kept between runs: reads
    /// them now (what cannot be read keeps its default, and a message says
    /// so). Without a store the choices start as the defaults and are not
    /// kept. `store` must outlive the controller.
    void KeepChoicesIn(SettingsStore& store);
    /// The menu's settings command: the settings window shows the choices;
    /// those it accepts hold for the runs that start from then on, and are
    /// kept (a message says so when they cannot be).
    void EditSettings();
    /// The settings window's choices now.
    const ContentsSettings& Choices() const { return choices; }
    /// The window's pause after a progress text (WindowView::StartPause) has ended.
    void PauseEnded();

    bool IsRunning() const { return running; }
    /// A run came from the command line (or its argument was tried).
    bool ExitWhenDone() const { return fromCommandLine; }
    /// The last run wrote its page.
    bool LastRunSucceeded() const { return lastRunSucceeded; }
    /// The settings in force for the current or last run.
    const ContentsSettings& RunSettings() const { return runSettings; }
    /// The exit status of the program once its event loop has ended with
    /// `eventLoopStatus`: after a command-line argument, that run's (1 when
    /// it wrote no page, whatever later runs in the window did).
    int ProgramExitStatus(int eventLoopStatus) const;

    /// For tests: `watcher` hears the scan and progress of every later run,
    /// on the run's thread, before the window does.
    void WatchRunsWith(RunObserver* watcher) { runWatcher = watcher; }

  private:
    // The run's reports, on the window's thread.
    void StatusArrived(const std::string& text) override;
    void PageWritten(const std::string& folder) override;
    /// Why the run wrote no page (see FailureReason) is written on the
    /// standard error and shown by the window.
    void RunEnded(const Result<RunOutcome>& result) override;
    /// The reason of `result` in the window's reason line and on the standard error.
    void ShowReasonOf(const Result<RunOutcome>& result);
    /// The ending status and the reason of `result`, for a run that never started.
    void ShowEnding(const Result<RunOutcome>& result);

    void StartRun(const std::string& folder);
    /// The commands and controls as they are during a run or while idle.
    void ShowRunning(bool runGoesOn);

    WindowView& view;
    std::unique_ptr<WindowRun> run;  ///< the current or last run
    RunObserver* runWatcher = nullptr;
    bool running = false;
    bool fromCommandLine = false;     ///< the program was given a folder to start with
    bool commandLineRunGoes = false;  ///< the run on that folder goes on
    bool commandLineRunSucceeded = false;
    bool lastRunSucceeded = false;
    bool commandLineRunPartly = false;  ///< its page lacks what could not be read
    bool lastRunPartly = false;         ///< its page lacks what could not be read
    bool folderNotOpened = false;       ///< the last page's folder was not opened
    ContentsSettings runSettings;
    ContentsSettings choices;  ///< the settings window's; the rest are the main window's
    SettingsStore* store = nullptr;
};
