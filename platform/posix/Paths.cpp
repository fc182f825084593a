/*
 * Builds and splits paths as plain text with '/' as the separator, without looking at the disk.
 */
#include "platform/Paths.h"

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string ParentFolder(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    // A name without a slash comes back unchanged, and "/a" gives "/", since cutting at 0 would
    // leave an empty string.
    if (slash == std::string::npos) return path;
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string_view LastPathPart(std::string_view path) {
    const std::string_view::size_type slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool NamesIgnoreCase() { return false; }

bool IsNamePattern(std::string_view pattern) {
    return !pattern.empty() && pattern.find('/') == std::string_view::npos;
}
