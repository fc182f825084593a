#pragma once

#include <string>

/// open(2) for a path of any length. Paths shorter than PATH_MAX are opened
/// directly; longer ones are walked a piece at a time with openat, so a tree
/// deeper than PATH_MAX bytes can still be listed and read. Returns the file
/// descriptor, or -1 with errno set. O_CLOEXEC is always added.
int OpenLongPath(const std::string& path, int flags, unsigned mode = 0);

/// The same for `path` relative to the open folder `base` (or AT_FDCWD).
int OpenLongPathAt(int base, const std::string& path, int flags, unsigned mode = 0);

/// fstatat-style stat for a path of any length (follows links). 0 or -1/errno.
int StatLongPath(const std::string& path, struct stat* st);
