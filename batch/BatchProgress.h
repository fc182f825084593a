#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "run/ContentsRun.h"

/// The progress shown on a terminal during a batch run: a count of the
/// entries found while the folders are read, then a bar with the percentage
/// of entries written, erased when the run ends. Each text is as wide as the
/// terminal is at the time it is drawn, less one column, so that no line
/// wraps (a carriage return cannot go back over a wrapped line). Redraws only
/// when the shown text changes. Draws nothing when there is no terminal,
/// but names what could not be read.
class BatchProgress : public RunObserver {
  public:
    enum class Drawing {
        None,       ///< nothing is shown
        PlainText,  ///< a terminal without escape sequences: spaces erase
        Escapes     ///< "erase to the end of the line" erases
    };

    BatchProgress(std::FILE* out, Drawing how) : stream(out), drawing(how) {}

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
    // Replaces the line on the terminal with `text`, cut to the width.
    void Draw(std::string text);
    // The columns a text may take now.
    std::size_t UsableColumns() const;

    std::FILE* stream;
    Drawing drawing;
    std::size_t drawnLength = 0;  ///< the columns the line on screen takes
    bool lineDrawn = false;
    int lastPercent = -1;
    std::size_t told = 0;
};
