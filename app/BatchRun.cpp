#include "app/BatchRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "app/BatchProgress.h"
#include "platform/LongPath.h"
#include "scan/clFindInFolders.h"

namespace {

std::string CurrentFolder() {
    // glibc allocates a buffer of the size needed.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return std::string();
    std::string folder = cwd;
    std::free(cwd);
    return folder;
}

// Drops empty and "." pieces (doubled or trailing slashes, "/./"); ".." is
// kept, as a folder link may make it lead elsewhere than the text suggests.
std::string TidyPath(const std::string& path) {
    const bool absolute = !path.empty() && path[0] == '/';
    std::string tidy = absolute ? "/" : "";
    std::string::size_type start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string piece = path.substr(start, end - start);
        if (!piece.empty() && piece != ".") {
            if (!tidy.empty() && tidy.back() != '/') tidy += '/';
            tidy += piece;
        }
        start = end + 1;
    }
    if (tidy.empty()) tidy = ".";
    return tidy;
}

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
    std::string path = target;
    if (path[0] != '/') {
        const std::string cwd = CurrentFolder();
        if (!cwd.empty()) path = cwd + "/" + path;
    }
    struct stat info;
    if (StatLongPath(path, &info) != 0) {
        error = target + ": " + std::strerror(errno);
        return false;
    }
    path = TidyPath(path);
    if (S_ISDIR(info.st_mode)) {
        folder = path;
        return true;
    }
    // Anything else stands for the folder that holds it.
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
    } else if (slash == 0) {
        folder = "/";
    } else {
        folder = path.substr(0, slash);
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
    if (stop.load()) finder.stopRequested = true;
    const bool scanned = finder.Search(folder);
    progress.Clear();
    if (!scanned || stop.load()) {
        report.outcome = BatchRunReport::Outcome::Stopped;
        return report;
    }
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
    job.stepProgress = [&] { progress.Step(++done, entries.size()); };
    ContentsPageOutcome outcome;
    const bool written = WriteContentsPage(job, outcome) == 1;
    progress.Clear();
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
