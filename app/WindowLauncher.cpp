/*
 * Fetches the entry function from the window module and passes the arguments on unchanged; what it
 * returns becomes the exit status.
 */
#include "app/WindowLauncher.h"

#include <cstdio>

#include "platform/ProgramModule.h"
#include "run/ExitStatus.h"
#include "text/TerminalText.h"

int StartWindowProgram(int argc, char** argv) {
    ModuleMain windowMain = nullptr;
    const Status loaded = LoadProgramModule(ZELKAT_WINDOW_MODULE, "ZelkatWindowMain", windowMain);
    if (!loaded.Is(Success::Done)) {
        std::fprintf(stderr, "zelkat: the window is not available: %s\n",
                     TerminalText(loaded.error.text).c_str());
        return ExitStatus::kNoPage;
    }
    return windowMain(argc, argv);
}
