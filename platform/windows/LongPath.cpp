/*
 * Rewrites UTF-8 paths as prefixed wide paths. SystemPath sorts a path by its first characters,
 * and only one that depends on the current folder or drive goes through FullPath.
 */
#include "platform/windows/LongPath.h"

#include <windows.h>

#include <vector>

#include "platform/windows/WideText.h"

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDevicePrefix(std::string_view path) {
    return path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
           (path[2] == '?' || path[2] == '.') && IsSeparator(path[3]);
}

bool IsUncPath(std::string_view path) {
    return path.size() > 2 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
           !HasDevicePrefix(path);
}

// The absolute form of a relative or drive-relative path, as the system
// resolves it against the current folder (and that drive's current folder).
std::wstring FullPath(const std::wstring& path) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()),
                                              buffer.data(), nullptr);
        if (length == 0) return path;  // left as it is: the call that uses it fails
        // On success the length leaves out the final null; when the buffer is too small it counts
        // it. A path of 300 characters first returns 301, then 300 in a buffer of 301.
        if (length < buffer.size()) return std::wstring(buffer.data(), length);
        buffer.resize(length);
    }
}

}  // namespace

bool IsAbsolutePath(std::string_view path) {
    // "C:name" fails here, as it depends on that drive's current folder.
    if (path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == ':' && IsSeparator(path[2]))
        return true;
    return HasDevicePrefix(path) || IsUncPath(path);
}

std::wstring SystemPath(std::string_view path) {
    if (HasDevicePrefix(path)) return WideFromUtf8(path);
    std::wstring wide = WideFromUtf8(path);
    // Behind the prefix the system no longer reads "/" as a separator.
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    // Tested before FullPath, which would turn "C:" into that drive's current folder.
    if (path.size() == 2 && IsDriveLetter(path[0]) && path[1] == ':')
        return L"\\\\?\\" + wide + L"\\";
    if (!IsAbsolutePath(path)) {
        wide = FullPath(wide);
        // The system may answer with a prefixed path, such as "\\.\NUL" for "NUL"; a second prefix
        // would spoil it.
        if (wide.size() >= 4 && wide.compare(0, 4, L"\\\\?\\") == 0) return wide;
        if (wide.size() >= 4 && wide.compare(0, 4, L"\\\\.\\") == 0) return wide;
    }
    // "\\server\share" becomes "\\?\UNC\server\share".
    if (wide.size() > 2 && wide[0] == L'\\' && wide[1] == L'\\')
        return L"\\\\?\\UNC\\" + wide.substr(2);
    return L"\\\\?\\" + wide;
}
