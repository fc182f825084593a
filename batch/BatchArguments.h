#pragma once

#include <string>
#include <vector>

#include "base/Result.h"
#include "contents/ContentsSettings.h"

/// What the command line of the batch mode asks for.
struct BatchArguments {
    enum class Request { Run, Help, Version };
    Request request = Request::Run;
    ContentsSettings settings;  ///< the window's defaults unless an option changes them
    bool quiet = false;         ///< no progress bar and no page path on stdout
    std::string target;         ///< the folder, or a file that stands for its folder
};

/// True when `args` (the arguments after the program name) hold --batch,
/// --help or --version before a "--".
bool AsksForBatchMode(const std::vector<std::string>& args);

/// Parses the arguments after the program name into `parsed`. Fails, with
/// an error of one line and no program name, when they are not understood.
Status ParseBatchArguments(const std::vector<std::string>& args, BatchArguments& parsed);
