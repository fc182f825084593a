#pragma once

/// True when the arguments ask for the batch mode (--batch), or for --help
/// or --version, none of which open a window.
bool IsBatchCommandLine(int argc, char** argv);

/// Runs the batch mode and returns the exit status: 0 page written, 1 no
/// page (or its path not printed), 2 bad arguments or missing folder, 128 +
/// the signal when stopped by one (130 by Ctrl-C).
int RunBatchMode(int argc, char** argv);
