#include "run/ContentsRun.h"

#include <memory>
#include <string>
#include <vector>

#include "contents/ContentsPageWriter.h"
#include "contents/PageEntries.h"
#include "platform/DirectoryEnumeration.h"
#include "platform/PageFile.h"
#include "scan/FolderScanner.h"

namespace {

// The first of `omissions`, standing for them all; empty when there are none.
Error FirstOf(const std::vector<Error>& omissions) {
    if (omissions.empty()) return {};
    Error first = omissions.front();
    first.count = omissions.size();
    return first;
}

// Does the page list anything? HTML files only leaves out every other file,
// and then the folders alone are no contents: a page of nothing but folder
// names would replace an earlier page for no use.
bool ListsSomething(const std::vector<ScanEntry>& entries, const ContentsSettings& settings) {
    for (const ScanEntry& entry : entries) {
        if (entry.unreadable) return true;  // marked in the page as unreadable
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
    // The folder is opened once: everything below is found from it, so that
    // renaming the folder or putting another in its place mid-run changes
    // nothing of the run.
    auto held = std::make_shared<PageFolder>(folder);
    const Status opened = held->Hold();
    if (!opened.Is(Success::Done)) return {RunOutcome::Failed, opened.error};
    const DiskFolders disk(*held);
    FolderScanner scanner;
    scanner.SetFolderSource(disk);
    scanner.LeaveOut(LeftOutNames(settings.excludePatterns, settings.leaveOutHidden));
    scanner.SetOrder(settings.order);
    scanner.SetEntryLimit(settings.entryLimit);
    scanner.FollowLinksOwnedAlike(!settings.followAllLinks && RunnerOutranksOwnerOf(folder));
    std::size_t found = 0;
    scanner.SetEntryObserver([&](const ScanEntry&) { observer.Scanned(++found); });
    const Result<ScanOutcome> scan = scanner.Scan(folder, stop);
    if (scan.Is(ScanOutcome::Stopped) || stop.load()) return {RunOutcome::Stopped, {}};
    if (scan.Is(ScanOutcome::TooLarge)) {
        return {RunOutcome::Failed,
                PlainError(FailureKind::TooManyEntries, folder,
                           "folder " + folder + " holds more than " +
                               std::to_string(settings.entryLimit) +
                               " entries: no page written (--max-entries sets the limit)")};
    }
    std::vector<Error> omissions = scanner.Omissions();
    if (settings.strict && !omissions.empty()) {
        for (const Error& omission : omissions) observer.Omitted(omission);
        return {RunOutcome::Failed, FirstOf(omissions)};
    }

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
    job.folder = held;
    job.entries = &entries;
    job.settings = settings;
    job.stop = &stop;
    job.titleReading = TitleReadingFor(entries.size());
    job.stepProgress = [&] { observer.Progressed(++done, entries.size()); };
    std::vector<Error> unreadPages;
    if (!settings.strict) job.unreadPages = &unreadPages;
    const Result<PageOutcome> page = WriteContentsPage(job);
    switch (page.outcome) {
        case PageOutcome::Written:
            omissions.insert(omissions.end(), unreadPages.begin(), unreadPages.end());
            for (const Error& omission : omissions) observer.Omitted(omission);
            return {RunOutcome::PageWritten, FirstOf(omissions)};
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
