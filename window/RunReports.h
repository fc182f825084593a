#pragma once

#include <string>

#include "run/ContentsRun.h"

/// What a window's run (WindowRun) reports to the one that started it, each
/// on the window's thread: status texts (progress, then the ending text),
/// then the folder of a written page, then the end.
class RunReports {
  public:
    virtual ~RunReports() = default;
    /// The status label is to show `text`.
    virtual void StatusArrived(const std::string& text) = 0;
    /// The run has written the contents page of `folder`.
    virtual void PageWritten(const std::string& folder) = 0;
    /// The run has ended as `result` says; nothing of it comes after.
    virtual void RunEnded(const Result<RunOutcome>& result) = 0;
};
