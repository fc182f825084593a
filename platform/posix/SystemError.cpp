#include "platform/SystemError.h"

#include <cstring>

std::string SystemReason(int errorNumber) { return std::strerror(errorNumber); }

std::string SystemError(const std::string& what, const std::string& path, int errorNumber) {
    return what + " " + path + ": " + SystemReason(errorNumber);
}
