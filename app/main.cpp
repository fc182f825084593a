// zelkat: builds an HTML contents page for a folder, from its window or in batch mode.
// The batch mode, --help and --version run on the core alone; the window and
// its toolkit are a module loaded only for a window run.
#include "app/WindowLauncher.h"
#include "batch/BatchMode.h"

int main(int argc, char** argv) {
    if (IsBatchCommandLine(argc, argv)) return RunBatchMode(argc, argv);
    return StartWindowProgram(argc, argv);
}
