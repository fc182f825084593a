#pragma once

#include <atomic>
#include <string>

#include "contents/ContentsPageWriter.h"

class BatchProgress;

/// The folder that a command-line argument stands for: the folder itself, or
/// the folder that holds a file. A relative argument is taken from the
/// current folder. False with `error` (naming the argument) when it does not
/// exist or cannot be looked at.
bool ResolveBatchFolder(const std::string& target, std::string& folder, std::string& error);

/// How a batch run ended.
struct BatchRunReport {
    enum class Outcome { PageWritten, NoPage, Stopped };
    Outcome outcome = Outcome::NoPage;
    std::string pagePath;  ///< the page's path (also when none was written)
    std::string error;     ///< for NoPage: why, naming the file or folder at fault
};

/// One run without a window: scans `folder`, then writes its contents page
/// with `settings`. `stop` is polled throughout; a stopped scan writes nothing.
BatchRunReport RunBatchJob(const std::string& folder, const ContentsSettings& settings,
                           const std::atomic<bool>& stop, BatchProgress& progress);
