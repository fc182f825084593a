#include "run/ContentsRun.h"

#include "contents/ContentsPageWriter.h"
#include "contents/PageEntries.h"
#include "scan/FolderScanner.h"

namespace {

// Does the page list anything? HTML files only leaves out every other file,
// and then the folders alone are no contents: a page of nothing but folder
// names would replace an earlier page for no use.
bool ListsSomething(const std::vector<ScanEntry>& entries, const ContentsSettings& settings) {
    for (const ScanEntry& entry : entries) {
        if (entry.isFolder) {
            if (!settings.htmlOnly) return true;
        } else if (!IsLeftOut(entry) && (!settings.htmlOnly || IsHtmlName(entry.name))) {
            return true;
        }
    }
    return false;
}

Result<RunOutcome> Run(const std::string& folder, const ContentsSettings& settings,
                       const std::atomic<bool>& stop, RunObserver& observer) {
    FolderScanner scanner;
    scanner.LeaveOut(LeftOutNames(settings.excludePatterns, settings.leaveOutHidden));
    scanner.SetOrder(settings.order);
    std::size_t found = 0;
    scanner.SetEntryObserver([&](const ScanEntry&) { observer.Scanned(++found); });
    const Result<ScanOutcome> scan = scanner.Scan(folder, stop);
    if (scan.Is(ScanOutcome::Stopped) || stop.load()) return {RunOutcome::Stopped, {}};

    const std::vector<ScanEntry>& entries = scanner.Entries();
    if (entries.empty()) {
        // Nothing to list: no page, and the reason says why.
        if (!scan.error.Empty()) return {RunOutcome::Failed, scan.error};
        return {RunOutcome::Failed, PlainError(FailureKind::FolderEmpty, folder,
                                               "folder " + folder + " is empty: no page written")};
    }
    if (!ListsSomething(entries, settings))
        return {RunOutcome::Failed, PlainError(FailureKind::FolderEmpty, folder,
                                               "folder " + folder +
                                                   (settings.htmlOnly ? " has no HTML file to list"
                                                                      : " has nothing to list") +
                                                   ": no page written")};

    std::size_t done = 0;
    observer.Progressed(done, entries.size());
    ContentsPageJob job;
    job.folderPath = folder;
    job.entries = &entries;
    job.settings = settings;
    job.stop = &stop;
    job.titleReading = TitleReadingFor(entries.size());
    job.stepProgress = [&] { observer.Progressed(++done, entries.size()); };
    const Result<PageOutcome> page = WriteContentsPage(job);
    switch (page.outcome) {
        case PageOutcome::Written:
            return {RunOutcome::PageWritten, {}};
        case PageOutcome::Stopped:
            return {RunOutcome::Stopped, {}};
        case PageOutcome::Failed:
            break;
    }
    return {RunOutcome::Failed, page.error};
}

}  // namespace

Result<RunOutcome> RunContents(const std::string& folder, const ContentsSettings& settings,
                               const std::atomic<bool>& stop, RunObserver& observer) {
    const Result<RunOutcome> result = Run(folder, settings, stop, observer);
    observer.Ended(result);
    return result;
}
