#pragma once

#include <string>

#include "base/Result.h"
#include "platform/RunFolder.h"

// The steps of ResolveRunFolder that are the system's (posix/ and windows/);
// used by platform/RunFolder.cpp alone.

/// What the non-empty `path` stands for, relative to `currentFolder`.
Result<RunTarget> ResolveGivenPath(const std::string& path, const std::string& currentFolder,
                                   std::string& folder);

/// Does `path` name its place whatever the current folder is?
bool StandsAlone(const std::string& path);

/// The current folder of the process; fails when it is gone.
Status FindCurrentFolder(std::string& folder);
