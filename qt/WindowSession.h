#pragma once

#include <string>

/// The windowed program inside an existing application object: claims the
/// single-instance lock for `programFileName` (a second copy is told so and
/// ends), opens the main window, starts a run on `firstArgument` when it names
/// an existing folder or file, and handles events until the window closes or
/// the command-line run ends. Returns the exit status: after a command-line
/// run 0 when the page was written and 1 otherwise; 1 for a refused second
/// copy; 128 + the signal number after SIGINT, SIGTERM or SIGHUP, which stop
/// a run as the stop command does; else 0.
int RunWindowSession(const std::string& firstArgument, const std::string& programFileName);
