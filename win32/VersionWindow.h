#pragma once

#include <windows.h>

#include "window/VersionForm.h"

/// The version window of the Windows build: product name, version, icon, a
/// sentence on the tool and the copyright notice, which links to the web
/// page (opened only for http and https addresses). Shown modally over the
/// main window.
class VersionWindow {
  public:
    explicit VersionWindow(HWND owner);
    ~VersionWindow();
    VersionWindow(const VersionWindow&) = delete;
    VersionWindow& operator=(const VersionWindow&) = delete;

    /// Shows the window centred on its owner; returns when it is closed.
    void ShowModal();

  private:
    template <typename Owner>
    friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    /// Makes the fonts and the icon for the monitor's scale (`dpi`).
    void MakeFonts();
    /// Makes the controls, laid out for the fonts and the monitor's scale;
    /// the size the window's inside needs.
    SIZE BuildControls();
    /// The font of `control`, for the monitor's scale.
    HFONT FontOf(VersionForm::Control control) const;
    void CentreOnOwner(SIZE client);
    /// Sets the window's size for an inside of `client`, at `x`, `y`.
    void PlaceAt(int x, int y, SIZE client);
    /// `pixels` of the form as designed (at 96 dpi, 100 %), at the monitor's scale.
    int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi), 96); }
    RECT Scaled(const RECT& designed) const {
        return RECT{Scaled(designed.left), Scaled(designed.top), Scaled(designed.right),
                    Scaled(designed.bottom)};
    }
    void DrawLink(const DRAWITEMSTRUCT& item);

    HWND owner;
    HWND window = nullptr;
    HWND homepageLink = nullptr;
    HFONT windowFont = nullptr;
    HFONT productFont = nullptr;
    HFONT versionFont = nullptr;
    HFONT linkFont = nullptr;
    HICON icon = nullptr;
    UINT dpi = 96;  ///< of the monitor the window is on
    bool open = false;
};
