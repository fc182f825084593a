// The test helpers of TestSupport.h on Windows: every path goes through the
// long-path form, so trees deeper than MAX_PATH are made and removed too.
#include "support/TestSupport.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <stdexcept>

#include "platform/SystemError.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"

namespace {

std::string WithBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// The reason in the text is whatever GetLastError holds when this runs. MakeEndlessPage saves that
// value across CloseHandle and puts it back for this call.
[[noreturn]] void Fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(
        SystemError(FailureKind::Other, what, path, static_cast<int>(GetLastError())).text);
}

// Removes `path` and everything below it; links and junctions are removed
// themselves, never followed. Read-only files lose that attribute first.
void RemoveTree(const std::wstring& path) {
    // For a link these are the attributes of the link itself, not of its target, so the reparse
    // bit can be tested below before anything behind it is touched.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // Stands before the split into files and folders because Windows refuses to remove either
    // while it is read-only.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(path.c_str());
        return;
    }
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW found;
        const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                // The listing holds "." and ".." too; going down into them would recurse without
                // end or climb out of the tree.
                if (name != L"." && name != L"..") RemoveTree(path + L"\\" + name);
            } while (FindNextFileW(find, &found));
            // An open search handle keeps the folder in use, so it is closed before
            // RemoveDirectoryW below.
            FindClose(find);
        }
    }
    // Removes only an empty folder, hence the entries first. For a link to a folder it takes away
    // the link and leaves the target's content alone.
    RemoveDirectoryW(path.c_str());
}

void MakeFolders(const std::string& path) {
    // The offsets below count on the long-path prefix. For "\\?\C:\a\b" start is 6, the separator
    // after the drive, so the loop makes "\\?\C:\a" and then "\\?\C:\a\b". For a UNC path start is
    // the separator after the share, since server and share cannot be created as folders.
    const std::wstring full = SystemPath(path);
    // Every folder from the first one below the root ("\\?\C:\" or "\\?\UNC\server\share\").
    std::size_t start = full.compare(0, 8, L"\\\\?\\UNC\\") == 0
                            ? full.find(L'\\', full.find(L'\\', 8) + 1)
                            : full.find(L'\\', 4);
    for (std::size_t separator = full.find(L'\\', start + 1);;
         separator = full.find(L'\\', separator + 1)) {
        const std::wstring part = full.substr(0, separator);
        // A level that exists already counts as made, so calls for paths with common parents can
        // follow each other.
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            Fail("cannot create", Utf8FromWide(part));
        // Tested after the creation, because npos stands for the whole path, which must be made
        // too. Going on would add 1 to npos and start again at 0.
        if (separator == std::wstring::npos) break;
    }
}

// One argument of a command line, quoted as the C runtime reads it back.
std::wstring Quoted(const std::wstring& argument) {
    // An empty argument needs its quotes, or it would vanish from the command line and shift those
    // after it.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
        } else if (c == L'"') {
            quoted.append(2 * backslashes + 1, L'\\');
            backslashes = 0;
        } else {
            backslashes = 0;
        }
        quoted += c;
    }
    quoted.append(backslashes, L'\\');
    return quoted + L"\"";
}

// Stops at the end of the data or at a failed read alike; the caller gets what came until then.
void ReadAll(HANDLE pipe, std::string& into) {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        into.append(buffer, got);
}

// Moves what `pipe` holds now into `into`, without waiting for more.
void TakeWhatIsThere(HANDLE pipe, std::string& into) {
    char buffer[65536];
    DWORD available = 0;
    // Peeking tells how much is there without blocking or removing it, and each read asks for no
    // more than that. With 100000 bytes waiting, the reads take 65536 and then 34464. The peek
    // fails for a null handle, which ends the loop at once.
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        DWORD got = 0;
        const DWORD wanted = available < sizeof buffer ? available : DWORD{sizeof buffer};
        if (!ReadFile(pipe, buffer, wanted, &got, nullptr) || got == 0) return;
        into.append(buffer, got);
    }
}

}  // namespace

TempDir::TempDir() {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    if (length == 0) throw std::runtime_error("no temp folder");
    std::string base = Utf8FromWide(std::wstring_view(temp, length));
    // GetTempPathW ends the path with a backslash, and the names below bring their own.
    if (!base.empty() && base.back() == '\\') base.pop_back();
    std::mt19937_64 random(std::random_device{}() ^ GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            base + "\\zelkat-test-" + std::to_string(random() % 1000000000);
        // Creation fails for a name that exists, so success means that the folder is new and the
        // destructor may delete everything in it. If all attempts fail the constructor throws, and
        // no destructor runs on an empty root.
        if (CreateDirectoryW(SystemPath(candidate).c_str(), nullptr)) {
            root = candidate;
            return;
        }
    }
    Fail("cannot create a folder in", base);
}

TempDir::~TempDir() { RemoveTree(SystemPath(root)); }

std::string TempDir::operator/(const std::string& relative) const {
    return root + "\\" + WithBackslashes(relative);
}

void TempDir::MakeFolder(const std::string& relative) const { MakeFolders(*this / relative); }

void TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
    const std::string path = *this / relative;
    // For "docs/a.htm" this makes the folder docs; for a bare file name it is the root, which
    // exists already.
    MakeFolders(path.substr(0, path.rfind('\\')));
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot create", path);
    DWORD written = 0;
    // The leading :: picks the Windows function; without it the name would mean this method. A
    // write of fewer bytes than asked counts as a failure.
    const bool ok =
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
        written == bytes.size();
    CloseHandle(file);
    if (!ok) Fail("cannot write", path);
}

// Makes one level per step and, unlike MakeFolders, accepts nothing that exists already: a second
// call with the same root and name throws. With a depth of 0 the page lands in the root itself.
void MakeDeepTree(const std::string& root, int depth, const std::string& name,
                  const std::string& page, const std::string& content) {
    std::string folder = WithBackslashes(root);
    for (int i = 0; i < depth; ++i) {
        folder += "\\" + name;
        if (!CreateDirectoryW(SystemPath(folder).c_str(), nullptr)) Fail("cannot create", folder);
    }
    const std::string path = folder + "\\" + page;
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot create", path);
    DWORD written = 0;
    const bool ok =
        ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size();
    CloseHandle(file);
    if (!ok) Fail("cannot write", path);
}

void MakeEndlessPage(const std::string& path) {
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot create", path);
    // Sparse, so that the size takes no disk (where the file system cannot
    // mark it so, growing it is sparse by itself or fails below).
    DWORD returned = 0;
    DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
    LARGE_INTEGER size;
    size.QuadPart = LONGLONG(1) << 40;
    bool made = false;
    // Tries 1024, 512, 256, 128 and 64 GB until one is accepted. SetEndOfFile cuts or grows the
    // file at the current position, so the pointer moves first. The halving also runs after a
    // success, so size no longer tells the file's length after the loop.
    for (; !made && size.QuadPart >= (LONGLONG(64) << 30); size.QuadPart /= 2)
        made = SetFilePointerEx(file, size, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    // Kept before CloseHandle, which could replace it.
    const DWORD reason = GetLastError();
    CloseHandle(file);
    if (!made) {
        SetLastError(reason);
        Fail("cannot make large", path);
    }
}

std::string ReadWholeFile(const std::string& path) {
    // Sharing reads, writes and deletion lets this open a file that another process still has open
    // for writing.
    const HANDLE file = CreateFileW(SystemPath(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    std::string content;
    if (file == INVALID_HANDLE_VALUE) return content;
    ReadAll(file, content);
    CloseHandle(file);
    return content;
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW((SystemPath(path) + L"\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = Utf8FromWide(found.cFileName);
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    // The order in which Windows lists entries depends on the file system; sorting gives the tests
    // a fixed one.
    std::sort(names.begin(), names.end());
    return names;
}

// Counts the process's handles of all kinds, not just files, so a number means something only when
// compared with an earlier one.
int OpenDescriptorCount() {
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return static_cast<int>(count);
}

ProcessResult RunProcess(const std::vector<std::string>& argv, OutputEnd output) {
    std::wstring commandLine;
    for (const std::string& argument : argv) {
        if (!commandLine.empty()) commandLine += L' ';
        commandLine += Quoted(WideFromUtf8(argument));
    }
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) ||
        !CreatePipe(&errRead, &errWrite, &inherit, 0))
        throw std::runtime_error("cannot make pipes");
    // Both ends were created inheritable. The program must not inherit a reading end: with
    // ReaderGone its own copy would keep the pipe alive and its writes would not fail.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    if (output == OutputEnd::ReaderGone) {
        CloseHandle(outRead);
        outRead = nullptr;  // nothing to read: TakeWhatIsThere finds no pipe
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant. With no program name given, it takes the first argument as the program.
    const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    ProcessResult result;
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        // A program that cannot start is reported in the result, not thrown: status 127 and a text
        // in err.
        result.status = 127;
        result.err = SystemError(FailureKind::Other, "cannot start", argv.empty() ? "" : argv[0],
                                 static_cast<int>(GetLastError()))
                         .text;
        return result;
    }
    // The pipes are emptied while the program runs and once more after it
    // has ended, when all it wrote is in them. Waiting for their end of file
    // instead would wait for every process that inherited the write ends
    // (a helper process of the system's may keep them open long after the
    // program ended, as seen under wine).
    // A program that hangs is ended at the deadline and shows as a failure.
    const ULONGLONG deadline = GetTickCount64() + 300 * 1000;
    // Emptying both pipes in each round keeps the program from blocking on a full one. The wait of
    // 10 ms is also the pause between rounds.
    for (;;) {
        TakeWhatIsThere(outRead, result.out);
        TakeWhatIsThere(errRead, result.err);
        if (WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0) break;
        if (GetTickCount64() > deadline) {
            TerminateProcess(process.hProcess, 124);
            // TerminateProcess returns before the process is gone, and until then
            // GetExitCodeProcess would report it as still active. Afterwards the status is 124.
            WaitForSingleObject(process.hProcess, 10 * 1000);
            break;
        }
    }
    TakeWhatIsThere(outRead, result.out);
    TakeWhatIsThere(errRead, result.err);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    // The cast turns the code of a crash negative: an access violation, 0xC0000005, becomes
    // -1073741819.
    result.status = static_cast<int>(status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (outRead) CloseHandle(outRead);
    CloseHandle(errRead);
    return result;
}
