// Runs the real executable in its batch mode.
#ifdef ZELKAT_EXE

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/TestSupport.h"

namespace {

// Drives the real executable and checks its exit status, both output streams and the files it
// leaves on disk. The plain cases go through Zelkat, ZelkatIn or ZelkatAsNobody, which put the
// program path, with a wrapper command if needed, in front of the arguments and pass them to
// RunProcess. The interrupt and progress tests fork for themselves, because one needs the pid of a
// live run to signal and the other needs a terminal as stderr. Each test works in a TempDir of its
// own. This constant stands in for an existing page wherever a failed run must leave it unchanged.
const std::string kEarlierPage = "an earlier page, kept byte for byte\r\n";

ProcessResult Zelkat(std::vector<std::string> args) {
    args.insert(args.begin(), ZELKAT_EXE);
    return RunProcess(args);
}

// Runs the program with `folder` as its current folder.
ProcessResult ZelkatIn(const std::string& folder, std::vector<std::string> args) {
    // `env -C` changes the folder of the child only, so the working folder of the test process
    // stays as it is. A ZELKAT_EXE given as a relative path would be looked up from `folder`.
    args.insert(args.begin(), {"env", "-C", folder, ZELKAT_EXE});
    return RunProcess(args);
}

// Runs the program as uid/gid 65534, so permission bits apply under root too.
ProcessResult ZelkatAsNobody(std::vector<std::string> args) {
    // Changing ids needs root, so the caller checks geteuid() and CanDropPrivileges() first.
    // Supplementary groups are cleared because they could still grant access.
    args.insert(args.begin(),
                {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", ZELKAT_EXE});
    return RunProcess(args);
}

std::string GoldenPage(const std::string& name) {
    return ReadWholeFile(std::string(ZELKAT_TEST_DATA_DIR) + "/golden/" + name);
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty: it would match everywhere and the loop would not end.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool HasTemporaryFile(const std::string& folder) {
    for (const std::string& name : ListFolder(folder))
        if (name.rfind(".zel_index.html.", 0) == 0) return true;
    return false;
}

// Covers a page with a title, a page without one in a subfolder, and a file that is listed only
// with --all-files. The golden pages describe exactly this tree.
void MakeWorkedExample(const TempDir& dir) {
    dir.WriteFile("about.html", "<html><head><title>About us</title></head></html>\n");
    dir.WriteFile("docs/a.htm", "<html><body><p>no title here</p></body></html>\n");
    dir.WriteFile("docs/b.txt", "plain text\n");
}

TEST(BatchMode, WritesThePageWithTheChosenSettings) {
    const std::string flat = GoldenPage("worked_flat.html");
    const std::string horizontal = GoldenPage("worked_horizontal.html");
    const std::string otherFileLine = flat.substr(flat.find("<div><a href=\"docs/b.txt\""));
    // Cuts one line out of the golden page: everything before the docs/b.txt entry, plus what
    // follows that entry's "\r\n" (hence the + 2). If the entry were not in the golden page,
    // substr would throw on npos.
    const std::string htmlOnlyFlat = flat.substr(0, flat.size() - otherFileLine.size()) +
                                     otherFileLine.substr(otherFileLine.find("\r\n") + 2);
    // The rows mix "--layout x" with "--layout=x" and vary the option order. A separator takes the
    // place of the single space between two links. U+30FB is passed as the UTF-8 bytes E3 83 BB
    // and expected in the page as 81 45, its Shift_JIS form.
    const struct {
        std::vector<std::string> options;
        std::string page;
    } cases[] = {
        {{}, htmlOnlyFlat},
        {{"--all-files"}, flat},
        {{"--layout", "indented", "--all-files"}, GoldenPage("worked_indented.html")},
        {{"--all-files", "--layout=horizontal"}, horizontal},
        {{"--layout", "horizontal", "--all-files", "--separator", " | "},
         ReplaceAll(horizontal, "</a> <a", "</a> | <a")},
        {{"--layout", "horizontal", "--all-files", "--separator=\xE3\x83\xBB"},
         ReplaceAll(horizontal, "</a> <a", "</a>\x81\x45<a")},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so a page left by the previous options cannot pass for this
        // one.
        TempDir dir;
        MakeWorkedExample(dir);
        std::vector<std::string> args = {"--batch"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(dir.path());
        const ProcessResult result = Zelkat(args);
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.out, dir / "zel_index.html\n");
        EXPECT_EQ(result.err, "");  // no progress bar when stderr is not a terminal
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), c.page);
    }
}

TEST(BatchMode, AFileStandsForItsFolder) {
    TempDir dir;
    MakeWorkedExample(dir);
    const std::string expected = dir / "zel_index.html\n";
    const struct {
        // The pointer is tested, not the text: "" still goes through ZelkatIn and runs in the test
        // folder itself.
        const char* cwd;  // relative to the folder; nullptr: the test's own
        std::string argument;
    } cases[] = {
        {nullptr, dir / "about.html"},
        {nullptr, dir.path() + "/docs/../"},
        {"", "about.html"},  // a bare file name stands for the current folder
        {"", "."},
        {"docs", ".."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // Without this, the page of the previous case would satisfy the folder check below. In the
        // first case there is nothing to remove and the failure is ignored.
        std::remove((dir / "zel_index.html").c_str());
        const ProcessResult result = c.cwd ? ZelkatIn(dir / c.cwd, {"--batch", c.argument})
                                           : Zelkat({"--batch", c.argument});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(ListFolder(dir.path()),
                  (std::vector<std::string>{"about.html", "docs", "zel_index.html"}));
        // The printed path is absolute and tidy; ".." is kept as given.
        if (c.argument.find("..") == std::string::npos) {
            EXPECT_EQ(result.out, expected);
        }
    }
    // --quiet prints nothing at all on success.
    const ProcessResult quiet = Zelkat({"--batch", "--quiet", dir.path()});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(quiet.err, "");
}

TEST(BatchMode, BadArgumentsAndMissingOrEmptyFolders) {
    TempDir dir;
    dir.MakeFolder("empty");
    dir.WriteFile("full/a.html", "");
    // Status 2 covers wrong arguments and paths that are missing or not a folder; status 1 is for
    // a folder that exists but has nothing to list. `inError` only has to occur somewhere in
    // stderr, so for the empty folder just its path is required.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string inError;
    } cases[] = {
        {{"--batch"}, 2, "no folder given"},
        {{"--batch", "--layout"}, 2, "'--layout' needs a value"},
        {{"--batch", "--layout", "diagonal", dir / "full"}, 2, "unknown layout 'diagonal'"},
        {{"--batch", "--bogus", dir / "full"}, 2, "unknown option '--bogus'"},
        {{"--batch", "--all-files=yes", dir / "full"}, 2, "unknown option '--all-files=yes'"},
        {{"--batch", dir / "full", dir / "empty"}, 2, "more than one folder"},
        {{"--batch", dir / "missing"}, 2, dir / "missing: No such file or directory"},
        {{"--batch", dir / "full/a.html/"}, 2, dir / "full/a.html/: Not a directory"},
        {{"--batch", dir / "empty"}, 1, dir / "empty"},
    };
    for (const auto& c : cases) {
        const ProcessResult result = Zelkat(c.args);
        SCOPED_TRACE(c.inError);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.inError), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    // No failed run may leave a page or any other new file behind.
    EXPECT_EQ(ListFolder(dir / "empty"), std::vector<std::string>{});
    EXPECT_EQ(ListFolder(dir / "full"), std::vector<std::string>{"a.html"});
}

TEST(BatchMode, HelpAndVersion) {
    // "--batch" without a folder is an error with status 2, so the second case shows that -h takes
    // precedence over that check.
    for (const auto& args : {std::vector<std::string>{"--help"}, {"--batch", "-h"}}) {
        const ProcessResult help = Zelkat(args);
        EXPECT_EQ(help.status, 0);
        for (const char* text : {"Usage:", "--batch", "--layout flat|indented|horizontal",
                                 "--all-files", "--separator TEXT", "--quiet", "Exit status"})
            EXPECT_NE(help.out.find(text), std::string::npos) << text;
        EXPECT_EQ(help.err, "");
    }
    const ProcessResult version = Zelkat({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "zelkat 1.01\n");
}

TEST(BatchMode, RunsThatCannotWriteExitOneAndKeepTheEarlierPage) {
    // Root passes permission checks whatever the mode bits say, so as root the test means
    // something only if the program can run as another user.
    if (geteuid() == 0 && !CanDropPrivileges()) GTEST_SKIP() << "cannot drop root privileges";
    const struct {
        const char* what;
        const char* lockedFile;
        mode_t mode;
    } cases[] = {
        {"unreadable page", "docs/a.htm", 0},
        {"read-only page", "zel_index.html", 0444},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        MakeWorkedExample(dir);
        dir.WriteFile("zel_index.html", kEarlierPage);
        // Opens the folder and the earlier page to every user, so that the one locked file is the
        // only obstacle for uid 65534.
        chmod(dir.path().c_str(), 0777);
        chmod((dir / "zel_index.html").c_str(), 0666);
        // Has to follow the 0666 above: in the read-only case both calls name zel_index.html, and
        // 0444 must be the mode that remains.
        chmod((dir / c.lockedFile).c_str(), c.mode);
        const ProcessResult result = geteuid() == 0 ? ZelkatAsNobody({"--batch", dir.path()})
                                                    : Zelkat({"--batch", dir.path()});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(dir / c.lockedFile), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Permission denied"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        // The folder itself is writable, so a rename could replace even a read-only page; the run
        // has to refuse instead.
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), kEarlierPage);
        EXPECT_FALSE(HasTemporaryFile(dir.path()));
    }
}

// Starts the program without waiting for it; its output goes to `errPath`.
pid_t StartZelkat(const std::vector<std::string>& args, const std::string& errPath) {
    // A failed fork returns -1 to the caller, who must check it before signalling. The caller also
    // has to reap the child with waitpid.
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Only stderr reaches `errPath`; stdin and stdout are tied to /dev/null.
        dup2(devNull, 0);
        dup2(devNull, 1);
        dup2(err, 2);
        std::vector<char*> argv = {const_cast<char*>(ZELKAT_EXE)};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run or be flushed twice.
        _exit(127);
    }
    return pid;
}

TEST(BatchMode, InterruptDuringALongRunEndsWithoutChangingThePage) {
    // Five hundred links to one page of 70,000 lines without a charset or a
    // title: each is read to its end twice, which takes far longer than the
    // signal needs to arrive.
    TempDir dir;
    std::string filler;
    for (int line = 0; line < 70000; ++line)
        filler += "<p>filler line " + std::to_string(line) + "</p>\n";
    dir.WriteFile("pages/p000.html", filler);
    for (int i = 1; i < 500; ++i) {
        char name[32];
        // Gives p001 to p499, which with p000 makes five hundred names for a single copy of the
        // data.
        std::snprintf(name, sizeof name, "pages/p%03d.html", i);
        ASSERT_EQ(link((dir / "pages/p000.html").c_str(), (dir / name).c_str()), 0);
    }
    // Kept apart so that the log does not appear in the folder being indexed.
    TempDir logs;
    for (int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signalNumber));
        dir.WriteFile("zel_index.html", kEarlierPage);
        const std::string errPath = logs / "stderr";
        const pid_t pid = StartZelkat({"--batch", dir.path()}, errPath);
        ASSERT_GT(pid, 0);

        // The writing has begun once the temporary page exists.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!HasTemporaryFile(dir.path()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool writing = HasTemporaryFile(dir.path());
        // The child has not been waited for yet, so its pid cannot have been reused even if it has
        // already ended. `writing` is asserted only after waitpid, so a failure leaves no child
        // behind.
        kill(pid, signalNumber);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(writing) << "the run never started writing";

        // The program must catch the signal and exit by itself; dying from the signal's default
        // action fails here.
        ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        // SIGINT is 2 and SIGTERM is 15, so the expected values are 130 and 143.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signalNumber);
        EXPECT_NE(ReadWholeFile(errPath).find("stopped"), std::string::npos);
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), kEarlierPage);
        EXPECT_FALSE(HasTemporaryFile(dir.path()));
    }
}

TEST(BatchMode, ProgressBarOnlyOnATerminalAndNotWhenQuiet) {
    TempDir dir;
    for (int i = 0; i < 40; ++i) dir.WriteFile("f" + std::to_string(i) + ".txt", "");
    for (bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
        // grantpt and unlockpt must come before the other end is opened.
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0) GTEST_SKIP() << "no pseudo-terminal: " << std::strerror(errno);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        // The parent opens the terminal too, so that reading it cannot end
        // before the child has it.
        const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        const pid_t pid = fork();
        if (pid == 0) {
            const int devNull = open("/dev/null", O_RDWR);
            dup2(devNull, 0);
            dup2(devNull, 1);
            dup2(slave, 2);
            // In the run that is not quiet, a second "--batch" fills the argument slot, so
            // repeating that option has to be accepted.
            execl(ZELKAT_EXE, ZELKAT_EXE, "--batch", "--all-files", quiet ? "--quiet" : "--batch",
                  dir.path().c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Must come after the fork, which hands the child its copy. If the parent kept this end
        // open, the read loop below would never finish.
        close(slave);
        std::string shown;
        char buffer[4096];
        // Once the last copy of the other end is closed, Linux makes read fail with EIO instead of
        // returning 0; `n > 0` ends the loop either way. Reading comes before waitpid because a
        // child blocked on a full terminal buffer would never exit.
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
        close(master);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (quiet) {
            EXPECT_EQ(shown, "");
        } else {
            EXPECT_NE(shown.find("100%"), std::string::npos) << shown;
            // A value from the middle shows that the bar advances and is not just printed once at
            // the end.
            EXPECT_NE(shown.find(" 50%"), std::string::npos) << shown;
        }
    }
}

}  // namespace

#endif  // ZELKAT_EXE
