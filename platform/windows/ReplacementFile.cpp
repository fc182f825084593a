#include "platform/ReplacementFile.h"

#include <windows.h>
#include <winternl.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "platform/PageFile.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"

namespace {

// A virus scanner or indexer may look into the new page for a moment just as
// it is put in place; the move is tried again a few times before it fails.
constexpr int kMoveAttempts = 5;
constexpr auto kMovePause = std::chrono::milliseconds(40);

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

int LastErrorNumber() { return static_cast<int>(GetLastError()); }

// Renames the open file `handle` to `target` (a "\\?\" path), replacing a
// file there.
bool RenameOpenFile(HANDLE handle, const std::wstring& target) {
    // The system wants the path in its own form: "\??\" for "\\?\".
    std::wstring systemName = target;
    if (systemName.compare(0, 4, L"\\\\?\\") == 0) systemName.replace(0, 4, L"\\??\\");
    const std::size_t nameBytes = systemName.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(rename->FileName, systemName.data(), nameBytes);
    return SetFileInformationByHandle(handle, FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size()));
}

// Renames the open file `handle` to `name` in the open folder `folder`,
// replacing a file there. The system's own call: the Win32 one takes every
// name for a path (wine's makes a bare name one in the current folder).
bool RenameIntoFolder(HANDLE handle, HANDLE folder, const std::wstring& name) {
    const std::size_t nameBytes = name.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFORMATION) + nameBytes, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = folder;
    rename->FileNameLength = static_cast<ULONG>(nameBytes);
    std::memcpy(rename->FileName, name.data(), nameBytes);
    IO_STATUS_BLOCK io{};
    const NTSTATUS status = NtSetInformationFile(
        handle, &io, rename, static_cast<ULONG>(buffer.size()), FileRenameInformation);
    if (NT_SUCCESS(status)) return true;
    SetLastError(RtlNtStatusToDosError(status));
    return false;
}

}  // namespace

Status ReplacementFile::OpenFolder() {
    const DWORD attributes = GetFileAttributesW(SystemPath(folderPath).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Failure(SystemError(FailureKind::PageUnwritable, "cannot open folder", folderPath,
                                   LastErrorNumber()));
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failure(SystemError(FailureKind::PageUnwritable, "cannot open folder", folderPath,
                                   ERROR_DIRECTORY));
    return Succeeded();
}

Status ReplacementFile::SyncFile() {
    if (!FlushFileBuffers(AsHandle(file)))
        return Failure(
            SystemError(FailureKind::PageUnwritable, "cannot write", path, LastErrorNumber()));
    return Succeeded();
}

// NTFS writes the rename to its journal before it is done: there is no
// folder to flush.
Status ReplacementFile::SyncFolder() { return Succeeded(); }

// The handle stays open until the file has its place (MoveIntoPlace):
// closed under its temporary name, the file would look left behind to
// another run, which could delete it.
Status ReplacementFile::CloseFile() { return Succeeded(); }

Status ReplacementFile::MoveIntoPlace() {
    const HANDLE handle = AsHandle(file);
    // The temporary page was hidden while it was written; the page is not,
    // unless the one it replaces was.
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = kept.mode != 0 ? kept.mode : FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic);
    // Into the held folder by the page's name there; else by its path.
    const HANDLE into =
        heldFolder && heldFolder->Handle() != -1 ? AsHandle(heldFolder->Handle()) : nullptr;
    const std::wstring target = into ? WideFromUtf8(fileName) : SystemPath(path);
    for (int attempt = 1;; ++attempt) {
        if (into ? RenameIntoFolder(handle, into, target) : RenameOpenFile(handle, target)) break;
        const DWORD reason = GetLastError();
        if (attempt == kMoveAttempts ||
            (reason != ERROR_SHARING_VIOLATION && reason != ERROR_ACCESS_DENIED))
            return Failure(SystemError(FailureKind::PageUnreplaceable, "cannot replace", path,
                                       static_cast<int>(reason)));
        std::this_thread::sleep_for(kMovePause);
    }
    file = -1;
    if (!CloseHandle(handle))
        return Failure(
            SystemError(FailureKind::PageUnwritable, "cannot write", path, LastErrorNumber()));
    return Succeeded();
}

void ReplacementFile::Abandon() {
    if (file != -1) CloseHandle(AsHandle(file));
    file = -1;
    if (!temporaryName.empty())
        DeleteFileW(SystemPath(JoinPath(folderPath, temporaryName)).c_str());
    temporaryName.clear();
    buffer.clear();
    failedErrno = 0;
}

// An existing file must be one that may be replaced: not a folder, not
// read-only, and one this user may delete that no other program holds open
// without letting it be deleted. Otherwise the replacement fails before any
// work, as the final move would.
Status ReplacementFile::ExistingFileReplaceable() {
    kept = KeptAttributes();
    const std::wstring target = SystemPath(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Succeeded();
    // The move onto a folder or a read-only file is refused as access denied.
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return Failure(SystemError(FailureKind::PageUnreplaceable, "cannot replace", path,
                                   ERROR_ACCESS_DENIED));
    // A link in the page's place is replaced itself, not what it leads to.
    const HANDLE existing =
        CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        if (reason == ERROR_ACCESS_DENIED || reason == ERROR_SHARING_VIOLATION)
            return Failure(SystemError(FailureKind::PageUnreplaceable, "cannot replace", path,
                                       static_cast<int>(reason)));
        return Succeeded();
    }
    CloseHandle(existing);
    // What a file is marked with stays: a page hidden from listings (or not
    // indexed) is still so once replaced. A link's marks are its own.
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        kept.known = true;
        kept.mode = attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    }
    return Succeeded();
}

Status ReplacementFile::CreateTemporary() {
    std::mt19937_64 random(
        static_cast<std::uint64_t>(
            std::chrono::high_resolution_clock::now().time_since_epoch().count()) ^
        (static_cast<std::uint64_t>(GetCurrentProcessId()) << 40) ^
        reinterpret_cast<std::uintptr_t>(this));
    DWORD reason = ERROR_FILE_EXISTS;
    for (int attempt = 0;
         attempt < 100 && (reason == ERROR_FILE_EXISTS || reason == ERROR_ALREADY_EXISTS);
         ++attempt) {
        std::string name = TemporaryName(random());
        // Open without leave to delete it: while it is written no other run
        // can take it for one left behind. DELETE is for the final rename.
        const HANDLE created = CreateFileW(
            SystemPath(JoinPath(folderPath, name)).c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ,
            nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (created != INVALID_HANDLE_VALUE) {
            file = reinterpret_cast<std::intptr_t>(created);
            temporaryName = std::move(name);
            return Succeeded();
        }
        reason = GetLastError();
    }
    return Failure(SystemError(FailureKind::PageUnwritable, "cannot create a file in", folderPath,
                               static_cast<int>(reason)));
}

bool ReplacementFile::WriteAll(std::string_view data) {
    while (!data.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(AsHandle(file), data.data(), wanted, &written, nullptr) || written == 0) {
            failedErrno = written == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_WRITE_FAULT
                                                                          : LastErrorNumber();
            return false;
        }
        data.remove_prefix(written);
    }
    return true;
}

// A temporary page that a running copy writes is open without leave to
// delete it, so deleting fails; one that can be deleted was left behind.
void ReplacementFile::RemoveLeftTemporaries() {
    const std::wstring pattern = SystemPath(JoinPath(folderPath, "." + fileName + ".*"));
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Utf8FromWide(found.cFileName);
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            IsTemporaryNameOf(name, fileName))
            DeleteFileW(SystemPath(JoinPath(folderPath, name)).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
}
