// Placeholder until the batch mode lands.
#include "app/BatchMode.h"

#include <cstdio>
#include <cstring>

bool IsBatchCommandLine(int argc, char** argv) {
    return argc > 1 && std::strcmp(argv[1], "--batch") == 0;
}

int RunBatchMode(int, char**) {
    std::fprintf(stderr, "zelkat: the batch mode is not built yet\n");
    return 2;
}
