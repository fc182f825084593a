#pragma once

#include <windows.h>

#include <string>

/// The Win32 side of a second start's hand-over (see window/SingleCopy.h):
/// WM_COPYDATA to the main window of the copy that holds the program's
/// mutex, which takes it only from a program of the same user.
namespace HandOverWindow {

/// Marks `window` as the one that takes the hand-overs for `programFileName`.
void MarkTaker(HWND window, const std::string& programFileName);
/// Takes the mark off again (before the window goes).
void UnmarkTaker(HWND window, const std::string& programFileName);

/// Gives `message` to the window marked for `programFileName`; true once it
/// has taken it. A copy that holds the mutex but has no window yet is waited
/// for a few seconds.
bool Send(const std::string& programFileName, const std::string& message);

/// The message of a WM_COPYDATA (`wParam`, `lParam`) when it is a hand-over
/// from a program of this user; false for anything else.
bool Received(WPARAM wParam, LPARAM lParam, std::string& message);

}  // namespace HandOverWindow
