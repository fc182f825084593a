#include "platform/DirectoryEnumeration.h"

#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/Paths.h"
#include "platform/SystemError.h"
#include "platform/windows/FileIdentity.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"
#include "text/NameOrder.h"

namespace {

constexpr std::uint64_t kUnknownVolume = ~std::uint64_t{0};

// A folder whose identity cannot be read gets one no other folder has, so it
// is never taken for a folder of the branch.
FolderIdentity UniqueUnknownIdentity() {
    static std::atomic<std::uint64_t> next{0};
    return FolderIdentity{kUnknownVolume, ++next};
}

}  // namespace

HANDLE OpenToLookAt(const std::wstring& systemPath) {
    return CreateFileW(systemPath.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IdentityOfHandle(HANDLE handle, FolderIdentity& identity) {
    FILE_ID_INFO id;
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        std::uint64_t low = 0, high = 0;
        static_assert(sizeof id.FileId.Identifier == 16, "a file ID has 128 bits");
        std::memcpy(&low, id.FileId.Identifier, 8);
        std::memcpy(&high, id.FileId.Identifier + 8, 8);
        // NTFS IDs fit in 64 bits; the longer ones of ReFS are folded into them.
        identity = FolderIdentity{id.VolumeSerialNumber, low ^ (high * 0x9E3779B97F4A7C15ull)};
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return false;
    identity =
        FolderIdentity{info.dwVolumeSerialNumber,
                       static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return true;
}

bool ReadFolderIdentity(const std::string& path, FolderIdentity& identity) {
    const HANDLE folder = OpenToLookAt(SystemPath(path));
    if (folder == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    const bool isFolder = GetFileInformationByHandle(folder, &info) &&
                          (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                          IdentityOfHandle(folder, identity);
    CloseHandle(folder);
    return isFolder;
}

Status DirectoryEnumeration::Open(const std::string& folder) {
    Close();
    std::wstring pattern = SystemPath(folder);
    if (pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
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
    // A listing that fails midway keeps what was read, as on other systems.
    FindClose(find);
    listedKnown = ReadFolderIdentity(folder, listed);
    SortByName(items, [](const DirectoryItem& item) -> std::string_view { return item.name; });
    return Succeeded();
}

bool DirectoryEnumeration::ListedIdentity(FolderIdentity& identity) const {
    if (listedKnown) identity = listed;
    return listedKnown;
}

bool DirectoryEnumeration::Next(DirectoryItem& item) {
    if (position >= items.size()) return false;
    item = std::move(items[position++]);
    return true;
}

void DirectoryEnumeration::Close() {
    items.clear();
    items.shrink_to_fit();
    position = 0;
}
