// What resolving a run's path does the same way on every system: an empty
// path, and the current folder a relative one starts from. What a path
// stands for is the system's, in posix/ and windows/.
#include "platform/RunFolder.h"

#include "platform/RunFolderSteps.h"

Result<RunTarget> ResolveRunFolder(const std::string& path, const std::string& currentFolder,
                                   std::string& folder) {
    if (path.empty()) {
        folder.clear();
        return {RunTarget::Missing,
                PlainError(FailureKind::PathMissing, path, "the folder name is empty")};
    }
    return ResolveGivenPath(path, currentFolder, folder);
}

Result<RunTarget> ResolveRunFolder(const std::string& path, std::string& folder) {
    std::string current;
    if (path.empty() || StandsAlone(path)) return ResolveRunFolder(path, current, folder);
    const Status found = FindCurrentFolder(current);
    if (!found.Is(Success::Done)) {
        folder.clear();
        Error error = found.error;
        error.kind = FailureKind::PathMissing;
        error.path = path;
        error.text = "cannot find the current folder for " + path + ": " + error.reason;
        return {RunTarget::Missing, std::move(error)};
    }
    return ResolveRunFolder(path, current, folder);
}
