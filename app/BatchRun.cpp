/*
 * Runs a scan and then the page writer in the calling thread, and reduces both to one
 * BatchRunReport. The stop flag is read between and during the steps, and the progress line is
 * erased after each step so that later messages start on a clean line. The report starts as
 * NoPage, so a path that sets only the error text reports a failure.
 */
#include "app/BatchRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/BatchProgress.h"
#include "platform/LongPath.h"
#include "platform/RunFolder.h"
#include "scan/clFindInFolders.h"

namespace {

// An empty result can mean an empty folder or an unreadable one; opening the folder again tells
// them apart, with errno giving the reason.
std::string WhyNothingWasFound(const std::string& folder) {
    const int fd = OpenLongPath(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return "cannot list folder " + folder + ": " + std::strerror(errno);
    close(fd);
    return "folder " + folder + " is empty: no page written";
}

}  // namespace

bool ResolveBatchFolder(const std::string& target, std::string& folder, std::string& error) {
    if (target.empty()) {
        error = "the folder name is empty";
        return false;
    }
    // The reason is read from errno, so no other call may come between the lookup and the message.
    if (ResolveRunFolder(target, CurrentFolder(), folder) == RunTarget::Missing) {
        error = target + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

BatchRunReport RunBatchJob(const std::string& folder, const ContentsSettings& settings,
                           const std::atomic<bool>& stop, BatchProgress& progress) {
    BatchRunReport report;
    clFindInFolders finder;
    finder.Reset();
    finder.SetCurrentLevel(1);
    // The stop request reaches the scan through its own flag, checked before
    // every entry it records.
    std::size_t found = 0;
    finder.SetEntryObserver([&](const clCompositionFolder&) {
        if (stop.load()) finder.stopRequested = true;
        progress.Scanned(++found);
    });
    // Covers a stop requested before the scan, which the observer would notice only at the first
    // entry.
    if (stop.load()) finder.stopRequested = true;
    const bool scanned = finder.Search(folder);
    progress.Clear();
    // The flag is read again because a stop may arrive after the last entry was observed, when the
    // scan can still end normally.
    if (!scanned || stop.load()) {
        report.outcome = BatchRunReport::Outcome::Stopped;
        return report;
    }
    // Refers to the finder's own list, and the job keeps a pointer to it, so the finder must stay
    // alive and unchanged until the page is written.
    const std::vector<clCompositionFolder>& entries = finder.Entries();
    if (entries.empty()) {
        report.error = WhyNothingWasFound(folder);
        return report;
    }

    std::size_t done = 0;
    ContentsPageJob job;
    job.folderPath = folder;
    job.entries = &entries;
    job.settings = settings;
    job.stop = &stop;
    // Incremented before the call, so the first step reports 1 of the total.
    job.stepProgress = [&] { progress.Step(++done, entries.size()); };
    ContentsPageOutcome outcome;
    const bool written = WriteContentsPage(job, outcome) == 1;
    progress.Clear();
    // Filled in for every outcome of the writer, so a path here does not mean that a page was
    // written.
    report.pagePath = outcome.outputPath;
    if (written) {
        report.outcome = BatchRunReport::Outcome::PageWritten;
    } else if (outcome.stopped) {
        report.outcome = BatchRunReport::Outcome::Stopped;
    } else {
        report.error = outcome.error;
    }
    return report;
}
