#include "win32/Desktop.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstdlib>

#include "platform/windows/FileIdentity.h"
#include "platform/windows/WideText.h"
#include "window/WindowForm.h"

namespace {

// Appends `line` to the file named by ZELKAT_DESKTOP_LOG; false when none is named.
bool WriteDesktopLog(const std::string& line) {
    const wchar_t* path = _wgetenv(L"ZELKAT_DESKTOP_LOG");
    if (!path || !*path) return false;
    if (FILE* log = _wfopen(path, L"ab")) {
        std::fwrite(line.data(), 1, line.size(), log);
        std::fputc('\n', log);
        std::fclose(log);
    }
    return true;
}

// The folder chosen last in this program (UTF-16), for the next picker to open at.
std::wstring& LastChosen() {
    static std::wstring folder;
    return folder;
}

// Where the picker opens: the folder chosen last while it is there, else the
// user's home folder.
std::wstring StartFolder() {
    const DWORD attributes =
        LastChosen().empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(LastChosen().c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return LastChosen();
    std::wstring home;
    wchar_t* profile = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &profile))) home = profile;
    CoTaskMemFree(profile);
    return home;
}

// The path of this program's file, with the extension `extension`.
std::wstring OwnPath(const wchar_t* extension) {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    if (path.size() > 4 && path[path.size() - 4] == L'.')
        path.replace(path.size() - 4, 4, extension);
    return path;
}

// Are `one` and `other` the same file, whatever the path's spelling?
bool SameFile(const std::wstring& one, const std::wstring& other) {
    if (_wcsicmp(one.c_str(), other.c_str()) == 0) return true;
    const HANDLE first = OpenToLookAt(one);
    const HANDLE second = OpenToLookAt(other);
    FolderIdentity firstIdentity, secondIdentity;
    const bool same = first != INVALID_HANDLE_VALUE && second != INVALID_HANDLE_VALUE &&
                      IdentityOfHandle(first, firstIdentity) &&
                      IdentityOfHandle(second, secondIdentity) && firstIdentity == secondIdentity;
    for (const HANDLE handle : {first, second})
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return same;
}

// The program that the shell's command `what` for folders names, or empty.
std::wstring FolderHandler(ASSOCSTR what) {
    std::wstring text(32768, L'\0');
    DWORD size = static_cast<DWORD>(text.size());
    if (AssocQueryStringW(ASSOCF_NOTRUNCATE, what, L"Folder", L"open", text.data(), &size) != S_OK)
        return {};
    text.resize(wcslen(text.c_str()));
    if (what == ASSOCSTR_EXECUTABLE) return text;
    // A command line: its program is quoted, or ends at the first space.
    std::wstring program;
    if (!text.empty() && text[0] == L'"')
        program = text.substr(1, text.find(L'"', 1) - 1);
    else
        program = text.substr(0, text.find(L' '));
    std::wstring expanded(32768, L'\0');
    const DWORD length = ExpandEnvironmentStringsW(program.c_str(), expanded.data(),
                                                   static_cast<DWORD>(expanded.size()));
    if (length == 0 || length > expanded.size()) return program;
    expanded.resize(length - 1);
    return expanded;
}

// Does the shell open folders with a program other than this one? Explorer
// opens them its own way, with no program named at all. Some shells give
// only the command, not its program.
bool FoldersOpenElsewhere() {
    std::wstring handler = FolderHandler(ASSOCSTR_EXECUTABLE);
    if (handler.empty()) handler = FolderHandler(ASSOCSTR_COMMAND);
    if (handler.empty()) return true;
    for (const wchar_t* extension : {L".exe", L".com"})
        if (SameFile(handler, OwnPath(extension))) return false;
    return true;
}

}  // namespace

namespace Desktop {

void ShowMessage(HWND owner, const std::string& text) {
    if (WriteDesktopLog("message " + text)) return;
    MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(WindowForm::kProgramName).c_str(),
                MB_OK);
}

std::string AskForFolder(HWND owner, const std::string& prompt) {
    const std::wstring start = StartFolder();
    if (WriteDesktopLog("pick " + Utf8FromWide(start))) return std::string();
    // The shell's own folder picker, on the window's single-threaded apartment.
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring path;
    IFileOpenDialog* picker = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&picker)))) {
        FILEOPENDIALOGOPTIONS options = 0;
        picker->GetOptions(&options);
        // Only folders of the file system can be chosen.
        picker->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
        picker->SetTitle(WideFromUtf8(prompt).c_str());
        IShellItem* folder = nullptr;
        if (!start.empty() &&
            SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
            picker->SetFolder(folder);
            folder->Release();
        }
        IShellItem* chosen = nullptr;
        if (SUCCEEDED(picker->Show(owner)) && SUCCEEDED(picker->GetResult(&chosen))) {
            wchar_t* name = nullptr;
            if (SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &name))) path = name;
            CoTaskMemFree(name);
            chosen->Release();
        }
        picker->Release();
    }
    if (SUCCEEDED(joined)) CoUninitialize();
    if (path.empty()) return std::string();
    LastChosen() = path;
    return Utf8FromWide(path);
}

bool OpenFolder(HWND owner, const std::string& folder) {
    if (WriteDesktopLog("open " + folder)) return true;
    if (!FoldersOpenElsewhere()) return false;
    ShellExecuteW(owner, L"open", WideFromUtf8(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
}

void OpenWebPage(HWND owner, const std::string& address) {
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!web) return;
    if (WriteDesktopLog("open " + address)) return;
    ShellExecuteW(owner, L"open", WideFromUtf8(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace Desktop
