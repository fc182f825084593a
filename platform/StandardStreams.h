#pragma once

#include <cstdio>
#include <string>

#include "base/Result.h"

/// Makes a write to a pipe that nobody reads any more fail with an error,
/// instead of ending the program with SIGPIPE, so that a program whose
/// output is cut off can still finish its work, say so and end as it means
/// to. (Windows has no such signal: there the write fails in any case.)
void KeepRunningWhenAPipeCloses();

/// Writes out what is buffered for `stream`; fails, with an error naming
/// the stream as `name`, when any of what was written to it could not be.
Status FlushOutput(std::FILE* stream, const std::string& name);
