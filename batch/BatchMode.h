#pragma once

/// True unless the arguments ask for the window: none, or one folder alone.
/// The batch mode (--batch), --help, --version and arguments that are not
/// understood are answered on the console, without a window.
bool IsBatchCommandLine(int argc, char** argv);

/// Runs the batch mode and returns the exit status: 0 page written, 1 no
/// page (or its path not printed), 2 bad arguments (said on stderr, with a
/// pointer to --help) or missing folder, 128 + the signal when stopped by
/// one (130 by Ctrl-C).
int RunBatchMode(int argc, char** argv);
