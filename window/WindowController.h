#pragma once

#include <string>
#include <vector>

#include "contents/ContentsPageWriter.h"

class WindowView;

/// What the main window does, whatever toolkit draws it: its idle and
/// running states, what a drop, a menu command or the command-line argument
/// does, the busy message, the status texts and the exit status of a run
/// started from the command line. The window turns its events into calls
/// here and carries out what the controller asks of its WindowView.
class WindowController {
  public:
    explicit WindowController(WindowView& window) : view(window) {}

    /// The first command-line argument: an existing folder, or a file
    /// standing for its folder, starts a run at once, and the program ends
    /// when it ends. Anything else leaves the window idle. True if a run started.
    bool StartFromArgument(const std::string& argument);
    /// Paths dropped on the window (file-system bytes): one starts a run on
    /// it (a file on its folder); several do nothing; during a run the busy
    /// message is shown.
    void Drop(const std::vector<std::string>& paths);
    /// The menu's "make the contents page" command: asks for a folder.
    void ChooseFolder();
    /// The menu's stop command, and the window's closing: stops a run.
    void Stop();

    // The worker's reports, on the window's thread.
    void StatusArrived(const std::string& text);
    void PageWritten(const std::string& folder);
    void RunEnded(bool pageWritten);

    bool IsRunning() const { return running; }
    /// The current or last run came from the command line.
    bool ExitWhenDone() const { return exitWhenDone; }
    /// The last run wrote its page.
    bool LastRunSucceeded() const { return lastRunSucceeded; }
    /// The settings in force for the current or last run.
    const ContentsSettings& RunSettings() const { return runSettings; }

  private:
    void StartRun(const std::string& folder);

    WindowView& view;
    bool running = false;
    bool exitWhenDone = false;
    bool lastRunSucceeded = false;
    ContentsSettings runSettings;
};

/// Texts the main window shows (UTF-8).
namespace WindowText {
inline const char* const kFolderPrompt = "HTML目次を生成したいフォルダを指定して下さい。";
}  // namespace WindowText
