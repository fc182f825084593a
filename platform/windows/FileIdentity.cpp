/*
 * Reduces an open file or folder to a volume number and a 64-bit file number. ReadFolderIdentity
 * opens a path, makes sure it leads to a folder, asks IdentityOfHandle and closes the handle
 * again.
 */
#include "platform/windows/FileIdentity.h"

#include <atomic>
#include <cstring>

#include "platform/windows/LongPath.h"

namespace {

// The 32-bit serial numbers of the older query below can never equal this value.
constexpr std::uint64_t kUnknownVolume = ~std::uint64_t{0};

}  // namespace

HANDLE OpenToLookAt(const std::wstring& systemPath) {
    // Without FILE_FLAG_BACKUP_SEMANTICS the system refuses to open a folder. The caller must
    // close the handle.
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
        // With high 0 the product is 0, so low 5 stays 5.
        std::memcpy(&high, id.FileId.Identifier + 8, 8);
        // NTFS IDs fit in 64 bits; the longer ones of ReFS are folded into them.
        identity = FolderIdentity{id.VolumeSerialNumber, low ^ (high * 0x9E3779B97F4A7C15ull)};
        return true;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return false;
    // Widened before the shift: high 1 and low 2 give 0x100000002.
    identity =
        FolderIdentity{info.dwVolumeSerialNumber,
                       static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
    return true;
}

bool ReadFolderIdentity(const std::string& path, FolderIdentity& identity) {
    const HANDLE folder = OpenToLookAt(SystemPath(path));
    if (folder == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    // The attributes are tested first, so a plain file never changes `identity`.
    const bool isFolder = GetFileInformationByHandle(folder, &info) &&
                          (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                          IdentityOfHandle(folder, identity);
    CloseHandle(folder);
    return isFolder;
}

FolderIdentity UniqueUnknownIdentity() {
    static std::atomic<std::uint64_t> next{0};
    // Atomic, so threads calling together get different numbers; the first is 1.
    return FolderIdentity{kUnknownVolume, ++next};
}
