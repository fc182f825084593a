#pragma once

#include <string>

/// The window program's session (see window/WindowSession.h) in Qt, inside
/// an existing application object: its message box, its settings file, its
/// main window and event loop, and the stop signals, which close the window
/// (stopping a run as the stop command does) and end the program with
/// 128 + the signal number.
int RunWindowSession(const std::string& firstArgument, const std::string& programFileName);
