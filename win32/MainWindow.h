#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>
#include <string>

#include "window/WindowController.h"
#include "window/WindowForm.h"
#include "window/WindowView.h"

class VersionWindow;

/// The main window of the Windows build in plain Win32: the form of
/// WindowForm made of Win32 controls, and what the window controller asks
/// of it. What it does with a drop, a menu command or the argument is the
/// controller's; this class draws and carries out.
class MainWindow : private WindowView {
  public:
    MainWindow();
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    /// Makes and shows the window; false if the system refused.
    bool Create();
    HWND Handle() const { return window; }
    /// The accelerator table of the menu's shortcuts, for the message loop.
    HACCEL Shortcuts() const { return shortcuts; }

    /// What the window does, for the program's session.
    WindowController& Controller() { return controller; }
    /// See WindowController.
    bool StartFromArgument(const std::string& argument) {
        return controller.StartFromArgument(argument);
    }
    /// Where the settings window's choices are kept between runs (see
    /// WindowController::KeepChoicesIn).
    void KeepChoicesIn(SettingsStore& store) { controller.KeepChoicesIn(store); }
    int ProgramExitStatus(int eventLoopStatus) const {
        return controller.ProgramExitStatus(eventLoopStatus);
    }

    /// For tests: `watcher` hears the scan and progress of every later run,
    /// on the run's thread, before the window does.
    void WatchRunsWith(RunObserver* watcher) { controller.WatchRunsWith(watcher); }
    /// Any thread: `call` is carried out on the window's thread (see WindowView::Post).
    bool PostToWindow(std::function<void()> call) { return Post(std::move(call)); }
    /// The menu command `command`, as the menu gives it.
    void CarryOut(WindowForm::Command command) { controller.CarryOut(command); }
    /// Takes, while the window lives, what later starts for `programFileName`
    /// hand over (see HandOverWindow): each message reaches `arrived`, whose
    /// answer goes back to the sender.
    void TakeHandOvers(const std::string& programFileName,
                       std::function<bool(const std::string& message)> arrived);
    /// Brings the window to the front, restored when minimised.
    void Raise();

  private:
    static constexpr int kFirstCommandId = 101;
    static constexpr int kFirstControlId = 201;

    template <typename Owner>
    friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    static int CommandId(WindowForm::Command command);
    void BuildMenu();
    void BuildControls();
    /// Makes the fonts for the monitor's scale (`dpi`) and gives them to the controls.
    void MakeFonts();
    /// Lays the form out for its fonts and the monitor's scale.
    void FitTextsToFont();
    /// `pixels` of the form as designed (at 96 dpi, 100 %), at the monitor's scale.
    int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi), 96); }
    WindowForm::Rect Scaled(const WindowForm::Rect& designed) const {
        return {Scaled(designed.x), Scaled(designed.y), Scaled(designed.width),
                Scaled(designed.height)};
    }
    void KeepOnScreen();
    void OnDrop(HDROP drop);
    HWND ControlHandle(WindowForm::Control control) const {
        return controls[static_cast<int>(control)];
    }

    // What the controller asks of the window.
    bool IsChecked(WindowForm::Control control) const override;
    std::string TypedText(WindowForm::Control control) const override;
    void ShowStatus(const std::string& text) override;
    void ShowReason(const std::string& brief, const std::string& whole) override;
    void EnableCommand(WindowForm::Command command, bool enabled) override;
    void EnableControl(WindowForm::Control control, bool enabled) override;
    void ShowMessage(const std::string& text) override;
    std::string AskForFolder(const std::string& prompt) override;
    bool AskForSettings(ContentsSettings& choices) override;
    bool OpenFolder(const std::string& folder) override;
    void ShowVersionWindow() override;
    void Close() override;
    void ReportRunFinished(const Result<RunOutcome>& result) override;
    void EndProgram(int exitStatus) override;
    bool Post(std::function<void()> call) override;
    void StartPause(std::chrono::milliseconds pause) override;
    void StopPause() override;
    void HandleEventsUntil(const std::function<bool()>& done) override;

    WindowController controller{*this};
    std::unique_ptr<VersionWindow> versionWindow;

    HWND window = nullptr;
    HWND postTarget = nullptr;  ///< the window, for any thread; set once it is made
    HMENU menu = nullptr;
    HACCEL shortcuts = nullptr;
    HWND controls[WindowForm::kControlCount] = {};
    std::wstring toolTipTexts[WindowForm::kControlCount];
    std::wstring reasonToolTip;  ///< the whole reason, while it shows
    HWND toolTips = nullptr;
    HFONT font = nullptr;
    HFONT separatorFont = nullptr;
    UINT dpi = 96;  ///< of the monitor the window is on
    HBRUSH separatorBrush = nullptr;

    ULONGLONG nameChangedAt = 0;  ///< when the status label's name last changed; 0 for never
    int requestedExitStatus = 0;
    std::string handOverName;  ///< the program file name whose hand-overs the window takes
    std::function<bool(const std::string& message)> handOvers;
};
