#pragma once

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
    /// The first stop signal (SIGINT, SIGTERM, SIGHUP) received so far, or 0.
    /// A toolkit that catches them closes the main window and ends its event
    /// loop as one arrives, also the loop of a message box shown meanwhile.
    virtual int StopSignal() const { return 0; }
};

/// The window program in `toolkit`: claims the one running copy for
/// `programFileName`, makes the main window, keeps its choices in the
/// toolkit's store, starts a run on `firstArgument` when it names an
/// existing folder or file, and runs the event loop; a run still going when
/// the loop ends is stopped by closing the window, and the window goes
/// before the claim is given up. Returns the exit status:
/// 128 + its number after a stop signal; 1 for a refused second copy (which
/// is told so) and for a window that cannot be made; after a run from the
/// command line, that run's (0 when it wrote the page, else 1); else the
/// event loop's.
int RunWindowSession(WindowToolkit& toolkit, const std::string& firstArgument,
                     const std::string& programFileName);
