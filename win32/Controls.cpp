#include "win32/Controls.h"

HWND MakeControl(HWND parent, const wchar_t* kind, const std::wstring& text, DWORD style, int id,
                 HFONT font) {
    HWND control = CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                   parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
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
