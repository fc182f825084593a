// The error of a failed system call, made the same way on every system from
// the system's reason for it (posix/ and windows/ say what the reason is).
#include "platform/SystemError.h"

Error SystemError(FailureKind kind, const std::string& what, const std::string& path,
                  int errorNumber) {
    Error error = SystemError(kind, path, errorNumber);
    error.text = what + " " + error.text;
    return error;
}

Error SystemError(FailureKind kind, const std::string& path, int errorNumber) {
    std::string reason = SystemReason(errorNumber);
    std::string text = path + ": " + reason;
    return Error{kind, path, SystemCauseOf(errorNumber), std::move(reason), std::move(text)};
}
