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
                const HANDLE target = OpenToLookAt(SystemPath(JoinPath(folder, item.name)));
                if (target != INVALID_HANDLE_VALUE) {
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
