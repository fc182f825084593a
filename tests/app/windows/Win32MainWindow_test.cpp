// The Win32 main window, run as the program runs it from the command line:
// what its status label shows at the end of a run, what it writes on the
// standard error, what it asks the desktop to open, and the exit status.
#include "app/windows/Win32MainWindow.h"

#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/TestSupport.h"
#include "platform/windows/WideText.h"

namespace {

// The standard error of this process goes to a file while it lives.
class StderrToFile {
  public:
    explicit StderrToFile(const std::string& path) : file(path) {
        std::fflush(stderr);
        saved = _dup(2);
        FILE* into = _wfopen(WideFromUtf8(path).c_str(), L"wb");
        _dup2(_fileno(into), 2);
        std::fclose(into);
    }
    ~StderrToFile() { Restore(); }
    void Restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        _dup2(saved, 2);
        _close(saved);
        saved = -1;
    }

  private:
    std::string file;
    int saved = -1;
};

// The text of the window's status label (its only static control).
std::string StatusText(HWND window) {
    HWND label = FindWindowExW(window, nullptr, L"Static", nullptr);
    wchar_t text[512] = {};
    GetWindowTextW(label, text, 512);
    return Utf8FromWide(text);
}

TEST(Win32MainWindow, ACommandLineRunShowsItsEndWritesAFailuresReasonAndEndsWithItsStatus) {
    TempDir dir;
    dir.WriteFile("site\\a.html", "<title>A</title>\n");
    dir.MakeFolder("empty");
    const std::string log = dir / "desktop.txt";
    _wputenv_s(L"ZELKAT_DESKTOP_LOG", WideFromUtf8(log).c_str());
    const struct {
        std::string folder;
        std::string shown;
        std::string reason;  // on the standard error
        int exitStatus;
    } cases[] = {
        {dir / "site", "HTML目次ファイル(zel_index.html)生成完了\r\n", "", 0},
        {dir / "empty", "HTML目次生成失敗",
         "zelkat: folder " + (dir / "empty") + " is empty: no page written\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        StderrToFile err(dir / "stderr.txt");
        Win32MainWindow window;
        ASSERT_TRUE(window.Create());
        ASSERT_TRUE(window.StartFromArgument(c.folder));
        // The run ends the program: its last status shows until the window goes.
        std::string shown;
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (window.Handle()) shown = StatusText(window.Handle());
        }
        err.Restore();
        EXPECT_EQ(shown, c.shown);
        std::string written = ReadWholeFile(dir / "stderr.txt");
        for (std::size_t at; (at = written.find("\r\n")) != std::string::npos;)
            written.erase(at, 1);
        EXPECT_EQ(written, c.reason);
        EXPECT_EQ(window.ProgramExitStatus(0), c.exitStatus);
    }
    // Only the written page's folder was opened.
    EXPECT_EQ(ReadWholeFile(log), "open " + (dir / "site") + "\n");
    _wputenv_s(L"ZELKAT_DESKTOP_LOG", L"");
}

}  // namespace
