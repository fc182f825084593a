#pragma once

#include <string>

#include "base/Result.h"

/// The entry point of a program module: takes the program's arguments and
/// returns its exit status.
using ModuleMain = int (*)(int argc, char** argv);

/// Loads a part of the program that only some runs need: the module at
/// `pathFromProgram`, relative to the folder of the running program file
/// (so it is found in the build tree and wherever the program is installed),
/// and finds its function `entryName`. The module stays loaded until the
/// program ends. Fails with an error naming the module and the reason.
Status LoadProgramModule(const std::string& pathFromProgram, const char* entryName,
                         ModuleMain& entry);
