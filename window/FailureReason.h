#pragma once

#include <string>

#include "run/ContentsRun.h"

/// Why a run ended without a page, in Japanese (UTF-8): what failed, the
/// file or folder at fault and the system's reason in words of its own (its
/// own text where it has none), or that the user stopped the run. The
/// window shows it below the status text and writes it on the standard
/// error; the batch mode keeps the error's English text.
namespace FailureReason {

/// How the file or folder at fault is named.
enum class Naming {
    WholePath,  ///< as given, for the standard error and the full text
    NameOnly,   ///< its last name, for the window's short line
};

/// The reason of `result`; for a page written, empty unless it was written
/// without some folders or files that could not be read, which it says
/// (naming the first of them and how many more there were).
std::string Text(const Result<RunOutcome>& result, Naming naming);

}  // namespace FailureReason
