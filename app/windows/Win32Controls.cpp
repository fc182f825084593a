/*
 * Makes a visible child control of zero size and hands it a font, so the caller has to place it
 * and keep the font alive.
 */
#include "app/windows/Win32Controls.h"

HWND MakeControl(HWND parent, const wchar_t* kind, const std::wstring& text, DWORD style, int id,
                 HFONT font) {
    HWND control = CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                   parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return control;
}
