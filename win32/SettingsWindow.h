#pragma once

#include <windows.h>

#include "contents/ContentsPageWriter.h"
#include "window/SettingsForm.h"

/// The settings window of the Windows build: the controls of SettingsForm,
/// showing the choices it was given, shown modally over the main window. OK
/// takes them when every typed pattern is one; Cancel leaves them.
class SettingsWindow : private SettingsForm::Controls {
  public:
    SettingsWindow(HWND owner, const ContentsSettings& choices);
    ~SettingsWindow() override;
    SettingsWindow(const SettingsWindow&) = delete;
    SettingsWindow& operator=(const SettingsWindow&) = delete;

    /// Shows the window; true when it was closed with OK.
    bool ShowModal();
    /// The choices as accepted (those given unless OK was pressed).
    const ContentsSettings& Choices() const { return choices; }

  private:
    bool IsChecked(SettingsForm::Control control) const override;
    std::string TypedText(SettingsForm::Control control) const override;
    template <typename Owner>
    friend LRESULT CALLBACK OwnedWindowProcedure(HWND, UINT, WPARAM, LPARAM);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void BuildControls();
    void TabStopOnCheckedItems();
    void Accept();
    /// `pixels` of the form as designed (at 96 dpi), at the monitor's scale.
    int Scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi), 96); }

    HWND owner;
    HWND window = nullptr;
    HWND controls[SettingsForm::kControlCount] = {};
    HFONT font = nullptr;
    UINT dpi = 96;  ///< of the monitor the main window is on
    ContentsSettings choices;
    bool open = false;
    bool accepted = false;
};
