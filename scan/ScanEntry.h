#pragma once

#include <cstdint>
#include <string>

/// One folder or file found below the scanned folder.
struct ScanEntry {
    std::uint32_t level = 0;    ///< 1 for the entries directly in the scanned folder
    bool isFolder = false;      ///< what the listing calls a folder (links followed)
    bool listedAsFile = false;  ///< the listing called it a regular file, not a link
    std::string name;           ///< the bare name, as the file system's bytes
};
