// The window program of the Windows build: the window's session (see
// window/WindowSession.h) with the Win32 message box, the registry, the
// main window and its message loop.
#include "window/WindowProgram.h"

#include <windows.h>

#include <memory>
#include <string>

#include "platform/windows/RegistrySettingsStore.h"
#include "platform/windows/WideText.h"
#include "run/ExitStatus.h"
#include "win32/Desktop.h"
#include "win32/HandOver.h"
#include "win32/MainWindow.h"
#include "window/WindowSession.h"

namespace {

// The program's own file name ("zelkat.exe"): copies started from the same
// file name exclude each other. The console program beside it ("zelkat.com")
// is the same program and goes by the same name.
std::string ProgramFileName() {
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    const std::wstring::size_type slash = path.find_last_of(L"\\/");
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (name.size() > 4 && _wcsicmp(name.c_str() + name.size() - 4, L".com") == 0)
        name.replace(name.size() - 4, 4, L".exe");
    return Utf8FromWide(name);
}

// A console made just for this program (zelkat.com started from Explorer)
// is of no use to the window: it goes. One shared with a command prompt
// stays. zelkat.exe has no console at all.
void LeaveAConsoleOfOurOwn() {
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

class Win32Toolkit : public WindowToolkit {
  public:
    void ShowMessage(const std::string& text) override { Desktop::ShowMessage(nullptr, text); }
    SettingsStore& ChoicesStore() override { return keptSettings; }
    WindowController* MakeMainWindow() override {
        window = std::make_unique<MainWindow>();
        return window->Create() ? &window->Controller() : nullptr;
    }
    int RunEventLoop() override;
    void CloseMainWindow() override {
        if (window->Handle()) SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    }
    void DestroyMainWindow() override { window.reset(); }
    bool HandOver(const std::string& programFileName, const std::string& message) override {
        return HandOverWindow::Send(programFileName, message);
    }
    void TakeHandOvers(const std::string& programFileName,
                       std::function<bool(const std::string& message)> arrived) override {
        window->TakeHandOvers(programFileName, std::move(arrived));
    }
    void RaiseMainWindow() override { window->Raise(); }

  private:
    RegistrySettingsStore keptSettings;  // the settings window's choices, kept between runs
    std::unique_ptr<MainWindow> window;
};

int Win32Toolkit::RunEventLoop() {
    MSG message;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(message.wParam);
        if (got < 0) return ExitStatus::kSuccess;
        if (window->Handle() &&
            TranslateAcceleratorW(window->Handle(), window->Shortcuts(), &message))
            continue;
        // Tab, the arrows among the items and the mnemonics, as in a dialog.
        if (window->Handle() && IsDialogMessageW(window->Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

}  // namespace

int RunWindowProgram(int argc, char** argv) {
    LeaveAConsoleOfOurOwn();
    Win32Toolkit toolkit;
    return RunWindowSession(toolkit, argc > 1 ? argv[1] : "", ProgramFileName());
}
