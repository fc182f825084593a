#pragma once

#include <windows.h>

#include <functional>

#include "window/FormTable.h"

/// The visible child control of `parent` for `row` of a form: of the row's
/// kind, with its text, check, tab stop, names for assistive technology and
/// place as designed, a default button if it is one; with the id `id` and
/// `font`. `style` adds what the window wants beyond the kind's own style.
HWND MakeControl(HWND parent, const FormTable::Row& row, int id, HFONT font, DWORD style = 0);

/// Shows `dialog` as the modal window of `owner` and handles messages until
/// `open` turns false: the owner is disabled meanwhile, Tab and the arrows
/// move through the dialog's controls, and `handledFirst`, when given, sees
/// each message first and returns true for one it handled. Destroys the
/// dialog at the end and gives the owner back its activation.
void RunModal(HWND owner, HWND& dialog, const bool& open,
              const std::function<bool(const MSG&)>& handledFirst = {});

/// What a dialog's own procedure does with WM_NEXTDLGCTL, which
/// IsDialogMessage sends for a mnemonic (and some systems for Tab), for a
/// plain window driven like a dialog: the focus goes to the control named
/// (`lParam` true) or to the next or previous tab stop, an edit's text
/// selected as Tab selects it.
void MoveDialogFocus(HWND window, WPARAM wParam, LPARAM lParam);

/// Shows the focus and the mnemonics' underlines in `window` from the start,
/// not only once a key has been pressed.
void ShowFocusFromTheStart(HWND window);

/// The window procedure of a window class whose windows each belong to an
/// object of `Owner`, handed to CreateWindowExW as the creation parameter:
/// the object's `window` is set on WM_NCCREATE, and from then on every
/// message goes to its `Handle`, but WM_NEXTDLGCTL, which MoveDialogFocus
/// carries out as a dialog would.
template <typename Owner>
LRESULT CALLBACK OwnedWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NEXTDLGCTL) {
        MoveDialogFocus(hwnd, wParam, lParam);
        return 0;
    }
    if (message == WM_NCCREATE) {
        auto* created = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
        static_cast<Owner*>(created->lpCreateParams)->window = hwnd;
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!owner) return DefWindowProcW(hwnd, message, wParam, lParam);
    return owner->Handle(message, wParam, lParam);
}

/// Registers the window class `name`, whose windows each belong to an object
/// of `Owner` (see OwnedWindowProcedure): the dialog colour, the arrow cursor
/// and the program's icon.
template <typename Owner>
void RegisterOwnedWindowClass(const wchar_t* name) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &OwnedWindowProcedure<Owner>;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}
