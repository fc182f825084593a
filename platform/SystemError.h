#pragma once

#include <string>

/// The system's reason for the error number `errorNumber`, as a text.
std::string SystemReason(int errorNumber);

/// "`what` `path`: reason", the error text of a failed system call on `path`.
std::string SystemError(const std::string& what, const std::string& path, int errorNumber);
