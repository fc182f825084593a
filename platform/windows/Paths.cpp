#include "platform/Paths.h"

#include "platform/windows/LongPath.h"

namespace {

// Position of the last separator of `path`, or npos.
std::string_view::size_type LastSeparator(std::string_view path) {
    return path.find_last_of("\\/");
}

}  // namespace

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path = folder;
    if (path.empty() || !IsSeparator(path.back())) path += '\\';
    path += name;
    return path;
}

std::string ParentFolder(const std::string& path) {
    const std::string::size_type separator = LastSeparator(path);
    if (separator == std::string::npos) return path;
    // A root keeps its separator: "C:\name" is in "C:\", "\name" in "\".
    if (separator == 0 || (separator == 2 && path[1] == ':')) return path.substr(0, separator + 1);
    // The root of a "\\?\C:\" path keeps it too.
    if (separator >= 2 && path[separator - 1] == ':' && separator == path.find('\\', 4) &&
        path.compare(0, 4, "\\\\?\\") == 0)
        return path.substr(0, separator + 1);
    return path.substr(0, separator);
}

std::string_view LastPathPart(std::string_view path) {
    const std::string_view::size_type separator = LastSeparator(path);
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

bool NamesIgnoreCase() { return true; }

bool IsNamePattern(std::string_view pattern) {
    return !pattern.empty() && pattern.find_first_of("\\/") == std::string_view::npos;
}
