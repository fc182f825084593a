#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/Paths.h"
#include "platform/RunFolderSteps.h"
#include "platform/SystemError.h"
#include "platform/posix/LongPath.h"

namespace {

// Drops empty and "." parts; ".." stays, since a folder link makes its
// lexical removal wrong.
std::string Tidy(const std::string& absolute) {
    std::string tidy;
    std::string::size_type start = 0;
    while (start <= absolute.size()) {
        std::string::size_type slash = absolute.find('/', start);
        if (slash == std::string::npos) slash = absolute.size();
        const std::string part = absolute.substr(start, slash - start);
        if (!part.empty() && part != ".") tidy += "/" + part;
        start = slash + 1;
    }
    return tidy.empty() ? "/" : tidy;
}

}  // namespace

Result<RunTarget> ResolveGivenPath(const std::string& path, const std::string& currentFolder,
                                   std::string& folder) {
    const std::string absolute = path[0] == '/' ? path : currentFolder + "/" + path;
    folder = Tidy(absolute);
    struct stat status;
    // The untidied path is asked, so "file/" or "file/." is not taken for the file.
    if (StatLongPath(absolute, &status) != 0) {
        // Only a path that names nothing is missing; any other failure (an
        // I/O error, no permission) leaves open what it names.
        const int reason = errno;
        const bool missing =
            reason == ENOENT || reason == ENOTDIR || reason == ENAMETOOLONG || reason == ELOOP;
        return {missing ? RunTarget::Missing : RunTarget::Unreadable,
                SystemError(FailureKind::PathMissing, path, reason)};
    }
    if (S_ISDIR(status.st_mode)) return {RunTarget::Folder, {}};
    folder = ParentFolder(folder);
    return {RunTarget::File, {}};
}

bool StandsAlone(const std::string& path) { return !path.empty() && path[0] == '/'; }

Status FindCurrentFolder(std::string& folder) {
    std::vector<char> buffer(4096);
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return Failure(SystemError(FailureKind::PathMissing, ".", errno));
        buffer.resize(buffer.size() * 2);
    }
    folder = buffer.data();
    return Succeeded();
}
