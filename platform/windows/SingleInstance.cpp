#include "platform/SingleInstance.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/SystemError.h"
#include "platform/windows/WideText.h"

namespace {

// The mutex's name: the program's file name, upper-cased as the file system
// compares names (ZELKAT.EXE and zelkat.exe are the same program file), in
// the namespace of this logon session.
std::wstring MutexName(const std::string& programFileName) {
    std::wstring name = WideFromUtf8(programFileName);
    if (!name.empty()) {
        CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    }
    for (wchar_t& c : name) {
        if (c == L'\\') c = L'_';  // a backslash would name a namespace
    }
    return L"Local\\" + name + L".single-instance";
}

// The names this process holds, by the handle of their mutex. A mutex can be taken again by the
// thread that owns it, so a second claim from this process is refused here, as a second lock on a
// file would be refused.
std::mutex gHeldMutex;
std::map<std::intptr_t, std::wstring> gHeld;

}  // namespace

Status SingleInstance::LockFolder(std::string& folder) {
    folder.clear();
    return Failure(PlainError(FailureKind::Other, {},
                              "no lock folder: a named mutex keeps one copy running on Windows"));
}

SingleInstance::~SingleInstance() { Release(); }

void SingleInstance::Release() {
    if (fd == -1) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(fd);
    {
        const std::lock_guard<std::mutex> lock(gHeldMutex);
        gHeld.erase(fd);
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    fd = -1;
}

Result<SingleInstance::Claim> SingleInstance::Acquire(const std::string& programFileName) {
    Release();
    const std::wstring name = MutexName(programFileName);
    const std::lock_guard<std::mutex> lock(gHeldMutex);
    if (std::any_of(gHeld.begin(), gHeld.end(),
                    [&](const auto& held) { return held.second == name; }))
        return {Claim::HeldByAnother, {}};
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) {
        return {Claim::Unavailable,
                SystemError(FailureKind::Other, "cannot create the mutex", Utf8FromWide(name),
                            static_cast<int>(GetLastError()))};
    }
    // Owning it, not only its existence, is what counts: a copy that ended
    // without letting go leaves it abandoned, and the next one takes it.
    const DWORD waited = WaitForSingleObject(mutex, 0);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        const DWORD reason = GetLastError();
        CloseHandle(mutex);
        if (waited == WAIT_TIMEOUT) return {Claim::HeldByAnother, {}};
        return {Claim::Unavailable, SystemError(FailureKind::Other, "cannot take the mutex",
                                                Utf8FromWide(name), static_cast<int>(reason))};
    }
    fd = reinterpret_cast<std::intptr_t>(mutex);
    gHeld.emplace(fd, name);
    return {Claim::Owned, {}};
}
