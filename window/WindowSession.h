#pragma once

#include <functional>
#include <string>

class SettingsStore;
class WindowController;

/// What a toolkit gives the window program's session: its own part of each
/// step, while the session keeps their order and the exit status. Every call
/// comes on the window's thread.
class WindowToolkit {
  public:
    virtual ~WindowToolkit() = default;

    /// A modal message box captioned with the program's name, over no window.
    virtual void ShowMessage(const std::string& text) = 0;
    /// Where the settings window's choices are kept between runs; it lives
    /// as long as the toolkit.
    virtual SettingsStore& ChoicesStore() = 0;
    /// Makes the main window (once) and gives its controller, or null when
    /// the system refused to make it. It lives as long as the toolkit.
    virtual WindowController* MakeMainWindow() = 0;
    /// Shows the main window, unless making it did, and handles events
    /// until the event loop ends; returns the loop's status.
    virtual int RunEventLoop() = 0;
    /// Closes the main window; a run in it stops first.
    virtual void CloseMainWindow() = 0;
    /// The main window, if made, goes.
    virtual void DestroyMainWindow() = 0;
    /// Gives `message` (see HandOver) to the copy that holds the claim for
    /// `programFileName`, through a channel that only the same user's
    /// programs can use; true once that copy has taken it. False when
    /// nothing can be handed over (the default).
    virtual bool HandOver(const std::string& programFileName, const std::string& message) {
        (void)programFileName;
        (void)message;
        return false;
    }
    /// Takes, until the main window goes, the messages that later starts
    /// for `programFileName` hand over: each reaches `arrived` on the
    /// window's thread, which says whether it was taken. Takes none by default.
    virtual void TakeHandOvers(const std::string& programFileName,
                               std::function<bool(const std::string& message)> arrived) {
        (void)programFileName;
        (void)arrived;
    }
    /// Brings the main window to the front (restored when minimised).
    virtual void RaiseMainWindow() {}
    /// The first stop signal (SIGINT, SIGTERM, SIGHUP) received so far, or 0.
    /// A toolkit that catches them closes the main window and ends its event
    /// loop as one arrives, also the loop of a message box shown meanwhile.
    virtual int StopSignal() const { return 0; }
};

/// The window program in `toolkit`: claims the one running copy for
/// `programFileName` (a second start hands `firstArgument` to the running
/// copy, which comes to the front and takes it as a drop), makes the main
/// window, keeps its choices in the toolkit's store, takes later starts'
/// folders, starts a run on `firstArgument` (see
/// WindowController::StartFromArgument), and runs the event loop; a run
/// still going when the loop ends is stopped by closing the window, and the
/// window goes before the claim is given up. Returns the exit status:
/// 128 + its number after a stop signal; 0 for a second start whose folder
/// the running copy took; 1 for a refused second copy (which is told so)
/// and for a window that cannot be made; after a command-line argument,
/// its run's (0 when it wrote the page, else 1); else the event loop's.
int RunWindowSession(WindowToolkit& toolkit, const std::string& firstArgument,
                     const std::string& programFileName);
