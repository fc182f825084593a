// Placeholder until the main window lands: the window program is not built yet.
#include "app/WindowProgram.h"

#include <cstdio>

int RunWindowProgram(int, char**) {
    std::fprintf(stderr, "zelkat: the window is not built yet; use --batch\n");
    return 2;
}
