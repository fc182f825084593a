#pragma once

/// Runs the windowed program from its module, which holds the windows and
/// the toolkit, loaded only now: the batch mode, --help and --version never
/// load them. Returns the window program's exit status, or 1 with the
/// reason on stderr when the module cannot be loaded.
int StartWindowProgram(int argc, char** argv);
