// How the batch program puts its page in place: the order in which it
// reaches the disk, what a refused step leaves, and what the page keeps of
// the one it replaces (its mode and owner; a link in its place).
#ifdef ZELKAT_EXE

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

const char kEarlier[] = "<HTML>earlier page</HTML>\r\n";

// The batch program on `folder` under the umask `mask` (a shell sets it).
ChildResult ZelkatUnderUmask(const std::string& mask, const std::string& folder,
                             const ChildOptions& options = {}) {
    return RunChild(
        {"/bin/sh", "-c", "umask " + mask + " && exec \"$@\"", "sh", ZELKAT_EXE, "--batch", folder},
        options);
}

ChildResult Zelkat(const std::string& folder, const ChildOptions& options = {}) {
    return RunChild({ZELKAT_EXE, "--batch", folder}, options);
}

struct stat LinkStatus(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

// The first line of `log` at which one of `calls` was made on `target`, or npos.
std::size_t LineOf(const std::vector<std::string>& log, const std::vector<std::string>& calls,
                   const std::string& target) {
    for (std::size_t i = 0; i < log.size(); ++i)
        for (const std::string& call : calls)
            if (log[i].find(" " + call + "(") != std::string::npos &&
                log[i].find(target) != std::string::npos)
                return i;
    return std::string::npos;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The new page's data reaches the disk before the rename that puts it in
// place, and the folder's new entry after it: the system calls of a real
// run, recorded, come in that order, each on the file it must be on.
TEST(PageReplacement, DataThenRenameThenFolderReachTheDisk) {
    if (RunProcess({"strace", "-V"}).status != 0) GTEST_SKIP() << "strace is not installed";
    TempDir dir;
    MakeWorkedExample(dir, "site");
    dir.WriteFile("site/zel_index.html", kEarlier);
    const std::string log = dir / "calls.log";
    ChildOptions tracing;
    tracing.environment = SanitizerEnvironmentForTracing();
    const ChildResult traced =
        RunChild({"strace", "-f", "-y", "-qq", "-o", log, "-e",
                  "trace=fdatasync,fsync,sync_file_range,rename,renameat,renameat2", ZELKAT_EXE,
                  "--batch", dir / "site"},
                 tracing);
    if (traced.status != 0 && !HasTemporaryFile(dir / "site") &&
        ReadWholeFile(dir / "site/zel_index.html") == kEarlier)
        GTEST_SKIP() << "strace cannot trace here: " << traced.err;
    ASSERT_EQ(traced.status, 0) << traced.err;
    const std::vector<std::string> calls = Lines(ReadWholeFile(log));
    SCOPED_TRACE(ReadWholeFile(log));
    const std::string temporary = dir / "site/.zel_index.html.";
    const std::size_t dataSynced = LineOf(calls, {"fdatasync", "fsync"}, temporary);
    const std::size_t renamed =
        LineOf(calls, {"rename", "renameat", "renameat2"}, "\"zel_index.html\"");
    const std::size_t folderSynced = LineOf(calls, {"fsync"}, dir / "site>");
    ASSERT_NE(dataSynced, std::string::npos);
    ASSERT_NE(renamed, std::string::npos);
    ASSERT_NE(folderSynced, std::string::npos);
    EXPECT_NE(calls[renamed].find("\".zel_index.html."), std::string::npos);
    EXPECT_LT(dataSynced, renamed);
    EXPECT_LT(renamed, folderSynced);
}

// Each step of the replacement refused by the system in turn: the run
// fails with exit status 1 and says which step failed and why; before the
// rename the earlier page stays byte for byte and nothing else is left.
// The folder's flush comes after the rename: the new page is in place then,
// and the run still says that it may not have reached the disk.
TEST(PageReplacement, ARefusedStepSaysWhatFailedAndLeavesNothing) {
    const struct {
        const char* call;
        const char* says;
        bool replaced;
    } cases[] = {
        {"fstat", "cannot look at the new file in ", false},
        {"fchmod", "cannot give the new file the old one's permissions in ", false},
        {"fdatasync", "cannot write ", false},
        {"renameat", "cannot replace ", false},
        {"fsync", "cannot flush the folder ", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        TempDir dir;
        MakeWorkedExample(dir);
        dir.WriteFile("zel_index.html", kEarlier);
        ChildOptions options;
        options.environment = SanitizerEnvironmentForTracing();
        options.environment.push_back(std::string("LD_PRELOAD=") + ZELKAT_FAILING_CALL_LIBRARY);
        options.environment.push_back(std::string("ZELKAT_FAILING_CALL=") + c.call);
        const ChildResult result = Zelkat(dir.path(), options);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_NE(result.err.find("Input/output error"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("File exists"), std::string::npos) << result.err;
        EXPECT_FALSE(HasTemporaryFile(dir.path()));
        const std::string page = ReadWholeFile(dir / "zel_index.html");
        if (c.replaced)
            EXPECT_NE(page, kEarlier);
        else
            EXPECT_EQ(page, kEarlier);
    }
}

// The page keeps the permissions it had, whatever the umask; a new page
// gets what the umask gives, as any new file.
TEST(PageReplacement, ThePageKeepsItsModeAndANewOneTakesTheUmask) {
    const struct {
        const char* umask;
        mode_t earlier;  // 0: no earlier page
        mode_t after;
    } cases[] = {
        {"077", 0664, 0664}, {"022", 0600, 0600}, {"002", 0640, 0640},
        {"077", 0, 0600},    {"022", 0, 0644},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("umask ") + c.umask + ", earlier page " +
                     std::to_string(c.earlier));
        TempDir dir;
        MakeWorkedExample(dir);
        if (c.earlier != 0) {
            dir.WriteFile("zel_index.html", kEarlier);
            ASSERT_EQ(chmod((dir / "zel_index.html").c_str(), c.earlier), 0);
        }
        const ChildResult result = ZelkatUnderUmask(c.umask, dir.path());
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_NE(ReadWholeFile(dir / "zel_index.html"), kEarlier);
        EXPECT_EQ(LinkStatus(dir / "zel_index.html").st_mode & 07777, c.after);
    }
}

// A run by root over another user's folder leaves the page that user's, so
// that the user's own next run can still replace it.
TEST(PageReplacement, ARunByRootKeepsThePagesOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    TempDir dir;
    MakeWorkedExample(dir, "site");
    dir.WriteFile("site/zel_index.html", kEarlier);
    std::string skip;
    const ChildOptions asOwner = PermissionBitsApply(dir, dir / "site", ZELKAT_EXE, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_EQ(chmod((dir / "site/zel_index.html").c_str(), 0644), 0);

    const ChildResult asRoot = Zelkat(dir / "site");
    ASSERT_EQ(asRoot.status, 0) << asRoot.err;
    const struct stat st = LinkStatus(dir / "site/zel_index.html");
    EXPECT_EQ(st.st_uid, static_cast<uid_t>(kNobodyId));
    EXPECT_EQ(st.st_gid, static_cast<gid_t>(kNobodyId));
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    const ChildResult again = Zelkat(dir / "site", asOwner);
    EXPECT_EQ(again.setupError, "");
    EXPECT_EQ(again.status, 0) << again.err;
}

// A link in the page's place is replaced itself by a page of its own in the
// folder: what it leads to (a file elsewhere, a folder, nothing) is never
// written, and no rights on it are needed.
TEST(PageReplacement, ALinkInThePagesPlaceIsReplacedNotWrittenThrough) {
    const struct {
        const char* leadsTo;  // relative to the test's folder
        bool isFolder;
    } cases[] = {
        {"elsewhere/page.html", false},
        {"elsewhere/folder", true},
        {"elsewhere/nothing", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leadsTo);
        TempDir dir;
        MakeWorkedExample(dir, "site");
        dir.WriteFile("elsewhere/page.html", kEarlier);
        ASSERT_EQ(chmod((dir / "elsewhere/page.html").c_str(), 0444), 0);
        dir.MakeFolder("elsewhere/folder");
        ASSERT_EQ(symlink((dir / c.leadsTo).c_str(), (dir / "site/zel_index.html").c_str()), 0);
        const ChildResult result = Zelkat(dir / "site");
        ASSERT_EQ(result.status, 0) << result.err;
        const struct stat st = LinkStatus(dir / "site/zel_index.html");
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(ReadWholeFile(dir / "site/zel_index.html").find("earlier"), std::string::npos);
        EXPECT_EQ(ReadWholeFile(dir / "elsewhere/page.html"), kEarlier);
        EXPECT_EQ(ListFolder(dir / "elsewhere/folder"), std::vector<std::string>{});
        EXPECT_FALSE(HasTemporaryFile(dir / "site"));
    }
}

}  // namespace

#endif  // ZELKAT_EXE
