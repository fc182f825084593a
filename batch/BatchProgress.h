#pragma once

#include <cstddef>
#include <cstdio>

#include "run/ContentsRun.h"

/// The progress shown on a terminal during a batch run: a count of the
/// entries found while the folders are read, then a bar with the percentage
/// of entries written, erased when the run ends. Redraws only when the shown
/// text changes. Does nothing when disabled, but for naming what could not
/// be read.
class BatchProgress : public RunObserver {
  public:
    BatchProgress(std::FILE* out, bool enabled) : stream(out), shown(enabled) {}

    void Scanned(std::size_t entries) override;
    void Progressed(std::size_t done, std::size_t total) override;
    /// Names what could not be read on the stream, on a line of its own.
    void Omitted(const Error& omission) override;
    void Ended(const Result<RunOutcome>& result) override;

    /// Erases the progress line, so that what follows starts on a clean line.
    void Clear();
    /// How many omissions were named.
    std::size_t Told() const { return told; }

  private:
    std::FILE* stream;
    bool shown;
    bool lineDrawn = false;
    int lastPercent = -1;
    std::size_t told = 0;
};
