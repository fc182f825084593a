#pragma once

#include <windows.h>

/// The version window of the Windows build: product name, version, icon, a
/// sentence on the tool and the copyright notice, which links to the web
/// page (opened only for http and https addresses). Shown modally over the
/// main window.
class Win32VersionWindow {
  public:
    explicit Win32VersionWindow(HWND owner);
    ~Win32VersionWindow();
    Win32VersionWindow(const Win32VersionWindow&) = delete;
    Win32VersionWindow& operator=(const Win32VersionWindow&) = delete;

    /// Shows the window centred on its owner; returns when it is closed.
    void ShowModal();

  private:
    template <typename Owner>
    friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void BuildControls();
    void CentreOnOwner(int clientWidth, int clientHeight);

    HWND owner;
    HWND window = nullptr;
    HWND homepageLink = nullptr;
    HFONT windowFont = nullptr;
    HFONT productFont = nullptr;
    HFONT versionFont = nullptr;
    HFONT linkFont = nullptr;
    HICON icon = nullptr;
    bool open = false;
};
