// The entry point of the window module (zelkat-window.so), which `zelkat`
// loads for a window run: the windows and the toolkit live only here.
#include "window/WindowProgram.h"

extern "C" __attribute__((visibility("default"))) int ZelkatWindowMain(int argc, char** argv) {
    return RunWindowProgram(argc, argv);
}
