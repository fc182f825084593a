// The window program of the Windows build: one copy per program file name,
// the main window, a run from the first argument, and the exit status.
#include "window/WindowProgram.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/windows/RegistrySettingsStore.h"
#include "platform/windows/WideText.h"
#include "run/ExitStatus.h"
#include "win32/Desktop.h"
#include "win32/MainWindow.h"
#include "window/SingleCopy.h"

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

}  // namespace

int RunWindowProgram(int argc, char** argv) {
    LeaveAConsoleOfOurOwn();
    SingleInstance instance;
    const auto showMessage = [](const std::string& text) { Desktop::ShowMessage(nullptr, text); };
    if (ClaimTheOnlyCopy(instance, ProgramFileName(), showMessage)
            .Is(SingleInstance::Claim::HeldByAnother))
        return ExitStatus::kNoPage;

    RegistrySettingsStore keptSettings;  // the settings window's choices, kept between runs
    MainWindow window;
    if (!window.Create()) {
        std::fprintf(stderr, "zelkat: the window could not be made\n");
        return ExitStatus::kNoPage;
    }
    window.KeepChoicesIn(keptSettings);
    window.StartFromArgument(argc > 1 ? argv[1] : "");
    MSG message;
    int status = ExitStatus::kSuccess;
    for (;;) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            status = static_cast<int>(message.wParam);
            break;
        }
        if (got < 0) break;
        if (window.Handle() && TranslateAcceleratorW(window.Handle(), window.Shortcuts(), &message))
            continue;
        // Tab, the arrows among the items and the mnemonics, as in a dialog.
        if (window.Handle() && IsDialogMessageW(window.Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return window.ProgramExitStatus(status);
}
