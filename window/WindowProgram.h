#pragma once

/// Runs the windowed program: the main window, an optional run on the first
/// argument, and the event loop. Returns the process exit status.
int RunWindowProgram(int argc, char** argv);
