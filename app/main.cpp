// zelkat: builds an HTML contents page for a folder, from its window or in batch mode.
#include "app/BatchMode.h"
#include "app/WindowProgram.h"

int main(int argc, char** argv) {
    if (IsBatchCommandLine(argc, argv)) return RunBatchMode(argc, argv);
    return RunWindowProgram(argc, argv);
}
