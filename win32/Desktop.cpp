#include "win32/Desktop.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstdlib>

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

void OpenFolder(HWND owner, const std::string& folder) {
    if (WriteDesktopLog("open " + folder)) return;
    ShellExecuteW(owner, L"open", WideFromUtf8(folder).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void OpenWebPage(HWND owner, const std::string& address) {
    const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    if (!web) return;
    if (WriteDesktopLog("open " + address)) return;
    ShellExecuteW(owner, L"open", WideFromUtf8(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace Desktop
