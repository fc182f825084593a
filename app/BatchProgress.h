#pragma once

#include <cstddef>
#include <cstdio>

/// The progress shown on a terminal during a batch run: a count of the
/// entries found while the folders are read, then a bar with the percentage
/// of entries written. Redraws only when the shown text changes. Does
/// nothing when disabled.
class BatchProgress {
  public:
    BatchProgress(std::FILE* out, bool enabled) : stream(out), shown(enabled) {}

    /// `entries` found so far by the scan.
    void Scanned(std::size_t entries);
    /// The page writer has started entry `done` of `total`.
    void Step(std::size_t done, std::size_t total);
    /// Erases the progress line, so that what follows starts on a clean line.
    void Clear();

  private:
    std::FILE* stream;
    bool shown;
    bool lineDrawn = false;
    int lastPercent = -1;
};
