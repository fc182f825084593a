#pragma once

#include <string>

#include "base/Result.h"

/// What a path given on the command line or dropped on the window stands for.
enum class RunTarget {
    Folder,   ///< an existing folder: the run is on it
    File,     ///< an existing non-folder: the run is on the folder that holds it
    Missing,  ///< nothing can be found there (or the path is empty)
    /// The path could not be looked up (an I/O error, no permission): it
    /// may stand for a folder, but the system cannot say.
    Unreadable,
};

/// Turns `path` into the folder a run is on: a relative path is taken
/// relative to `currentFolder`, "." parts, doubled and trailing slashes go,
/// and a file stands for the folder that holds it (a file directly in "/"
/// for "/"). `folder` is set for Folder and File; for Missing and Unreadable
/// it holds the absolute form of `path`, and the error names `path` and the
/// reason.
/// Names are kept as the file system's bytes.
Result<RunTarget> ResolveRunFolder(const std::string& path, const std::string& currentFolder,
                                   std::string& folder);

/// The same, relative to the current folder of the process. A relative
/// `path` is Missing when that folder is gone, with an error that says so.
Result<RunTarget> ResolveRunFolder(const std::string& path, std::string& folder);
