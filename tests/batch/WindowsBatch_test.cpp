// zelkat --batch: the same options and exit statuses as on every other
// system, paths printed the Windows way, and Ctrl-Break stopping a run.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/LongPath.h"
#include "platform/windows/WideText.h"
#include "support/TestSupport.h"

namespace {

// The console program of the same build, which a shell runs for "zelkat":
// ZELKAT_EXE, or ..\app\zelkat.com from the tests' folder.
std::string ProgramPath() {
    if (const char* chosen = std::getenv("ZELKAT_EXE"); chosen && *chosen) return chosen;
    wchar_t own[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::string path = Utf8FromWide(std::wstring_view(own, length));
    path = path.substr(0, path.find_last_of('\\'));
    return path.substr(0, path.find_last_of('\\')) + "\\app\\zelkat.com";
}

ProcessResult Zelkat(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), ProgramPath());
    return RunProcess(arguments);
}

const std::string kEarlierPage = "an earlier page, kept byte for byte\r\n";

TEST(WindowsBatch, ExitStatusesAndWhatIsPrinted) {
    TempDir dir;
    dir.WriteFile("site\\a.html", "<title>A</title>\n");
    dir.MakeFolder("empty");
    const std::string page = dir / "site\\zel_index.html";

    ProcessResult run = Zelkat({"--batch", dir / "site"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, page + "\r\n");  // the page's path, in Windows form
    EXPECT_NE(ReadWholeFile(page).find("<a href=\"a.html\">A</a>"), std::string::npos);

    run =
        Zelkat({"--batch", "--quiet", "--layout", "indented", "--all-files", dir / "site\\a.html"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");

    run = Zelkat({"--batch", dir / "empty"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(dir / "empty"), std::string::npos) << run.err;

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--batch", dir / "missing"},
          {"--batch"},
          {"--batch", "--layout", "diagonal", dir.path()}}) {
        run = Zelkat(bad);
        EXPECT_EQ(run.status, 2) << run.err;
    }
    for (const char* version : {"--version", "-V", "--vers"}) {
        run = Zelkat({version});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("zelkat 1.01\r\nCopyright (C) ", 0), 0u) << run.out;
    }
    // Mistakes, with or without --batch, are said on the console with the
    // pointer to --help.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--bogus"},
                                                {"--layout", "flat", dir / "site"},
                                                {"--batch", "-qx", dir / "site"}}) {
        run = Zelkat(bad);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("Try 'zelkat --help' for more information."), std::string::npos)
            << run.err;
    }
    run = Zelkat({"--batch", "--charset", "UTF8", "--lay=indented", dir / "site"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The help speaks of this system's ways to stop a run.
    run = Zelkat({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Ctrl-Break"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("SIGTERM"), std::string::npos) << run.out;
}

TEST(WindowsBatch, ANonAsciiFolderGivenOnTheCommandLine) {
    TempDir dir;
    const std::string folder = dir / "\xE6\x97\x85\xE8\xA1\x8C \xD0\x96";  // 旅行 Ж
    dir.WriteFile("\xE6\x97\x85\xE8\xA1\x8C \xD0\x96\\a.html", "<title>A</title>\n");
    const ProcessResult run = Zelkat({"--batch", folder});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, folder + "\\zel_index.html\r\n");
}

// A name with a C1 control character (a Windows name may hold one) reaches
// the console escaped, in a message as in the printed path.
TEST(WindowsBatch, ControlCharactersInNamesAreShownEscaped) {
    TempDir dir;
    const std::string csi = "\xC2\x9B";  // U+009B, which a console may take for ESC [
    dir.WriteFile("c" + csi + "2J\\a.html", "<title>A</title>\n");
    ProcessResult run = Zelkat({"--batch", dir / ("c" + csi + "2J")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, dir / "c\\xc2\\x9b2J\\zel_index.html\r\n");
    run = Zelkat({"--batch", dir / ("m" + csi + "2J")});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(dir / "m\\xc2\\x9b2J: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(csi), std::string::npos) << run.err;
}

// A standard output that cannot be written (its pipe's reader gone) makes
// the run end with 1 and a message, once the page is in place.
TEST(WindowsBatch, AnOutputThatCannotBeWrittenIsTold) {
    TempDir dir;
    dir.WriteFile("site\\a.html", "<title>A</title>\n");
    const std::string page = dir / "site\\zel_index.html";
    const ProcessResult run =
        RunProcess({ProgramPath(), "--batch", dir / "site"}, OutputEnd::ReaderGone);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("cannot write to standard output: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("(" + page + " was written)"), std::string::npos) << run.err;
    EXPECT_NE(ReadWholeFile(page).find("<a href=\"a.html\">A</a>"), std::string::npos);
    EXPECT_FALSE(HasTemporaryFile(dir / "site"));
}

// Ctrl-Break (and Ctrl-C) stop a run as the stop command does: status 130,
// the earlier page as it was, no temporary page. The event is sent once the
// run has begun writing its temporary page; it is then reading a page that
// takes far longer to read than any event needs to arrive, so it cannot end
// by itself first, however fast the machine.
TEST(WindowsBatch, CtrlBreakStopsARunAndKeepsTheEarlierPage) {
    const HANDLE console =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console to send Ctrl-Break through";
    CloseHandle(console);
    TempDir dir;
    dir.WriteFile("a.html", "<title>A</title>\n");
    MakeEndlessPage(dir / "endless.html");
    dir.WriteFile("zel_index.html", kEarlierPage);
    const HANDLE changes = FindFirstChangeNotificationW(WideFromUtf8(dir.path()).c_str(), FALSE,
                                                        FILE_NOTIFY_CHANGE_FILE_NAME);
    ASSERT_NE(changes, INVALID_HANDLE_VALUE);

    std::wstring commandLine = L"\"" + WideFromUtf8(ProgramPath()) + L"\" --batch --quiet \"" +
                               WideFromUtf8(dir.path()) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                               CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process));
    // Each change to the folder's names wakes a look for the temporary page
    // (a missed notice only delays the look by a second), until the run
    // ends or two minutes pass.
    bool writing = false;
    const ULONGLONG deadline = GetTickCount64() + 120 * 1000;
    while (!(writing = HasTemporaryFile(dir.path())) && GetTickCount64() < deadline) {
        const HANDLE events[] = {changes, process.hProcess};
        const DWORD woke = WaitForMultipleObjects(2, events, FALSE, 1000);
        if (woke == WAIT_OBJECT_0 + 1) break;  // the run ended
        if (woke == WAIT_OBJECT_0) FindNextChangeNotification(changes);
    }
    FindCloseChangeNotification(changes);
    const bool sent = writing && GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process.dwProcessId);
    const DWORD sendError = GetLastError();
    if (WaitForSingleObject(process.hProcess, 60 * 1000) == WAIT_TIMEOUT)
        TerminateProcess(process.hProcess, 124);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_TRUE(writing) << "the run never began its page (status " << status << ")";
    if (!sent) GTEST_SKIP() << "no console to send Ctrl-Break through (error " << sendError << ")";
    EXPECT_EQ(status, 130u);
    EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), kEarlierPage);
    EXPECT_FALSE(HasTemporaryFile(dir.path()));
}

}  // namespace
