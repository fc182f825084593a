/*
 * Turns a Windows error number into a readable UTF-8 reason and into a coarse cause a caller can
 * branch on. Both functions work only from the number passed in, so a caller must take it from
 * GetLastError before another system call replaces it.
 */
#include "platform/SystemError.h"

#include <windows.h>

#include "platform/windows/WideText.h"

// On Windows the error numbers are those of GetLastError.
std::string SystemReason(int errorNumber) {
    wchar_t* text = nullptr;
    // FormatMessageW allocates the buffer and stores its address in `text`, hence the cast of the
    // pointer's own address; LocalFree must release it. Inserts are ignored because no arguments
    // are passed for placeholders such as %1.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(errorNumber), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (length != 0 && text) reason = Utf8FromWide(std::wstring_view(text, length));
    if (text) LocalFree(text);
    // System messages usually end in a line break, which would split a line the reason is put
    // into.
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    if (reason.empty()) reason = "system error " + std::to_string(errorNumber);
    return reason;
}

SystemCause SystemCauseOf(int errorNumber) {
    switch (static_cast<DWORD>(errorNumber)) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_DRIVE:
        case ERROR_DIRECTORY:
            return SystemCause::NotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_PRIVILEGE_NOT_HELD:
            return SystemCause::NoPermission;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return SystemCause::InUse;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return SystemCause::DiskFull;
        default:
            return SystemCause::Other;
    }
}
