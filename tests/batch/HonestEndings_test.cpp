// How a batch run ends when the system gets in its way: output nobody can
// take, I/O errors on the folder of the run, a stop that comes too late to
// keep the earlier page. Each exit status and message says what happened.
#ifdef ZELKAT_EXE

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

const std::string kExe = ZELKAT_EXE;
const std::string kEarlierPage = "an earlier page, kept byte for byte\r\n";

// A folder with one page and an earlier contents page.
void MakeSite(const TempDir& dir) {
    dir.WriteFile("site/a.html", "<title>A</title>\n");
    dir.WriteFile("site/zel_index.html", kEarlierPage);
}

std::vector<std::string> LinkTargets(const std::string& page) {
    std::vector<std::string> targets;
    for (const Link& link : Links(page)) targets.push_back(link.href);
    return targets;
}

// Runs the program with `file` (opened for writing) as its standard output.
ChildResult WithOutputTo(const std::string& file, const std::vector<std::string>& argv) {
    return RunForked([&] {
        const int fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 || dup2(fd, 1) < 0) return 126;
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        return 127;
    });
}

// An output that cannot take the page's path fails the run's ending (status
// 1, a message that says so and that the page was written), once the page
// is in place; a closed pipe does not kill the program.
TEST(HonestEndings, AnOutputThatCannotBeWrittenIsTold) {
    TempDir dir;
    MakeSite(dir);
    const std::string folder = dir / "site";
    const std::string page = folder + "/zel_index.html";
    struct Case {
        const char* output;
        ProcessResult run;
        int reason;
    };
    const Case cases[] = {
        {"/dev/full", WithOutputTo("/dev/full", {kExe, "--batch", folder}), ENOSPC},
        {"a pipe nobody reads", RunProcess({kExe, "--batch", folder}, OutputEnd::ReaderGone),
         EPIPE},
        // Help and version alike.
        {"/dev/full (help)", WithOutputTo("/dev/full", {kExe, "--help"}), ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(c.run.status, 1) << c.run.err;
        EXPECT_NE(c.run.err.find("cannot write to standard output: " +
                                 std::string(std::strerror(c.reason))),
                  std::string::npos)
            << c.run.err;
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(cases[i].run.err.find("(" + page + " was written)"), std::string::npos);
    EXPECT_EQ(LinkTargets(ReadWholeFile(page)), std::vector<std::string>{"a.html"});
    EXPECT_FALSE(HasTemporaryFile(folder));
}

// Why strace cannot be used here, or empty.
std::string WhyNoStrace() {
    const ChildResult probe = RunChild({"strace", "-qq", "-o", "/dev/null", "true"});
    if (!probe.setupError.empty()) return "no strace: " + probe.setupError;
    if (probe.status != 0) return "strace cannot trace here: " + probe.err;
    return "";
}

// The program run under strace, which makes the calls `tampering` names
// fail or be interrupted.
ChildResult Tampered(const std::vector<std::string>& tampering, const std::string& folder) {
    std::vector<std::string> argv = {"strace", "-f", "-qq", "-o", "/dev/null"};
    argv.insert(argv.end(), tampering.begin(), tampering.end());
    argv.insert(argv.end(), {kExe, "--batch", folder});
    ChildOptions options;
    options.environment = SanitizerEnvironmentForTracing();
    return RunChild(argv, options);
}

// An I/O error looking up or listing the folder of the run is told as the
// I/O error it is, not as bad arguments or an empty folder; the earlier
// page stays and nothing is left behind.
TEST(HonestEndings, IoErrorsOnTheFolderSaySo) {
    if (const std::string why = WhyNoStrace(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    MakeSite(dir);
    const std::string folder = dir / "site";
    const std::string ioError = std::strerror(EIO);
    const struct {
        const char* injected;
        std::string message;
    } cases[] = {
        {"inject=stat,lstat,newfstatat,statx:error=EIO", folder + ": " + ioError},
        {"inject=getdents64:error=EIO", "cannot list folder " + folder + ": " + ioError},
        // Midway: the first read gave every name, the next one failed.
        {"inject=getdents64:error=EIO:when=2", "cannot list folder " + folder + ": " + ioError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.injected);
        const ChildResult run = Tampered({"-P", folder, "-e", c.injected}, folder);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(run.err, "zelkat: " + c.message + "\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadWholeFile(folder + "/zel_index.html"), kEarlierPage);
        EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"a.html", "zel_index.html"}));
    }
}

// Ctrl-C or SIGTERM arriving as the new page takes the earlier one's place
// (the signal is sent as the rename is made, and handled once it is done)
// cannot undo it: the run ends as a run that wrote its page.
TEST(HonestEndings, AStopAfterThePageTookItsPlaceEndsWithZero) {
    if (const std::string why = WhyNoStrace(); !why.empty()) GTEST_SKIP() << why;
    for (const char* signal : {"SIGINT", "SIGTERM"}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        MakeSite(dir);
        const std::string folder = dir / "site";
        const ChildResult run = Tampered(
            {"-e", std::string("inject=rename,renameat,renameat2:signal=") + signal}, folder);
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.killedBy, 0);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, folder + "/zel_index.html\n");
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(LinkTargets(ReadWholeFile(folder + "/zel_index.html")),
                  std::vector<std::string>{"a.html"});
        EXPECT_FALSE(HasTemporaryFile(folder));
    }
}

}  // namespace

#endif  // ZELKAT_EXE
