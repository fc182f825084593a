#include "platform/DirectoryEnumeration.h"

#include <windows.h>

#include "platform/Paths.h"
#include "platform/SystemError.h"
#include "platform/windows/FileIdentity.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"

Status DiskFolders::List(const std::string& folder, DirectoryEnumeration& listing) const {
    listing.Close();
    std::wstring pattern = SystemPath(folder);
    if (pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    // A path past the longest the system takes names no folder it can list:
    // told as such, not taken for one that has gone.
    constexpr std::size_t kLongestPath = 32767;
    if (pattern.size() > kLongestPath)
        return Failure(SystemError(FailureKind::FolderUnlisted, "cannot list folder", folder,
                                   ERROR_FILENAME_EXCED_RANGE));
    std::vector<DirectoryItem> items;
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        // A drive's root has no "." and "..": when it is empty, nothing matches.
        if (reason == ERROR_FILE_NOT_FOUND) return Succeeded();
        return Failure(SystemError(FailureKind::FolderUnlisted, "cannot list folder", folder,
                                   static_cast<int>(reason)));
    }
    do {
        DirectoryItem item;
        item.name = Utf8FromWide(found.cFileName);
        const DWORD attributes = found.dwFileAttributes;
        item.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        if (item.name != "." && item.name != "..") {
            // A plain folder is a folder; a link or junction is whatever it
            // leads to (nothing, when it leads nowhere). Folders are opened
            // for their identity, to notice links that lead back up.
            if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                item.isLink = true;
                const HANDLE target = OpenToLookAt(SystemPath(JoinPath(folder, item.name)));
                if (target == INVALID_HANDLE_VALUE) {
                    const DWORD reason = GetLastError();
                    // A link that leads nowhere is listed as what it is.
                    if (reason != ERROR_FILE_NOT_FOUND && reason != ERROR_PATH_NOT_FOUND &&
                        reason != ERROR_CANT_RESOLVE_FILENAME)
                        item.lookupError = static_cast<int>(reason);
                } else {
                    BY_HANDLE_FILE_INFORMATION info;
                    if (GetFileInformationByHandle(target, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                        item.isFolder = true;
                        if (!IdentityOfHandle(target, item.identity))
                            item.identity = UniqueUnknownIdentity();
                        item.identityKnown = true;
                    }
                    CloseHandle(target);
                }
            } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
                item.isFolder = true;
                if (!ReadFolderIdentity(JoinPath(folder, item.name), item.identity))
                    item.identity = UniqueUnknownIdentity();
                item.identityKnown = true;
            } else {
                item.listedAsFile = true;  // a plain file: no link to follow
            }
        }
        items.push_back(std::move(item));
    } while (FindNextFileW(find, &found));
    // A listing that fails midway (an I/O error) is no listing, as on other
    // systems: what was read of it may lack any of the names.
    const DWORD reason = GetLastError();
    FindClose(find);
    if (reason != ERROR_NO_MORE_FILES)
        return Failure(SystemError(FailureKind::FolderUnlisted, "cannot list folder", folder,
                                   static_cast<int>(reason)));
    FolderIdentity listed;
    const bool listedKnown = ReadFolderIdentity(folder, listed);
    listing.Take(std::move(items), listedKnown ? &listed : nullptr);
    return Succeeded();
}

bool DiskFolders::IsPseudoFileSystem(const std::string&) const { return false; }

bool DiskFolders::LiesWithin(const std::string& folder, const FolderIdentity& top) const {
    // The folder's final path (links resolved), then each folder above it.
    const HANDLE handle = OpenToLookAt(SystemPath(folder));
    if (handle == INVALID_HANDLE_VALUE) return false;
    std::wstring path(32768, L'\0');
    const DWORD length =
        GetFinalPathNameByHandleW(handle, &path[0], static_cast<DWORD>(path.size()), 0);
    CloseHandle(handle);
    if (length == 0 || length >= path.size()) return false;
    path.resize(length);
    for (;;) {
        FolderIdentity identity;
        if (ReadFolderIdentity(Utf8FromWide(path), identity) && identity == top) return true;
        const std::wstring::size_type cut = path.find_last_of(L'\\');
        // "\\?\C:\" is the last folder there is.
        if (cut == std::wstring::npos || cut + 1 >= path.size() || path[cut - 1] == L':' ||
            path[cut - 1] == L'?')
            return false;
        path.resize(cut);
    }
}

bool RunnerOutranksOwnerOf(const std::string&) { return false; }
