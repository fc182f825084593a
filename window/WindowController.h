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
    /// standing for its folder, starts a run at once, and the program ends
    /// when it ends. Anything else leaves the window idle. True if a run started.
    bool StartFromArgument(const std::string& argument);
    /// Paths dropped on the window (file-system bytes): one starts a run on
    /// it (a file on its folder); several do nothing; during a run the busy
    /// message is shown.
    void Drop(const std::vector<std::string>& paths);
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
    /// The current or last run came from the command line.
    bool ExitWhenDone() const { return exitWhenDone; }
    /// The last run wrote its page.
    bool LastRunSucceeded() const { return lastRunSucceeded; }
    /// The settings in force for the current or last run.
    const ContentsSettings& RunSettings() const { return runSettings; }
    /// The exit status of the program once its event loop has ended with
    /// `eventLoopStatus`: after a run from the command line, that run's.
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

    void StartRun(const std::string& folder);
    /// The commands and controls as they are during a run or while idle.
    void ShowRunning(bool runGoesOn);

    WindowView& view;
    std::unique_ptr<WindowRun> run;  ///< the current or last run
    RunObserver* runWatcher = nullptr;
    bool running = false;
    bool exitWhenDone = false;
    bool lastRunSucceeded = false;
    bool lastRunPartly = false;  ///< its page lacks what could not be read
    ContentsSettings runSettings;
    ContentsSettings choices;  ///< the settings window's; the rest are the main window's
    SettingsStore* store = nullptr;
};
