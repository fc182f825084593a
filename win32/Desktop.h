#pragma once

#include <windows.h>

#include <string>

/// What the Windows build asks of the desktop: message boxes, the folder
/// picker, opening a folder in Explorer and a web page in the browser. When
/// the environment variable ZELKAT_DESKTOP_LOG names a file (for tests that
/// run the whole program), each request is appended to it as a line
/// ("message TEXT", "open PATH") instead, and nothing is shown or launched.
namespace Desktop {

/// A modal message box captioned with the program's name, with an OK
/// button (UTF-8 text).
void ShowMessage(HWND owner, const std::string& text);

/// The shell's folder picker with `prompt`, opening at the folder chosen
/// last, else at the user's home folder; the chosen folder (UTF-8), or empty
/// after a cancel. Logged as "pick START-FOLDER" (and cancelled) under
/// ZELKAT_DESKTOP_LOG.
std::string AskForFolder(HWND owner, const std::string& prompt);

/// Opens `folder` in Explorer; false, opening nothing, when the shell's
/// program for folders is this program (a registry entry made by hand),
/// which would start a run on it again.
bool OpenFolder(HWND owner, const std::string& folder);

/// Opens `address` with the browser, but only an http or https address.
void OpenWebPage(HWND owner, const std::string& address);

}  // namespace Desktop
