#include "platform/StandardStreams.h"

#include <signal.h>

#include <cerrno>

#include "platform/SystemError.h"

void KeepRunningWhenAPipeCloses() { signal(SIGPIPE, SIG_IGN); }

Status FlushOutput(std::FILE* stream, const std::string& name) {
    // A write that failed before (in the buffer's flushing by printf) left
    // its error in errno: nothing since has failed to replace it.
    if (std::fflush(stream) == 0 && !std::ferror(stream)) return Succeeded();
    return Failure(SystemError(FailureKind::Other, "cannot write to", name, errno));
}
