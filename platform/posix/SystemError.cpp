/*
 * Turns errno values into the system's text and into a few broad causes; ENOENT and ENOTDIR both
 * become NotFound, and a value without a case of its own becomes Other.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

std::string SystemReason(int errorNumber) { return std::strerror(errorNumber); }

SystemCause SystemCauseOf(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR:
            return SystemCause::NotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return SystemCause::NoPermission;
        case EBUSY:
        case ETXTBSY:
            return SystemCause::InUse;
        case ENOSPC:
        case EDQUOT:
            return SystemCause::DiskFull;
        default:
            return SystemCause::Other;
    }
}
