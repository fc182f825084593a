#include "platform/PageFile.h"

#include <windows.h>

#include <algorithm>

#include "platform/Paths.h"
#include "platform/SystemError.h"
#include "platform/windows/LongPath.h"

namespace {

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }

// Errors of an open that say there is no file there to read: gone, a link
// that leads nowhere or round in a circle, or a name the volume refuses.
bool IsNoFile(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_CANT_RESOLVE_FILENAME ||
           error == ERROR_DIRECTORY || error == ERROR_BAD_NETPATH;
}

bool IsFolder(const std::wstring& systemPath) {
    const DWORD attributes = GetFileAttributesW(systemPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

PageFile::~PageFile() { Close(); }

void PageFile::Close() {
    if (fd != -1) CloseHandle(AsHandle(fd));
    fd = -1;
    size = 0;
}

PageFolder::PageFolder(std::string folderPath) : path(std::move(folderPath)) {}

PageFolder::PageFolder(std::string folderPath, std::shared_ptr<const PageFolder>, std::string)
    : path(std::move(folderPath)) {}

PageFolder::~PageFolder() {
    if (handle != -1) CloseHandle(AsHandle(handle));
}

// Held open without leave to delete it, the folder cannot be renamed or
// removed, nor can a folder above it, until the run lets go: its path keeps
// leading to it, and pages are opened by their whole \\?\ paths, which the
// system looks up at once.
Status PageFolder::Hold() {
    std::call_once(opening, [this] {
        const HANDLE opened =
            CreateFileW(SystemPath(path).c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (opened == INVALID_HANDLE_VALUE)
            openError = static_cast<int>(GetLastError());
        else
            handle = reinterpret_cast<std::intptr_t>(opened);
    });
    if (handle == -1)
        return Failure(
            SystemError(FailureKind::FolderUnlisted, "cannot list folder", path, openError));
    held = true;
    return Succeeded();
}

// Only a held folder has a handle.
std::intptr_t PageFolder::Handle() const { return handle; }

Result<PageFile::Opening> PageFile::Open(const PageFolder& folder, std::string_view name, bool) {
    return Open(JoinPath(folder.Path(), name));
}

Result<PageFile::Opening> PageFile::Open(const std::string& pagePath) {
    Close();
    path = pagePath;
    const std::wstring systemPath = SystemPath(path);
    if (IsFolder(systemPath)) return {Opening::NotAFile, {}};
    // Shared for reading, writing and deleting: a page that another program
    // has open, or is replacing, is read all the same and never held up.
    const HANDLE opened = CreateFileW(
        systemPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        const DWORD reason = GetLastError();
        // A folder refuses to open as a file (and may have taken the name since the look).
        if (IsNoFile(reason) || (reason == ERROR_ACCESS_DENIED && IsFolder(systemPath)))
            return {Opening::NotAFile, {}};
        return {Opening::Failed,
                SystemError(FailureKind::PageUnreadable, path, static_cast<int>(reason))};
    }
    // Only a file on a disk is a page: never a device, a pipe or a console.
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(opened) != FILE_TYPE_DISK || !GetFileInformationByHandle(opened, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(opened);
        return {Opening::NotAFile, {}};
    }
    fd = reinterpret_cast<std::intptr_t>(opened);
    size = static_cast<std::int64_t>(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 |
                                     info.nFileSizeLow);
    return {Opening::Opened, {}};
}

Status PageFile::Read(char* into, std::size_t capacity, std::size_t& got) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
    DWORD count = 0;
    if (!ReadFile(AsHandle(fd), into, wanted, &count, nullptr)) {
        got = 0;
        return Failure(
            SystemError(FailureKind::PageUnreadable, path, static_cast<int>(GetLastError())));
    }
    got = count;
    return Succeeded();
}

Status PageFile::Rewind() {
    LARGE_INTEGER start;
    start.QuadPart = 0;
    if (SetFilePointerEx(AsHandle(fd), start, nullptr, FILE_BEGIN)) return Succeeded();
    return Failure(
        SystemError(FailureKind::PageUnreadable, path, static_cast<int>(GetLastError())));
}
