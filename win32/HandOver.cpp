#include "win32/HandOver.h"

#include <memory>
#include <vector>

#include "platform/windows/WideText.h"
#include "window/SingleCopy.h"

namespace {

// Tells a hand-over apart from any other WM_COPYDATA.
constexpr ULONG_PTR kHandOverTag = 0x5A4C4B31;  // "ZLK1"
// How long a running copy is given to take a message: one that takes longer
// has stopped taking anything.
constexpr UINT kAnswerMilliseconds = 15000;
// How long a sender waits for the running copy's window to be made.
constexpr DWORD kWindowWaitMilliseconds = 5000;

std::wstring MarkName(const std::string& programFileName) {
    return L"ZelkatTakesFolders:" + WideFromUtf8(programFileName);
}

struct Search {
    std::wstring mark;
    HWND found = nullptr;
};

BOOL CALLBACK LookAt(HWND window, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (!GetPropW(window, search->mark.c_str())) return TRUE;
    search->found = window;
    return FALSE;
}

// The user of `process`, in `sid` (a buffer of the token's).
bool UserOf(HANDLE process, std::vector<unsigned char>& buffer) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    buffer.resize(size);
    const bool read = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
    CloseHandle(token);
    return read;
}

// Is the program that owns `window` run by this program's user?
bool SameUser(HWND window) {
    DWORD processId = 0;
    if (!window || !GetWindowThreadProcessId(window, &processId)) return false;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return false;
    std::vector<unsigned char> theirs, ours;
    const bool known = UserOf(process, theirs) && UserOf(GetCurrentProcess(), ours);
    CloseHandle(process);
    return known && EqualSid(reinterpret_cast<TOKEN_USER*>(theirs.data())->User.Sid,
                             reinterpret_cast<TOKEN_USER*>(ours.data())->User.Sid);
}

}  // namespace

namespace HandOverWindow {

void MarkTaker(HWND window, const std::string& programFileName) {
    SetPropW(window, MarkName(programFileName).c_str(), reinterpret_cast<HANDLE>(1));
}

void UnmarkTaker(HWND window, const std::string& programFileName) {
    RemovePropW(window, MarkName(programFileName).c_str());
}

bool Send(const std::string& programFileName, const std::string& message) {
    Search search{MarkName(programFileName)};
    // The running copy marks its window once it is made, just after it took the mutex.
    const ULONGLONG deadline = GetTickCount64() + kWindowWaitMilliseconds;
    for (;;) {
        EnumWindows(LookAt, reinterpret_cast<LPARAM>(&search));
        if (search.found) break;
        if (GetTickCount64() >= deadline) return false;
        Sleep(50);
    }
    // The receiver learns who sends from a window of the sender's own.
    const std::unique_ptr<std::remove_pointer_t<HWND>, decltype(&DestroyWindow)> sender(
        CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                        nullptr),
        &DestroyWindow);
    if (!sender) return false;
    // Started by the user just now, this copy may let the other come to the front.
    DWORD processId = 0;
    if (GetWindowThreadProcessId(search.found, &processId)) AllowSetForegroundWindow(processId);
    COPYDATASTRUCT data = {};
    data.dwData = kHandOverTag;
    data.cbData = static_cast<DWORD>(message.size());
    data.lpData = const_cast<char*>(message.data());
    DWORD_PTR taken = FALSE;
    if (!SendMessageTimeoutW(search.found, WM_COPYDATA, reinterpret_cast<WPARAM>(sender.get()),
                             reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, kAnswerMilliseconds,
                             &taken))
        return false;
    return taken == TRUE;
}

bool Received(WPARAM wParam, LPARAM lParam, std::string& message) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (!data || data->dwData != kHandOverTag || data->cbData > HandOver::kLongestMessage)
        return false;
    if (!SameUser(reinterpret_cast<HWND>(wParam))) return false;
    message.assign(static_cast<const char*>(data->lpData), data->cbData);
    return true;
}

}  // namespace HandOverWindow
