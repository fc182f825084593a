// The Win32 main window, run as the program runs it from the command line:
// what its status label shows at the end of a run, what it writes on the
// standard error, what it asks the desktop to open, whether it stays open to
// say why, and the exit status.
#include "win32/MainWindow.h"

#include <gtest/gtest.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/windows/WideText.h"
#include "support/TestSupport.h"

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

// The text of the window's status label (its first static control) or,
// with `reason`, of the reason below it (the second), as it shows.
std::string LabelText(HWND window, bool reason) {
    HWND label = FindWindowExW(window, nullptr, L"Static", nullptr);
    if (reason) label = FindWindowExW(window, label, L"Static", nullptr);
    if (reason && !IsWindowVisible(label)) return {};
    wchar_t text[512] = {};
    GetWindowTextW(label, text, 512);
    return Utf8FromWide(text);
}

// Has the window stop its run at the run's first entry: the run waits
// there until the stop has been asked for.
class StopAtFirstEntry : public RunObserver {
  public:
    explicit StopAtFirstEntry(MainWindow& runWindow)
        : window(runWindow), stopAsked(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~StopAtFirstEntry() override { CloseHandle(stopAsked); }
    void Scanned(std::size_t found) override {
        if (found != 1) return;
        // The stop's own wait for the run carries out the call queued before it.
        window.PostToWindow([this] {
            window.PostToWindow([this] { SetEvent(stopAsked); });
            window.CarryOut(WindowForm::Command::Stop);
        });
        WaitForSingleObject(stopAsked, 60000);
    }
    void Progressed(std::size_t, std::size_t) override {}

  private:
    MainWindow& window;
    HANDLE stopAsked;
};

TEST(MainWindow, ACommandLineRunShowsItsEndAndWhyNoPageWasWrittenAndEndsWithItsStatus) {
    // A run that wrote its page, or was stopped, ends the program; one that
    // failed leaves the window open with its reason until the user closes
    // it, and the program then ends with 1. So does a folder not found.
    TempDir dir;
    dir.WriteFile("site\\a.html", "<title>A</title>\n");
    dir.MakeFolder("empty");
    dir.WriteFile("locked\\a.html", "<title>A</title>\n");
    dir.WriteFile("locked\\b.html", "<title>B</title>\n");
    dir.WriteFile("stopped\\a.html", "<title>A</title>\n");
    // Another program holds the page open and shares it with no one.
    const HANDLE held = CreateFileW(WideFromUtf8(dir / "locked\\b.html").c_str(), GENERIC_READ, 0,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string log = dir / "desktop.txt";
    _wputenv_s(L"ZELKAT_DESKTOP_LOG", WideFromUtf8(log).c_str());
    const std::string failed = "HTML目次生成失敗";
    const struct {
        std::string folder;
        std::string shown;
        std::string reason;  // below the status, naming the file or folder
        std::string err;     // on the standard error, with the whole path
        int exitStatus;
        bool staysOpen;
    } cases[] = {
        {dir / "site", "HTML目次ファイル(zel_index.html)生成完了\r\n", "", "", 0, false},
        {dir / "empty", failed, "フォルダ「empty」に目次にするファイルがありません",
         "zelkat: フォルダ「" + (dir / "empty") + "」に目次にするファイルがありません\n", 1, true},
        // A page held open by another program: the page is written without
        // its title, and the reason line says so.
        {dir / "locked", "HTML目次ファイル(zel_index.html)生成完了\r\n",
         "一部のフォルダやファイルを読めませんでした（「b.html」）",
         "zelkat: 一部のフォルダやファイルを読めませんでした：ファイル「" +
             (dir / "locked\\b.html") + "」を読めません（他のプログラムが使用中です）\n",
         3, false},
        {dir / "stopped", failed, "ユーザーの操作で中断しました",
         "zelkat: ユーザーの操作で中断しました\n", 1, false},
        {dir / "none", failed, "フォルダ「none」を開けません（見つかりません）",
         "zelkat: フォルダ「" + (dir / "none") + "」を開けません（見つかりません）\n", 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        StderrToFile err(dir / "stderr.txt");
        MainWindow window;
        StopAtFirstEntry stop(window);
        if (c.folder == dir / "stopped") window.WatchRunsWith(&stop);
        ASSERT_TRUE(window.Create());
        EXPECT_EQ(window.StartFromArgument(c.folder), c.folder != dir / "none");
        // The last texts show until the window goes. Once the run has ended,
        // the program is ending, or the window stays: then the user closes it.
        std::string shown, reason;
        bool ended = false;
        bool stayed = false;
        PostMessageW(window.Handle(), WM_NULL, 0, 0);  // a first look, also with no run
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (!window.Handle()) continue;
            shown = LabelText(window.Handle(), false);
            reason = LabelText(window.Handle(), true);
            if (ended || window.Controller().IsRunning()) continue;
            ended = true;
            MSG closing;
            stayed = !PeekMessageW(&closing, window.Handle(), WM_CLOSE, WM_CLOSE, PM_NOREMOVE);
            if (stayed) PostMessageW(window.Handle(), WM_CLOSE, 0, 0);
        }
        err.Restore();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(stayed, c.staysOpen);
        std::string written = ReadWholeFile(dir / "stderr.txt");
        for (std::size_t at; (at = written.find("\r\n")) != std::string::npos;)
            written.erase(at, 1);
        EXPECT_EQ(written, c.err);
        EXPECT_EQ(window.ProgramExitStatus(0), c.exitStatus);
    }
    CloseHandle(held);
    // Only the written pages' folders were opened.
    EXPECT_EQ(ReadWholeFile(log), "open " + (dir / "site") + "\nopen " + (dir / "locked") + "\n");
    _wputenv_s(L"ZELKAT_DESKTOP_LOG", L"");
}

// The events a window of this process sends to assistive technology while
// it lives: what happened, to which window.
class HeardEvents {
  public:
    HeardEvents() {
        current = this;
        hook = SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, &HeardEvents::Hear,
                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~HeardEvents() {
        UnhookWinEvent(hook);
        current = nullptr;
    }
    int Count(DWORD event, HWND window) const {
        int count = 0;
        for (const auto& [what, where] : heard) count += what == event && where == window;
        return count;
    }

  private:
    static void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND window, LONG, LONG, DWORD, DWORD) {
        if (current) current->heard.emplace_back(event, window);
    }
    static inline HeardEvents* current = nullptr;
    HWINEVENTHOOK hook = nullptr;
    std::vector<std::pair<DWORD, HWND>> heard;
};

TEST(MainWindow, TheEndOfARunIsAnnouncedProgressAFewTimesASecondAndALongNameShortened) {
    TempDir dir;
    // Enough pages for many progress texts, and a page that cannot be read at the end.
    for (int page = 0; page < 3000; ++page)
        dir.WriteFile("many\\p" + std::to_string(page) + ".html", "<title>t</title>\n");
    const std::string longName(120, 'n');
    dir.MakeFolder(longName);
    const std::string log = dir / "desktop.txt";
    _wputenv_s(L"ZELKAT_DESKTOP_LOG", WideFromUtf8(log).c_str());
    for (const std::string& folder : {dir / "many", dir / longName}) {
        SCOPED_TRACE(folder);
        StderrToFile err(dir / "stderr.txt");
        MainWindow window;
        ASSERT_TRUE(window.Create());
        HWND status = FindWindowExW(window.Handle(), nullptr, L"Static", nullptr);
        HWND reason = FindWindowExW(window.Handle(), status, L"Static", nullptr);
        HeardEvents events;
        const ULONGLONG start = GetTickCount64();
        ASSERT_TRUE(window.StartFromArgument(folder));
        std::string reasonShown;
        bool ended = false;
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (!window.Handle()) continue;
            reasonShown = LabelText(window.Handle(), true);
            if (ended || window.Controller().IsRunning()) continue;
            // A run that wrote no page leaves the window open: the user closes it.
            ended = true;
            MSG closing;
            if (!PeekMessageW(&closing, window.Handle(), WM_CLOSE, WM_CLOSE, PM_NOREMOVE))
                PostMessageW(window.Handle(), WM_CLOSE, 0, 0);
        }
        const ULONGLONG elapsed = GetTickCount64() - start;
        err.Restore();
        // Live regions that change at the end, with alerts.
        EXPECT_EQ(events.Count(EVENT_OBJECT_LIVEREGIONCHANGED, status), 1);
        EXPECT_EQ(events.Count(EVENT_SYSTEM_ALERT, status), 1);
        // A few name changes a second at most, the end's included.
        EXPECT_LE(events.Count(EVENT_OBJECT_NAMECHANGE, status), 2 + elapsed * 4 / 1000);
        if (folder == dir / "many") continue;
        EXPECT_EQ(events.Count(EVENT_OBJECT_LIVEREGIONCHANGED, reason), 1);
        // The name gives up its middle; the reason stays whole.
        const std::string why = "」に目次にするファイルがありません";
        ASSERT_GT(reasonShown.size(), why.size());
        EXPECT_EQ(reasonShown.substr(reasonShown.size() - why.size()), why);
        EXPECT_NE(reasonShown.find("…"), std::string::npos) << reasonShown;
    }
    _wputenv_s(L"ZELKAT_DESKTOP_LOG", L"");
}

}  // namespace
