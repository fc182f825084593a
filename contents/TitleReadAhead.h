#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Result.h"
#include "contents/PageTitleReader.h"
#include "scan/ScanEntry.h"

/// The number of reader threads a run starts with: one per core besides the
/// writer's, which reads too rather than wait.
unsigned DefaultTitleReaders();

/// The number of reader threads a run may grow to when its pages have to
/// come from the disk: enough to keep several reads in flight.
unsigned MostTitleReaders();

/// How the titles of a run's pages are read.
struct TitleReading {
    /// Threads that read titles ahead of the writer at the start; with none,
    /// the writer reads each page itself when it comes to it.
    unsigned readers = DefaultTitleReaders();
    /// Threads the readers may grow to, one at a time, while reads are slow
    /// (pages not in memory yet, so that the threads mostly wait for the
    /// disk). No more than `readers` when that is 0.
    unsigned mostReaders = MostTitleReaders();
    /// A page read that takes longer than this has waited for the disk.
    std::chrono::microseconds slowRead{1000};
    /// Where the pages are read from: the disk unless set (tests read pages
    /// held in memory). Must outlive the reading.
    const PageSource* pages = nullptr;
    /// Pages read ahead of the writer at most: a reader starts a page only
    /// while fewer than this many pages lie between it and the writer's.
    /// Bounds the titles held and the folders kept open. At least 1.
    std::size_t window = 256;
    /// The character set the titles are wanted in: the page's.
    PageCharset charset = PageCharset::ShiftJis;
    /// The scanned folder, held by the run (see PageFolder::Hold): every
    /// page is then found from it. Opened by the folder's path unless set.
    std::shared_ptr<const PageFolder> folder;
    /// For tests: called on the thread that reads a page, just before the
    /// page is opened, with the page's index in the entries.
    std::function<void(std::size_t entry)> beforeRead;
    /// For tests: called when a reader finds the window full, before it
    /// waits for the writer to take a title.
    std::function<void()> windowFull;
};

/// Below this many entries a run's titles are read by the writer alone: its
/// pages take less time to read than threads take to start and be scheduled.
inline constexpr std::size_t kEntriesForReaders = 1000;

/// How a run of `entries` entries reads its titles: as TitleReading does by
/// default, or, below kEntriesForReaders, without reader threads.
TitleReading TitleReadingFor(std::size_t entries);

/// Reads the titles of the pages among `entries` (those ShowsTitle picks) on
/// a few threads, in scan order, ahead of the writer, which takes them one
/// by one in the same order. The outcome for each page is what reading it
/// alone would give; only the time it is read differs. Each page is opened
/// by its name in its folder (see PageFolder).
class TitleReadAhead {
  public:
    /// Starts the readers. `folder` is the scanned folder; `entries` and
    /// `stop` must outlive the object. The readers poll `stop`.
    TitleReadAhead(const std::string& folder, const std::vector<ScanEntry>& entries,
                   const std::atomic<bool>& stop, TitleReading reading);
    /// Ends whatever is still being read and waits for every reader.
    ~TitleReadAhead();
    TitleReadAhead(const TitleReadAhead&) = delete;
    TitleReadAhead& operator=(const TitleReadAhead&) = delete;

    /// The title of entry `index`, which must be the page after the one
    /// taken last: waits until it has been read, or reads it here when no
    /// reader has begun it. Stopped as soon as a stop is requested.
    Result<TitleOutcome> Take(std::size_t index, std::string& title);

  private:
    class Shared;
    std::unique_ptr<Shared> shared;
};
