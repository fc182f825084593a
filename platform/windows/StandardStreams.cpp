#include "platform/StandardStreams.h"

#include <stdlib.h>
#include <windows.h>

#include "platform/SystemError.h"

void KeepRunningWhenAPipeCloses() {}

Status FlushOutput(std::FILE* stream, const std::string& name) {
    if (std::fflush(stream) == 0 && !std::ferror(stream)) return Succeeded();
    // The C library keeps the system's own code of the write that failed
    // (ERROR_NO_DATA for a pipe whose reader has gone, for one).
    const int reason = _doserrno != 0 ? static_cast<int>(_doserrno) : ERROR_WRITE_FAULT;
    return Failure(SystemError(FailureKind::Other, "cannot write to", name, reason));
}
