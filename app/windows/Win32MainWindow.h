#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <memory>
#include <string>

#include "app/windows/Win32RunWorker.h"
#include "window/WindowController.h"
#include "window/WindowView.h"

class Win32VersionWindow;

/// The main window of the Windows build, in plain Win32: the same texts,
/// controls, menu and shortcut as the Qt window, folders dropped on it, and
/// runs shown as they go. What it does with a drop, a menu command or the
/// argument is the window controller's; this class draws and carries out.
class Win32MainWindow : private WindowView {
  public:
    Win32MainWindow();
    ~Win32MainWindow() override;
    Win32MainWindow(const Win32MainWindow&) = delete;
    Win32MainWindow& operator=(const Win32MainWindow&) = delete;

    /// Makes and shows the window; false if the system refused.
    bool Create();
    HWND Handle() const { return window; }
    /// The accelerator table of the menu's shortcut (Ctrl+S), for the message loop.
    HACCEL Shortcuts() const { return shortcuts; }

    /// The first command-line argument (see WindowController::StartFromArgument).
    bool StartFromArgument(const std::string& argument) {
        return controller.StartFromArgument(argument);
    }
    bool ExitWhenDone() const { return controller.ExitWhenDone(); }
    bool LastRunSucceeded() const { return controller.LastRunSucceeded(); }
    /// The exit status a command-line run asked for, once it has ended.
    int RequestedExitStatus() const { return requestedExitStatus; }

  private:
    static LRESULT CALLBACK WindowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void BuildMenu();
    void BuildControls();
    void FitTextsToFont();
    void OnCommand(int id);
    void OnDrop(HDROP drop);
    void SetStatusText(const std::string& text);

    // What the controller asks of the window.
    ContentsSettings ReadSettings() const override;
    void ShowStatus(const std::string& text) override;
    void ShowRunning(bool running) override;
    void ShowMessage(const std::string& text) override;
    std::string AskForFolder(const std::string& prompt) override;
    void StartWorker(const std::string& folder, const ContentsSettings& settings) override;
    void StopWorkerAndWait() override;
    void OpenFolder(const std::string& folder) override;
    void ReportRunFinished(bool pageWritten) override;
    void EndProgram(int exitStatus) override;

    WindowController controller{*this};
    std::unique_ptr<Win32RunWorker> worker;
    std::unique_ptr<Win32VersionWindow> versionWindow;

    HWND window = nullptr;
    HMENU menu = nullptr;
    HACCEL shortcuts = nullptr;
    HWND statusLabel = nullptr;
    HWND htmlOnlyBox = nullptr;
    HWND layoutGroup = nullptr;
    HWND layoutItems[3] = {};
    HWND separatorEdit = nullptr;
    HWND toolTips = nullptr;
    HFONT font = nullptr;
    HFONT separatorFont = nullptr;
    HBRUSH separatorBrush = nullptr;

    int requestedExitStatus = 0;
};
