/*
 * Shows a modal dialog that edits its own copy of the settings it is given. The constructor
 * settles scale and font, and ShowModal then makes the window and its controls and runs until
 * `open` turns false. OK goes through Accept, which reads the controls back into `choices` and
 * sets `accepted`; Cancel and closing just clear `open`. The caller fetches Choices() after
 * ShowModal has returned true, so a dismissed dialog changes nothing.
 */
#include "win32/SettingsWindow.h"

#include <string>

#include "platform/windows/WideText.h"
#include "win32/Accessibility.h"
#include "win32/Controls.h"
#include "win32/Fonts.h"

using FormTable::ControlKind;
using SettingsForm::Control;

namespace {

constexpr wchar_t kClassName[] = L"ZelkatSettingsWindow";
constexpr int kFirstId = 400;  // control i has the id kFirstId + i; OK and Cancel their own

// Handle knows OK and Cancel by the system's ids, which are far below kFirstId and so can't meet
// another control's.
int IdOf(Control control) {
    if (control == Control::OkButton) return IDOK;
    if (control == Control::CancelButton) return IDCANCEL;
    return kFirstId + static_cast<int>(control);
}

}  // namespace

SettingsWindow::SettingsWindow(HWND ownerWindow, const ContentsSettings& given)
    : owner(ownerWindow), choices(given) {
    RegisterOwnedWindowClass<SettingsWindow>(kClassName);
    // At the scale of the monitor the main window is on, as the main window.
    dpi = owner ? GetDpiForWindow(owner) : GetDpiForSystem();
    // GetDpiForWindow gives 0 for an invalid window; 96 stands for a scale of 100 %.
    if (dpi == 0) dpi = 96;
    font = MakeJapaneseFont({L"ＭＳ Ｐゴシック", L"MS PGothic", L"MS UI Gothic"},
                            Scaled(SettingsForm::kFontPixels));
}

SettingsWindow::~SettingsWindow() {
    // The window goes before the font, which its controls were made with and don't own.
    if (window) DestroyWindow(window);
    if (font) DeleteObject(font);
}

bool SettingsWindow::ShowModal() {
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT frame = {0, 0, Scaled(SettingsForm::kClientWidth), Scaled(SettingsForm::kClientHeight)};
    // The form's size is that of the client area. The frame is added around it, which makes `left`
    // and `top` negative, so the width and height below are differences.
    AdjustWindowRectExForDpi(&frame, style, FALSE, WS_EX_DLGMODALFRAME, dpi);
    // Centred over the owner, or over the primary screen while no owner shows: an owner from 100
    // to 900 and a width of 300 give x = (100 + 900 - 300) / 2 = 350, with 250 left on either
    // side.
    RECT over = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &over);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    window = CreateWindowExW(
        WS_EX_DLGMODALFRAME, kClassName, WideFromUtf8(SettingsForm::kTitle).c_str(), style,
        (over.left + over.right - width) / 2, (over.top + over.bottom - height) / 2, width, height,
        owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!window) return false;
    BuildControls();
    ShowFocusFromTheStart(window);
    open = true;
    RunModal(owner, window, open);
    return accepted;
}

void SettingsWindow::BuildControls() {
    // The tab stops are made in tab order, so that Tab and the dialog keys
    // go through them in that order; the rest after them.
    std::vector<Control> order = SettingsForm::TabOrder();
    for (int index = 0; index < SettingsForm::kControlCount; ++index) {
        const Control control = static_cast<Control>(index);
        bool listed = false;
        for (Control stop : order) listed = listed || stop == control;
        if (!listed && SettingsForm::SpecOf(control).kind == ControlKind::RadioButton) {
            // A group's other items follow its first.
            for (auto at = order.begin(); at != order.end(); ++at) {
                if (SettingsForm::SpecOf(*at).group == SettingsForm::SpecOf(control).group) {
                    // The insertion invalidates `at`, so the loop has to be left at once.
                    order.insert(at + 1, control);
                    listed = true;
                    break;
                }
            }
        }
        // Whatever is no tab stop and found no group in the list, such as a label, goes to the
        // end.
        if (!listed) order.push_back(control);
    }
    const std::string patterns = SettingsForm::PatternsText(choices);
    for (Control control : order) {
        // The buttons each start a group, which ends the last items'.
        const FormTable::Row& row = SettingsForm::SpecOf(control);
        const bool button = row.kind == ControlKind::Button;
        HWND made = MakeControl(window, SettingsForm::RowShowing(control, choices, patterns),
                                IdOf(control), font, button ? WS_GROUP : 0);
        MoveWindow(made, Scaled(row.place.x), Scaled(row.place.y), Scaled(row.place.width),
                   Scaled(row.place.height), FALSE);
        // Stored by the control's own number, not its place in `order`, so that lookups don't
        // depend on the tab order.
        controls[static_cast<int>(control)] = made;
    }
    // The patterns' box is called by its label.
    NameForAssistiveTechnology(
        controls[static_cast<int>(Control::ExcludeEdit)],
        WideFromUtf8(FormTable::WithoutMnemonic(SettingsForm::SpecOf(Control::ExcludeLabel).text)),
        L"");
    // Needs every handle stored and the items' checks set, so it comes after the loop.
    TabStopOnCheckedItems();
    SetFocus(controls[static_cast<int>(Control::ExcludeEdit)]);
}

void SettingsWindow::TabStopOnCheckedItems() {
    // Tab goes to a group's checked item, as in a dialog of the system.
    for (int index = 0; index < SettingsForm::kControlCount; ++index) {
        if (SettingsForm::SpecOf(static_cast<Control>(index)).kind != ControlKind::RadioButton)
            continue;
        HWND item = controls[index];
        // The bit is cleared first and given back to a checked item alone: when the check moves
        // from one item to another, the first loses its tab stop and the second gains it.
        LONG_PTR style = GetWindowLongPtrW(item, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_TABSTOP);
        if (IsChecked(static_cast<Control>(index))) style |= WS_TABSTOP;
        SetWindowLongPtrW(item, GWL_STYLE, style);
    }
}

bool SettingsWindow::IsChecked(Control control) const {
    return SendMessageW(controls[static_cast<int>(control)], BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string SettingsWindow::TypedText(Control control) const {
    HWND edit = controls[static_cast<int>(control)];
    // One more than the length, for the terminating null that GetWindowTextW writes but doesn't
    // count: "abc" takes 4 and is cut back to 3, and an empty box ends as an empty string.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    std::string lines;
    for (char c : Utf8FromWide(text)) {
        // An edit control breaks lines with "\r\n": "a\r\nb" becomes "a\nb". Dropping single bytes
        // can't split a character, as UTF-8 uses no byte below 0x80 inside a longer one.
        if (c != '\r') lines += c;
    }
    return lines;
}

void SettingsWindow::Accept() {
    // Read into a copy, so that a refused pattern leaves `choices` as it was.
    ContentsSettings read = choices;
    std::string message;
    if (!SettingsForm::ReadChoices(*this, read, message)) {
        // The window stays open for the pattern to be mended.
        MessageBoxW(window, WideFromUtf8(message).c_str(), L"Zelkat", MB_OK | MB_ICONWARNING);
        return;
    }
    choices = read;
    accepted = true;
    open = false;
}

LRESULT SettingsWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                Accept();
                return 0;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                open = false;
                return 0;
            }
            // A click may have moved a group's check, so the tab stops are set anew; an edit box's
            // notifications carry other codes.
            if (HIWORD(wParam) == BN_CLICKED) TabStopOnCheckedItems();
            break;
        case WM_CLOSE:
            // Answered here because DefWindowProcW would destroy the window, which is the
            // destructor's task.
            open = false;
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
