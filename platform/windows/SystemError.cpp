#include "platform/SystemError.h"

#include <windows.h>

#include "platform/windows/WideText.h"

// On Windows the error numbers are those of GetLastError.
std::string SystemReason(int errorNumber) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(errorNumber), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason;
    if (length != 0 && text) reason = Utf8FromWide(std::wstring_view(text, length));
    if (text) LocalFree(text);
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' '))
        reason.pop_back();
    if (reason.empty()) reason = "system error " + std::to_string(errorNumber);
    return reason;
}

std::string SystemError(const std::string& what, const std::string& path, int errorNumber) {
    return what + " " + path + ": " + SystemReason(errorNumber);
}
