#include "platform/RunFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/Paths.h"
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

Result<RunTarget> ResolveRunFolder(const std::string& path, const std::string& currentFolder,
                                   std::string& folder) {
    if (path.empty()) {
        folder.clear();
        return {RunTarget::Missing,
                PlainError(FailureKind::PathMissing, path, "the folder name is empty")};
    }
    const std::string absolute = path[0] == '/' ? path : currentFolder + "/" + path;
    folder = Tidy(absolute);
    struct stat status;
    // The untidied path is asked, so "file/" or "file/." is not taken for the file.
    if (StatLongPath(absolute, &status) != 0)
        return {RunTarget::Missing, SystemError(FailureKind::PathMissing, path, errno)};
    if (S_ISDIR(status.st_mode)) return {RunTarget::Folder, {}};
    folder = ParentFolder(folder);
    return {RunTarget::File, {}};
}

Result<RunTarget> ResolveRunFolder(const std::string& path, std::string& folder) {
    std::vector<char> current(4096);
    if (!path.empty() && path[0] == '/') return ResolveRunFolder(path, std::string(), folder);
    while (!getcwd(current.data(), current.size())) {
        if (errno != ERANGE) {
            folder.clear();
            return {RunTarget::Missing,
                    SystemError(FailureKind::PathMissing, "cannot find the current folder for",
                                path, errno)};
        }
        current.resize(current.size() * 2);
    }
    return ResolveRunFolder(path, current.data(), folder);
}
