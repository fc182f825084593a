#pragma once

#include <string>

#include "base/Result.h"

/// The system's reason for the error number `errorNumber` (errno, or on
/// Windows GetLastError()), as a text.
std::string SystemReason(int errorNumber);

/// Which of the common causes the error number `errorNumber` stands for.
SystemCause SystemCauseOf(int errorNumber);

/// The failure of a system call on `path`, of kind `kind`, with the text
/// "`what` `path`: reason".
Error SystemError(FailureKind kind, const std::string& what, const std::string& path,
                  int errorNumber);

/// The same with the text "`path`: reason", for a page that cannot be read.
Error SystemError(FailureKind kind, const std::string& path, int errorNumber);
