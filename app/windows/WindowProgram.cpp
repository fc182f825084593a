// The window of the Windows build is not there yet: without --batch the
// program says so and how to use the batch mode, and ends as for bad arguments.
#include "app/WindowProgram.h"

#include <cstdio>

#include "run/ExitStatus.h"

int RunWindowProgram(int, char**) {
    std::fputs(
        "zelkat: this Windows build has no window yet; use the batch mode:\n"
        "  zelkat --batch [--layout flat|indented|horizontal] [--all-files]\n"
        "                 [--separator TEXT] [--quiet] FOLDER_OR_FILE\n"
        "(zelkat --help says more)\n",
        stderr);
    return ExitStatus::kBadArguments;
}
