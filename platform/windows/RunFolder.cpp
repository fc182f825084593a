#include <windows.h>

#include <vector>

#include "platform/Paths.h"
#include "platform/RunFolderSteps.h"
#include "platform/SystemError.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"

namespace {

bool IsDrive(const std::string& path) {
    return path.size() == 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

// "\", "C:\" or "\\?\C:\": a root, whose separator stays.
bool IsRoot(const std::string& path) {
    const std::string local = path.compare(0, 4, "\\\\?\\") == 0 ? path.substr(4) : path;
    return local == "\\" || (local.size() == 3 && IsDrive(local.substr(0, 2)) && local[2] == '\\');
}

// The absolute form of `path` as a Windows user means it: relative to
// `currentFolder`, "." and ".." parts resolved by name, "/" read as "\"
// (what the system itself does with such a path, trailing dots and spaces
// of the last name dropped included). A "\\?\" path is taken as it is.
std::string AbsolutePath(const std::string& path, const std::string& currentFolder) {
    if (path.compare(0, 4, "\\\\?\\") == 0) return path;
    std::string joined = path;
    if (IsDrive(path)) {
        joined = path + "\\";  // a bare drive stands for its root
    } else if (!IsAbsolutePath(path) && !(path.size() >= 2 && path[1] == ':')) {
        if (IsSeparator(path[0])) {
            // The root of the current folder's drive.
            joined =
                (currentFolder.size() >= 2 && currentFolder[1] == ':' ? currentFolder.substr(0, 2)
                                                                      : std::string()) +
                path;
        } else {
            joined = JoinPath(currentFolder, path);
        }
    }
    const std::wstring wide = WideFromUtf8(joined);
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()),
                                              buffer.data(), nullptr);
        if (length == 0) return joined;
        if (length < buffer.size()) return Utf8FromWide(std::wstring_view(buffer.data(), length));
        buffer.resize(length);
    }
}

// A quoted path that ends in a backslash ("C:\My Site\", as the shells'
// completion writes it) reaches the program as C:\My Site" : the command
// line's rules read the backslash and the closing quote as a quote inside
// the path. No Windows name can hold a '"', so a last one stands for that
// backslash.
std::string WithoutQuoteLeftByBackslash(const std::string& path) {
    if (path.empty() || path.back() != '"') return path;
    return path.substr(0, path.size() - 1) + '\\';
}

// Does the failure `reason` of looking a path up say that it names nothing
// (rather than that the system could not tell)?
bool NamesNothing(DWORD reason) {
    switch (reason) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return true;
        default:
            return false;
    }
}

}  // namespace

Result<RunTarget> ResolveGivenPath(const std::string& given, const std::string& currentFolder,
                                   std::string& folder) {
    const std::string path = WithoutQuoteLeftByBackslash(given);
    const std::string absolute = AbsolutePath(path, currentFolder);
    folder = absolute;
    while (folder.size() > 1 && IsSeparator(folder.back()) && !IsRoot(folder)) folder.pop_back();
    WIN32_FILE_ATTRIBUTE_DATA info;
    // The path as given is asked, so "file\" is not taken for the file.
    if (!GetFileAttributesExW(SystemPath(absolute).c_str(), GetFileExInfoStandard, &info)) {
        const DWORD reason = GetLastError();
        return {NamesNothing(reason) ? RunTarget::Missing : RunTarget::Unreadable,
                SystemError(FailureKind::PathMissing, path, static_cast<int>(reason))};
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {RunTarget::Folder, {}};
    folder = ParentFolder(folder);
    return {RunTarget::File, {}};
}

bool StandsAlone(const std::string& path) { return IsAbsolutePath(path); }

Status FindCurrentFolder(std::string& folder) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return Failure(
                SystemError(FailureKind::PathMissing, ".", static_cast<int>(GetLastError())));
        if (length < buffer.size()) {
            folder = Utf8FromWide(std::wstring_view(buffer.data(), length));
            return Succeeded();
        }
        buffer.resize(length);
    }
}
