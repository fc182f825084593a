#include "win32/Controls.h"

#include <commctrl.h>

#include <string>

#include "platform/windows/WideText.h"
#include "win32/Accessibility.h"

using FormTable::ControlKind;

namespace {

// The window class of a control of `kind`.
const wchar_t* ClassOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::Icon:
            return L"STATIC";
        case ControlKind::LineEdit:
        case ControlKind::TextBox:
            return L"EDIT";
        default:
            return L"BUTTON";
    }
}

// The style of a control of `row`'s kind.
DWORD StyleOf(const FormTable::Row& row) {
    switch (row.kind) {
        case ControlKind::Label:
            // A text with a mnemonic shows it; any other is shown as it is.
            return FormTable::Mnemonic(row.text) ? SS_LEFT : SS_NOPREFIX;
        case ControlKind::Icon:
            return SS_ICON | SS_CENTERIMAGE;
        case ControlKind::CheckBox:
            return BS_AUTOCHECKBOX;
        case ControlKind::GroupBox:
            return BS_GROUPBOX;
        case ControlKind::RadioButton:
            // The first item, the tab stop, starts the group.
            return BS_AUTORADIOBUTTON | (row.tabStop ? WS_GROUP : 0);
        case ControlKind::LineEdit:
            return WS_BORDER | ES_AUTOHSCROLL;
        case ControlKind::TextBox:
            return WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
        case ControlKind::Button:
            return row.isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        case ControlKind::Link:
            return BS_OWNERDRAW;  // drawn by its window, as a link
    }
    return 0;
}

// `row`'s text, with Windows' line ends in a text box.
std::wstring TextOf(const FormTable::Row& row) {
    const std::wstring text = WideFromUtf8(row.text);
    if (row.kind != ControlKind::TextBox) return text;
    std::wstring lines;
    for (wchar_t c : text) {
        if (c == L'\n') lines += L'\r';
        lines += c;
    }
    return lines;
}

// A text box hands Tab, Shift+Tab and Escape on to the window, as a dialog's
// box does, and keeps Enter for a new line.
LRESULT CALLBACK TextBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR) {
    if (message == WM_GETDLGCODE) {
        LRESULT code = DefSubclassProc(box, message, wParam, lParam);
        code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTTAB);
        const MSG* pending = reinterpret_cast<const MSG*>(lParam);
        if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN)
            code |= DLGC_WANTMESSAGE;
        return code;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(box, TextBoxProcedure, 1);
    return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

void MoveDialogFocus(HWND window, WPARAM wParam, LPARAM lParam) {
    HWND next = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                               : GetNextDlgTabItem(window, GetFocus(), wParam != 0);
    if (!next) return;
    SetFocus(next);
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(next, EM_SETSEL, 0, -1);
}

void ShowFocusFromTheStart(HWND window) {
    SendMessageW(window, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL),
                 0);
}

HWND MakeControl(HWND parent, const FormTable::Row& row, int id, HFONT font, DWORD style) {
    const DWORD extended = row.kind == ControlKind::TextBox ? WS_EX_CLIENTEDGE : 0;
    style |= WS_CHILD | WS_VISIBLE | StyleOf(row) | (row.tabStop ? WS_TABSTOP : 0);
    HWND control = CreateWindowExW(extended, ClassOf(row.kind), TextOf(row).c_str(), style,
                                   row.place.x, row.place.y, row.place.width, row.place.height,
                                   parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (row.checked) SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0);
    if (row.kind == ControlKind::TextBox) SetWindowSubclass(control, TextBoxProcedure, 1, 0);
    // Without a name of its own, a control is called by its text without the mnemonic.
    const std::string name = *row.accessibleName             ? row.accessibleName
                             : FormTable::Mnemonic(row.text) ? FormTable::WithoutMnemonic(row.text)
                                                             : std::string();
    if (!name.empty() || *row.accessibleDescription)
        NameForAssistiveTechnology(control, WideFromUtf8(name),
                                   WideFromUtf8(row.accessibleDescription));
    return control;
}

void RunModal(HWND owner, HWND& dialog, const bool& open,
              const std::function<bool(const MSG&)>& handledFirst) {
    EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    MSG message;
    while (open && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (handledFirst && handledFirst(message)) continue;
        if (IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EnableWindow(owner, TRUE);
    if (dialog) DestroyWindow(dialog);
    dialog = nullptr;
    SetActiveWindow(owner);
}
