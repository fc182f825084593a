// Folders nobody checked: link loops, devices and FIFOs named like pages,
// unreadable pages and folders, every byte in names, very deep and very wide
// trees, huge pages, a page that vanishes mid-run, a page path that is not a
// file, read-only and full targets. Each case runs the real program (the
// batch mode, and the window where it matters) with a deadline and checks
// the exit status, the message, that nothing is left behind, and that an
// earlier page survives a failed run byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "contents/ContentsPageWriter.h"
#include "run/ContentsRun.h"
#include "scan/FolderScanner.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

const std::string kExe = ZELKAT_EXE;
const std::string kPageName = "zel_index.html";
// An earlier page, in bytes no run would write, so that any change shows.
const char kEarlierBytes[] = "<HTML>earlier page\r\n\x82\xa0\x00\xff</HTML>\r\n";
const std::string kEarlierPage(kEarlierBytes, sizeof kEarlierBytes - 1);

// --- text helpers -----------------------------------------------------------

std::string Sjis(const std::string& utf8) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    std::string out(utf8.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPtr = &out[0];
    size_t outLeft = out.size();
    size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) throw std::runtime_error("not CP932: " + utf8);
    out.resize(out.size() - outLeft);
    return out;
}

/// Offset of the first byte of `bytes` that does not decode as CP932, or npos.
size_t FirstInvalidCp932(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    std::string out(65536, '\0');
    size_t result = 0;
    while (inLeft > 0) {
        char* outPtr = &out[0];
        size_t outLeft = out.size();
        result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        if (result == static_cast<size_t>(-1) && errno != E2BIG) break;
    }
    iconv_close(cd);
    return inLeft == 0 ? std::string::npos : bytes.size() - inLeft;
}

std::string Untitled(const std::string& sjisName) { return Sjis("タイトル不明(") + sjisName + ")"; }
std::string NotHtml(const std::string& sjisName) {
    return Sjis("HTML以外のファイル(") + sjisName + ")";
}

bool IsHrefSafe(const std::string& href) {
    static const std::string kept = "-._~!$'()*+,;=@/%&";
    for (unsigned char c : href)
        if (!std::isalnum(c) || c >= 0x80)
            if (kept.find(static_cast<char>(c)) == std::string::npos) return false;
    return true;
}

// The file-system bytes an href leads to: "%XX" and "&amp;" undone.
std::string DecodeHref(const std::string& href) {
    std::string bytes;
    for (size_t i = 0; i < href.size(); ++i) {
        if (href[i] == '%' && i + 2 < href.size() + 0 && std::isxdigit(href[i + 1]) &&
            std::isxdigit(href[i + 2])) {
            bytes.push_back(static_cast<char>(std::stoi(href.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else if (href.compare(i, 5, "&amp;") == 0) {
            bytes.push_back('&');
            i += 4;
        } else {
            bytes.push_back(href[i]);
        }
    }
    return bytes;
}

// --- running the program -----------------------------------------------------

ChildResult Batch(const std::string& target, std::vector<std::string> options = {},
                  ChildOptions child = {}) {
    std::vector<std::string> argv = {kExe, "--batch", "--quiet"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(target);
    return RunChild(argv, child);
}

// A command-line run of the window, off screen, with a lock folder of its own
// (so parallel tests never refuse each other) and the desktop replaced by a
// log: `desktopLog` gets what would have been opened instead.
ChildResult Window(const std::string& target, const TempDir& scratch,
                   std::string* desktopLog = nullptr, ChildOptions child = {}) {
    const std::string log = scratch / "desktop.log";
    unlink(log.c_str());
    child.environment.push_back("QT_QPA_PLATFORM=offscreen");
    child.environment.push_back("ZELKAT_LOCK_DIR=" + scratch / "locks");
    child.environment.push_back("ZELKAT_DESKTOP_LOG=" + log);
    ChildResult result = RunChild({kExe, target}, child);
    if (desktopLog) *desktopLog = ReadWholeFile(log);
    return result;
}

// Names in `folder` other than the page: what a run must leave as it was.
std::vector<std::string> OtherNames(const std::string& folder) {
    auto names = ListFolder(folder);
    names.erase(std::remove(names.begin(), names.end(), kPageName), names.end());
    return names;
}

std::string Describe(const ChildResult& result) {
    return "status " + std::to_string(result.status) + (result.timedOut ? " (timed out)" : "") +
           "\nstderr: " + result.err.substr(0, 2000);
}

// A run that wrote its page: status 0 in time, nothing else changed.
void ExpectPageWritten(const ChildResult& result, const std::string& folder,
                       const std::vector<std::string>& namesBefore) {
    ASSERT_FALSE(result.timedOut) << Describe(result);
    EXPECT_EQ(result.status, 0) << Describe(result);
    EXPECT_EQ(OtherNames(folder), namesBefore) << "a temporary file was left behind";
    struct stat st;
    ASSERT_EQ(lstat((folder + "/" + kPageName).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

// A run that ended without a page: status 1 in time, the reason on stderr
// naming `culprit`, the earlier page untouched and nothing left behind.
void ExpectFailureKeepsPage(const ChildResult& result, const std::string& folder,
                            const std::vector<std::string>& namesBefore, const std::string& culprit,
                            bool windowRun = false) {
    ASSERT_FALSE(result.timedOut) << Describe(result);
    EXPECT_EQ(result.status, 1) << Describe(result);
    if (!windowRun) {
        EXPECT_NE(result.err.find(culprit), std::string::npos) << Describe(result);
    }
    EXPECT_EQ(ReadWholeFile(folder + "/" + kPageName), kEarlierPage);
    EXPECT_EQ(OtherNames(folder), namesBefore) << "a temporary file was left behind";
}

// --- preparing trees -----------------------------------------------------------

void MakeLink(const std::string& target, const std::string& path) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path << ": " << std::strerror(errno);
}

void MakeSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    close(fd);
}

// Makes this test process's mounts private, so that anything it mounts goes
// away with it even if it never gets to unmount. Empty when done, else why
// this machine does not allow it (the whole reason, for the skip).
std::string WhyNoPrivateMounts() {
    static bool done = false;
    if (done) return "";
    if (geteuid() != 0)
        return "mounting needs root; the tests run as user " + std::to_string(geteuid());
    if (unshare(CLONE_NEWNS) != 0)
        return std::string("cannot have mounts of its own here (unshare: ") + std::strerror(errno) +
               ")";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private here (mount: ") + std::strerror(errno) +
               ")";
    done = true;
    return "";
}

// Unmounts `path` when the test ends.
class MountGuard {
  public:
    explicit MountGuard(std::string mountPoint) : path(std::move(mountPoint)) {}
    ~MountGuard() { umount2(path.c_str(), MNT_DETACH); }

  private:
    std::string path;
};

// ===========================================================================

TEST(HostileTrees, LinkLoopsAndLinksToAncestorsAreListedNotFollowed) {
    TempDir dir;
    dir.WriteFile("a/inner.html", "<title>Inner</title>\n");
    MakeLink("..", dir / "a/up");          // the chosen folder
    MakeLink(dir.path(), dir / "a/root");  // the same, by absolute path
    MakeLink(".", dir / "a/self");         // its own folder
    MakeLink("loop2", dir / "loop1");      // a loop of links: leads nowhere
    MakeLink("loop1", dir / "loop2");
    MakeLink("me.html", dir / "me.html");  // a page that is a link to itself
    const auto names = OtherNames(dir.path());

    auto result = Batch(dir.path(), {"--layout", "indented", "--all-files"});
    ExpectPageWritten(result, dir.path(), names);
    const std::string page = ReadWholeFile(dir / kPageName);
    EXPECT_EQ(Count(page, "a/inner.html"), 1u) << "a folder link was entered";
    for (const char* folderLine : {"a/up/", "a/root/", "a/self/"})
        EXPECT_EQ(Count(page, std::string("\"") + folderLine + "\""), 1u) << folderLine;
    EXPECT_NE(page.find(">" + NotHtml("loop1") + "<"), std::string::npos);
    EXPECT_NE(page.find(">" + Untitled("me.html") + "<"), std::string::npos);
}

TEST(HostileTrees, DanglingLinksFifosSocketsAndDevicesNamedLikePagesAreUntitled) {
    TempDir dir;
    MakeLink("nowhere.html", dir / "x.html");
    ASSERT_EQ(mkfifo((dir / "fifo.html").c_str(), 0644), 0);
    MakeLink("/dev/zero", dir / "zero.htm");
    MakeLink("/dev/tty", dir / "tty.shtml");
    MakeLink("/dev/null", dir / "null.html");
    MakeSocket(dir / "sock.html");  // opening it fails (ENXIO): no page, not an unreadable one
    dir.WriteFile("real.html", "<title>Real</title>\n");
    const auto names = OtherNames(dir.path());

    auto result = Batch(dir.path());
    ExpectPageWritten(result, dir.path(), names);
    const auto links = Links(ReadWholeFile(dir / kPageName));
    std::set<std::string> texts;
    for (const auto& link : links) texts.insert(link.text);
    for (const char* name :
         {"x.html", "fifo.html", "zero.htm", "tty.shtml", "null.html", "sock.html"})
        EXPECT_EQ(texts.count(Untitled(name)), 1u) << name;
    EXPECT_EQ(texts.count("Real"), 1u);
    EXPECT_EQ(links.size(), 7u);

    // The window must not hang on them either, and opens the folder at the end.
    TempDir scratch;
    std::string desktop;
    ExpectPageWritten(Window(dir.path(), scratch, &desktop), dir.path(), names);
    EXPECT_EQ(desktop, "open file://" + dir.path() + "\n");
}

// A mode that keeps the run from what it must do (replace the page, make a
// file beside it; with --strict, read a page) fails the run, in the batch
// mode naming the file or folder and the reason, and the earlier page stays
// as it was. The command-line window run fails the same way and opens nothing.
TEST(HostileTrees, ModesThatKeepTheRunFromItsWorkFailItAndKeepTheEarlierPage) {
    const struct {
        const char* what;
        std::string path;  // the file or folder given the mode, relative to the site
        mode_t mode;
        bool strict;  // fails only with --strict (the window has no such choice)
    } cases[] = {
        {"unreadable page", "sub/secret.html", 0, true},
        {"read-only page", kPageName, 0444, false},
        {"read-only folder", "", 0555, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string folder = dir / "site";
        dir.WriteFile("site/a.html", "<title>A</title>\n");
        dir.WriteFile("site/sub/secret.html", "<title>Secret</title>\n");
        dir.WriteFile("site/" + kPageName, kEarlierPage);
        std::string skip;
        const ChildOptions options = PermissionBitsApply(dir, folder, kExe, skip);
        if (!skip.empty()) GTEST_SKIP() << skip;
        const std::string culprit = c.path.empty() ? folder : folder + "/" + c.path;
        ASSERT_EQ(chmod(culprit.c_str(), c.mode), 0);
        const auto names = OtherNames(folder);

        std::vector<std::string> command = {kExe, "--batch", folder};
        if (c.strict) command.insert(command.begin() + 2, "--strict");
        const ChildResult batch = RunChild(command, options);
        ExpectFailureKeepsPage(batch, folder, names, culprit);
        EXPECT_NE(batch.err.find(culprit + ": Permission denied"), std::string::npos)
            << Describe(batch);
        EXPECT_EQ(batch.out, "") << "a failed run printed a page's path";
        if (c.strict) continue;
        TempDir scratch;
        chmod(scratch.path().c_str(), 0777);
        std::string desktop;
        ExpectFailureKeepsPage(Window(folder, scratch, &desktop, options), folder, names, "", true);
        EXPECT_EQ(desktop, "") << "a failed run opened its folder";
    }
}

// What cannot be read is told, never dropped in silence: a folder that
// cannot be listed and a page that cannot be read are marked in the page
// where they stand, in every layout, each named on stderr, and the run ends
// with status 3; with --strict either fails the run and keeps the earlier
// page. A fully readable tree's page has no mark.
TEST(HostileTrees, WhatCannotBeReadIsMarkedToldAndEndsWithItsOwnStatus) {
    const std::string folderMark = Sjis("■読めないフォルダ(") + "locked)";
    const std::string pageMark = Sjis("読めないファイル(") + "secret.html)";
    const struct {
        const char* what;
        std::string locked;  // given no rights, relative to the site
        std::string mark;
        std::string absent;  // what the page must not show
    } cases[] = {
        {"folder", "locked", folderMark, "hidden.html"},
        {"page", "secret.html", pageMark, ">Secret<"},
    };
    for (const auto& c : cases) {
        for (const char* layout : {"flat", "indented", "horizontal"}) {
            SCOPED_TRACE(std::string(c.what) + " " + layout);
            TempDir dir;
            const std::string folder = dir / "site";
            dir.WriteFile("site/a.html", "<title>A</title>\n");
            dir.WriteFile("site/locked/hidden.html", "<title>Hidden</title>\n");
            dir.WriteFile("site/secret.html", "<title>Secret</title>\n");
            dir.WriteFile("site/" + kPageName, kEarlierPage);
            std::string skip;
            ChildOptions options = PermissionBitsApply(dir, folder, kExe, skip);
            if (!skip.empty()) GTEST_SKIP() << skip;
            const auto names = OtherNames(folder);

            const ChildResult whole = Batch(folder, {"--layout", layout}, options);
            ExpectPageWritten(whole, folder, names);
            EXPECT_EQ(ReadWholeFile(folder + "/" + kPageName).find(Sjis("読めない")),
                      std::string::npos);
            EXPECT_EQ(whole.err, "");
            const std::string first = ReadWholeFile(folder + "/" + kPageName);

            const std::string culprit = folder + "/" + c.locked;
            ASSERT_EQ(chmod(culprit.c_str(), 0), 0);
            const ChildResult strict = Batch(folder, {"--layout", layout, "--strict"}, options);
            ASSERT_FALSE(strict.timedOut);
            EXPECT_EQ(strict.status, 1) << Describe(strict);
            EXPECT_NE(strict.err.find(culprit + ": Permission denied"), std::string::npos)
                << Describe(strict);
            EXPECT_EQ(ReadWholeFile(folder + "/" + kPageName), first);
            EXPECT_EQ(strict.out, "");

            const ChildResult partly = Batch(folder, {"--layout", layout}, options);
            ASSERT_FALSE(partly.timedOut);
            EXPECT_EQ(partly.status, 3) << Describe(partly);
            EXPECT_NE(partly.err.find(culprit + ": Permission denied"), std::string::npos)
                << Describe(partly);
            const std::string page = ReadWholeFile(folder + "/" + kPageName);
            EXPECT_NE(page, first) << "the page was not written";
            EXPECT_NE(page.find(c.mark), std::string::npos) << page;
            EXPECT_EQ(page.find(c.absent), std::string::npos) << page;
            EXPECT_NE(page.find(">A<"), std::string::npos) << page;
            EXPECT_EQ(OtherNames(folder), names) << "a temporary file was left behind";
        }
    }
}

// Failures that no mode gives, injected into the system calls that list a
// subfolder (where strace can inject them): the folder is told and marked,
// never dropped in silence, and the rest of the tree is listed.
TEST(HostileTrees, InjectedListingFailuresAreToldNotDropped) {
    if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "strace is not installed";
    const struct {
        const char* call;
        const char* error;
        const char* reason;
    } cases[] = {
        {"getdents64", "EIO", "Input/output error"},
        {"openat", "EMFILE", "Too many open files"},
        {"openat", "EACCES", "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.error);
        TempDir dir;
        const std::string folder = dir / "site";
        dir.WriteFile("site/a.html", "<title>A</title>\n");
        dir.WriteFile("site/sub/b.html", "<title>B</title>\n");
        dir.WriteFile("site/sub2/c.html", "<title>C</title>\n");
        ChildOptions tracing;
        tracing.environment = SanitizerEnvironmentForTracing();
        // The run opens its subfolders from the open run folder, by their
        // names below it ("sub"), and lists them through the descriptor it
        // got (which names folder/sub).
        const ChildResult result =
            RunChild({"/usr/bin/strace", "-f", "-qq", "-o", "/dev/null", "-P", folder + "/sub",
                      "-P", "sub", "-e", std::string("trace=") + c.call, "-e",
                      std::string("inject=") + c.call + ":error=" + c.error, kExe, "--batch",
                      "--quiet", "--layout", "indented", folder},
                     tracing);
        ASSERT_FALSE(result.timedOut);
        EXPECT_EQ(result.status, 3) << Describe(result);
        EXPECT_NE(result.err.find("cannot list folder " + folder + "/sub: " + c.reason),
                  std::string::npos)
            << Describe(result);
        const std::string page = ReadWholeFile(folder + "/" + kPageName);
        EXPECT_NE(page.find("<a href=\"sub/\">" + Sjis("■読めないフォルダ(sub)") + "</a>"),
                  std::string::npos)
            << page;
        EXPECT_EQ(page.find(">B<"), std::string::npos);
        EXPECT_NE(page.find(">C<"), std::string::npos);
    }
}

// A link whose target cannot even be looked up (it lies in a folder closed
// to the runner) is a name that cannot be reached: marked and told, whatever
// the page's settings, where a link that leads nowhere is a page without title.
TEST(HostileTrees, ANameThatCannotBeReachedIsTold) {
    TempDir dir;
    const std::string folder = dir / "site";
    dir.WriteFile("site/a.html", "<title>A</title>\n");
    dir.WriteFile("closed/inside/x.html", "<title>X</title>\n");
    std::string skip;
    ChildOptions options = PermissionBitsApply(dir, folder, kExe, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    MakeLink(dir / "closed/inside", folder + "/peek");
    MakeLink(dir / "nowhere", folder + "/gone.html");
    ASSERT_EQ(chmod((dir / "closed").c_str(), 0700), 0);
    if (geteuid() != 0) GTEST_SKIP() << "the closed folder is the runner's own";

    const ChildResult result = Batch(folder, {}, options);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, 3) << Describe(result);
    EXPECT_NE(result.err.find("cannot look up " + folder + "/peek: Permission denied"),
              std::string::npos)
        << Describe(result);
    std::vector<std::string> texts;
    for (const auto& link : Links(ReadWholeFile(folder + "/" + kPageName)))
        texts.push_back(link.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"A", Untitled("gone.html"),
                                               Sjis("読めないファイル(peek)")}));
}

// Run by root over a tree that another user owns, a link that user planted
// publishes nothing they could not read themselves: a link is followed only
// where its owner owns what it leads to. --follow-all-links follows it.
TEST(HostileTrees, ARootRunOverAPlantedLinkPublishesOnlyWhatTheOwnerMayRead) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: a run whose rights exceed the tree owner's";
    TempDir dir;
    const std::string folder = dir / "site";
    dir.WriteFile("site/a.html", "<title>A</title>\n");
    dir.WriteFile("site/own/b.html", "<title>B</title>\n");
    dir.WriteFile("root-only/folder/payroll.html", "<title>ROOT ONLY: salary list</title>\n");
    dir.WriteFile("root-only/secret.html", "<title>ROOT ONLY: secret</title>\n");
    ASSERT_EQ(chmod((dir / "root-only").c_str(), 0700), 0);
    MakeLink(dir / "root-only/folder", folder + "/leak");
    MakeLink(dir / "root-only/secret.html", folder + "/leak.html");
    MakeLink("own", folder + "/mine");                       // the user's own folder
    MakeLink(dir / "root-only/folder", folder + "/rooted");  // root's own link: followed
    const std::string nobody = std::to_string(kNobodyId);
    RunProcess({"chown", "-R", nobody + ":" + nobody, folder});
    ASSERT_EQ(lchown((folder + "/rooted").c_str(), 0, 0), 0);

    const ChildResult guarded = Batch(folder, {"--layout", "indented"});
    ExpectPageWritten(guarded, folder, OtherNames(folder));
    const std::string page = ReadWholeFile(folder + "/" + kPageName);
    EXPECT_EQ(page.find("leak/payroll.html"), std::string::npos) << page;
    EXPECT_EQ(page.find("ROOT ONLY: secret"), std::string::npos) << page;
    EXPECT_NE(page.find(">" + Untitled("leak.html") + "<"), std::string::npos) << page;
    EXPECT_NE(page.find("\"leak/\""), std::string::npos) << "the link is listed";
    EXPECT_NE(page.find("rooted/payroll.html"), std::string::npos) << page;

    const ChildResult all = Batch(folder, {"--layout", "indented", "--follow-all-links"});
    ExpectPageWritten(all, folder, OtherNames(folder));
    const std::string followed = ReadWholeFile(folder + "/" + kPageName);
    EXPECT_NE(followed.find("ROOT ONLY: secret"), std::string::npos) << followed;
    // The folder is entered once: at the first link to it.
    EXPECT_NE(followed.find("leak/payroll.html"), std::string::npos) << followed;
}

// A tree beyond the entry limit fails the run with a clear message, the
// earlier page kept; 0 takes any tree. Six entries: four files, a folder and
// the earlier page.
TEST(HostileTrees, ATreeBeyondTheEntryLimitFailsTheRunAndKeepsThePage) {
    TempDir dir;
    for (const char* name : {"a.html", "b.html", "c/d.html", "c/e.html"}) dir.WriteFile(name, "");
    dir.WriteFile(kPageName, kEarlierPage);
    const auto names = OtherNames(dir.path());
    ExpectFailureKeepsPage(Batch(dir.path(), {"--max-entries", "5"}), dir.path(), names,
                           "holds more than 5 entries");
    ExpectPageWritten(Batch(dir.path(), {"--max-entries=6"}), dir.path(), names);
    ExpectPageWritten(Batch(dir.path(), {"--max-entries", "0"}), dir.path(), names);
    const ChildResult refused = Batch(dir.path(), {"--max-entries", "-1"});
    EXPECT_EQ(refused.status, 2) << Describe(refused);
}

TEST(HostileTrees, EveryByteInNamesGivesWorkingLinksAndAValidPage) {
    TempDir dir;
    std::set<std::string> pages;  // names of pages whose title is "T" + hex of the byte
    for (int byte = 1; byte <= 0xFF; ++byte) {
        if (byte == '/') continue;
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02X", byte);
        const std::string name = "p" + std::string(1, static_cast<char>(byte)) + ".html";
        dir.WriteFile(name, std::string("<title>T") + hex + "</title>\n");
        pages.insert(name);
    }
    std::string low, high;
    for (int byte = 1; byte < 0x80; ++byte)
        if (byte != '/') low.push_back(static_cast<char>(byte));
    for (int byte = 0x80; byte <= 0xFF; ++byte) high.push_back(static_cast<char>(byte));
    const std::vector<std::string> others = {
        low,                           // every ASCII byte in one name
        high,                          // every high byte in one name
        "bad\xff\xfe utf8.txt",        // invalid UTF-8
        "\xc0\xaf overlong.txt",       // an overlong "/"
        "\xed\xa0\x80 surrogate.txt",  // an encoded surrogate
        "cut\xe8\xa1.txt",             // a character cut short
        "\x95\x5c sjis.txt",           // Shift_JIS bytes, trail byte "\"
        std::string(255, 'n'),         // the longest name
        [] {
            std::string s;
            for (int i = 0; i < 85; ++i) s += "\xe8\xa1\xa8";
            return s;
        }(),
        "&amp;<b>\"'.txt",        // markup in a name
        "\xf0\x9f\x98\x80&.txt",  // not in Shift_JIS at all
    };
    for (const auto& name : others) dir.WriteFile(name, "x");
    const auto names = OtherNames(dir.path());

    auto result = Batch(dir.path(), {"--all-files"});
    ExpectPageWritten(result, dir.path(), names);
    const std::string page = ReadWholeFile(dir / kPageName);
    EXPECT_EQ(FirstInvalidCp932(page), std::string::npos) << "the page is not Shift_JIS";

    std::set<std::string> reached;
    for (const auto& link : Links(page)) {
        SCOPED_TRACE(link.href);
        EXPECT_TRUE(IsHrefSafe(link.href));
        for (char c : {'<', '>', '"'}) EXPECT_EQ(link.text.find(c), std::string::npos);
        const std::string name = DecodeHref(link.href);
        reached.insert(name);
        if (pages.count(name)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(name[1]));
            EXPECT_EQ(link.text, std::string("T") + hex);
        }
    }
    EXPECT_EQ(std::vector<std::string>(reached.begin(), reached.end()), names)
        << "every file must have exactly the link that leads to it";
}

TEST(HostileTrees, TwoThousandNestedFoldersAreWalkedAndTheBottomPageRead) {
    TempDir dir;
    const int depth = 2000;
    MakeDeepTree(dir.path(), depth, "d", "bottom.html", "<title>Deep bottom</title>\n");
    const auto names = OtherNames(dir.path());
    std::string href;
    for (int i = 0; i < depth; ++i) href += "d/";
    href += "bottom.html";

    ExpectPageWritten(Batch(dir.path(), {"--layout", "indented"}), dir.path(), names);
    const std::string indented = ReadWholeFile(dir / kPageName);
    // The bottom page is at level 2001, two ems further in for each level
    // below the first; the first folder is not indented at all.
    EXPECT_EQ(Count(indented, "<div style = \"text-indent:4000em\"><a href=\"" + href +
                                  "\">Deep bottom</a></div>\r\n"),
              1u);
    EXPECT_EQ(Count(indented, "<div style = \"text-indent:0em\"><a href=\"d/\">"), 1u);

    ExpectPageWritten(Batch(dir.path()), dir.path(), names);
    const std::string flat = ReadWholeFile(dir / kPageName);
    EXPECT_NE(flat.find("\"" + href + "\">Deep bottom</a>"), std::string::npos);
    TempDir scratch;
    ExpectPageWritten(Window(dir.path(), scratch), dir.path(), names);
    EXPECT_TRUE(ReadWholeFile(dir / kPageName) == flat) << "the window wrote another page";
}

TEST(HostileTrees, HundredThousandFilesInOneFolder) {
    TempDir dir;
    const int count = 100000;
    int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%06d.%s", i, i % 10 == 0 ? "html" : "txt");
        int fd = openat(folder, name, O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << name;
        close(fd);
    }
    close(folder);

    auto result = Batch(dir.path(), {"--all-files"});
    ASSERT_FALSE(result.timedOut) << Describe(result);
    EXPECT_EQ(result.status, 0) << Describe(result);
    EXPECT_EQ(ListFolder(dir.path()).size(), static_cast<size_t>(count + 1));
    const auto links = Links(ReadWholeFile(dir / kPageName));
    ASSERT_EQ(links.size(), static_cast<size_t>(count));
    EXPECT_EQ(links.front().href, "f000000.html");
    EXPECT_EQ(links.back().href, "f099999.txt");
    EXPECT_EQ(links.front().text, Untitled("f000000.html"));
}

TEST(HostileTrees, TwoHundredMegabytePagesWithoutALineEnd) {
    TempDir dir;
    const off_t size = 200 << 20;
    {  // title, then zero bytes: sparse, costs no disk
        dir.WriteFile("sparse.html", "<title>Sparse big</title>");
        ASSERT_EQ(truncate((dir / "sparse.html").c_str(), size), 0);
    }
    {  // an unclosed title that runs on for 200 MB of text
        int fd = open((dir / "text.html").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "<TITLE>", 7), 7);
        const std::string chunk(1 << 20, 'x');
        for (off_t written = 0; written < size; written += chunk.size())
            ASSERT_EQ(write(fd, chunk.data(), chunk.size()), static_cast<ssize_t>(chunk.size()));
        close(fd);
    }
    {  // nothing but zero bytes
        dir.WriteFile("zeros.html", "");
        ASSERT_EQ(truncate((dir / "zeros.html").c_str(), size), 0);
    }
    const auto names = OtherNames(dir.path());

    auto result = Batch(dir.path());
    ExpectPageWritten(result, dir.path(), names);
    const auto links = Links(ReadWholeFile(dir / kPageName));
    ASSERT_EQ(links.size(), 3u);
    EXPECT_EQ(links[0].text, "Sparse big");
    EXPECT_EQ(links[1].text, std::string(255, 'x')) << "a title is cut at 255 bytes";
    EXPECT_EQ(links[2].text, Untitled("zeros.html"));
}

TEST(HostileTrees, PageNameTakenByAFolderFailsAndLeavesItAlone) {
    TempDir dir;
    dir.WriteFile("a.html", "<title>A</title>\n");
    dir.WriteFile(kPageName + "/inside.txt", "keep me");
    const auto before = ListFolder(dir.path());

    auto result = Batch(dir.path());
    ASSERT_FALSE(result.timedOut) << Describe(result);
    EXPECT_EQ(result.status, 1) << Describe(result);
    EXPECT_NE(result.err.find(dir / kPageName), std::string::npos) << Describe(result);
    EXPECT_EQ(ListFolder(dir.path()), before) << "a temporary file was left behind";
    EXPECT_EQ(ReadWholeFile(dir / (kPageName + "/inside.txt")), "keep me");
}

TEST(HostileTrees, PageNameTakenByALinkReplacesTheLinkNotItsTarget) {
    TempDir dir;
    const std::string folder = dir / "site";
    dir.WriteFile("site/a.html", "<title>A</title>\n");
    dir.WriteFile("outside.html", kEarlierPage);
    MakeLink("../outside.html", folder + "/" + kPageName);
    const auto names = OtherNames(folder);

    auto result = Batch(folder);
    ExpectPageWritten(result, folder, names);  // also: now a regular file
    EXPECT_EQ(ReadWholeFile(dir / "outside.html"), kEarlierPage) << "written through the link";
    const auto links = Links(ReadWholeFile(folder + "/" + kPageName));
    ASSERT_EQ(links.size(), 1u) << "the page listed itself";
    EXPECT_EQ(links[0].href, "a.html");
}

TEST(HostileTrees, ReadOnlyMountFailsAndKeepsTheEarlierPage) {
    if (const std::string why = WhyNoPrivateMounts(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    const std::string folder = dir / "site";
    dir.WriteFile("site/a.html", "<title>A</title>\n");
    dir.WriteFile("site/" + kPageName, kEarlierPage);
    ASSERT_EQ(mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    MountGuard guard(folder);
    ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    const auto names = OtherNames(folder);

    ExpectFailureKeepsPage(Batch(folder), folder, names, folder);
}

TEST(HostileTrees, FullDiskFailsAndKeepsTheEarlierPage) {
    if (const std::string why = WhyNoPrivateMounts(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    const std::string disk = dir / "disk";
    dir.MakeFolder("disk");
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
    MountGuard guard(disk);
    // Enough long names that the page needs far more than the space left.
    for (int i = 0; i < 400; ++i) {
        char name[300];
        std::snprintf(name, sizeof name, "%03d-%s.txt", i, std::string(200, 'n').c_str());
        dir.WriteFile("disk/" + std::string(name), "");
    }
    dir.WriteFile("disk/" + kPageName, kEarlierPage);
    {  // fill what is left
        int fd = open((disk + "/.filler").c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        const std::string chunk(4096, 'f');
        while (write(fd, chunk.data(), chunk.size()) > 0) {
        }
        close(fd);
    }
    const auto names = OtherNames(disk);

    auto result = Batch(disk, {"--all-files"});
    ExpectFailureKeepsPage(result, disk, names, disk);
    EXPECT_NE(result.err.find(std::strerror(ENOSPC)), std::string::npos) << Describe(result);
}

// Every signal that asks the program to end (Ctrl-C, SIGTERM and the
// hang-up of its terminal) stops a run as the stop command does: no page,
// the earlier one kept, nothing left behind, the signal's exit status, and
// in the batch mode a word on stderr.
TEST(HostileTrees, SignalsDuringARunKeepTheEarlierPage) {
    TempDir dir;
    // A page that takes far longer to read than any signal needs to arrive:
    // a run that has opened it is still reading it when the signal comes.
    MakeEndlessPage(dir / "long.html");
    dir.WriteFile(kPageName, kEarlierPage);
    const auto names = OtherNames(dir.path());

    TempDir scratch;
    const std::string desktopLog = scratch / "desktop.log";
    ChildOptions windowOptions;
    windowOptions.environment = {"QT_QPA_PLATFORM=offscreen",
                                 "ZELKAT_LOCK_DIR=" + scratch / "locks",
                                 "ZELKAT_DESKTOP_LOG=" + desktopLog};
    struct Case {
        bool window;
        int signal;
        int status;
    };
    for (const Case& run :
         {Case{false, SIGINT, 130}, Case{false, SIGTERM, 143}, Case{false, SIGHUP, 129},
          Case{true, SIGINT, 130}, Case{true, SIGTERM, 143}, Case{true, SIGHUP, 129}}) {
        SCOPED_TRACE(std::string(run.window ? "window, " : "batch, ") + strsignal(run.signal));
        const SignalledRun stopped =
            StopBySignal(run.window ? std::vector<std::string>{kExe, dir.path()}
                                    : std::vector<std::string>{kExe, "--batch", dir.path()},
                         run.window ? windowOptions : ChildOptions{}, dir / "long.html", run.signal,
                         scratch.path());
        ASSERT_TRUE(stopped.beganReading) << "the run never opened the page: " << stopped.output;
        ASSERT_TRUE(stopped.ended) << "the signal did not end the run";
        EXPECT_EQ(stopped.killedBy, 0) << "killed by the signal instead of stopping";
        EXPECT_EQ(stopped.status, run.status);
        if (!run.window) {
            EXPECT_NE(stopped.output.find("stopped"), std::string::npos) << stopped.output;
        }
        EXPECT_EQ(ReadWholeFile(dir / kPageName), kEarlierPage);
        EXPECT_EQ(OtherNames(dir.path()), names) << "a temporary file was left behind";
    }
    EXPECT_EQ(ReadWholeFile(desktopLog), "") << "a stopped run opened its folder";

    // Killed outright, a run cannot tidy up, but the earlier page is still
    // whole, and the next run writes its page as usual and removes the
    // temporary page the killed one left.
    {
        FileWatch created(dir.path(), IN_CREATE);
        BackgroundChild child({kExe, "--batch", "--quiet", dir.path()});
        const bool writing = created.WaitFor(
            [](const std::string& name) { return name.rfind("." + kPageName + ".", 0) == 0; }, 60);
        ASSERT_TRUE(writing) << "the run never began its page (status " << child.status() << ")";
        child.Signal(SIGKILL);
        ASSERT_TRUE(child.Wait(60));
        EXPECT_EQ(ReadWholeFile(dir / kPageName), kEarlierPage);
        EXPECT_EQ(OtherNames(dir.path()).size(), names.size() + 1) << "no temporary page was left";
    }
    // The temporary page it left is no part of the next page, even when
    // every file is listed, and the next run removes it.
    dir.WriteFile("long.html", "<title>Long</title>\n");  // the next run reads it to its end
    const ChildResult next = Batch(dir.path(), {"--all-files"});
    ASSERT_FALSE(next.timedOut) << Describe(next);
    EXPECT_EQ(next.status, 0) << Describe(next);
    const auto links = Links(ReadWholeFile(dir / kPageName));
    ASSERT_EQ(links.size(), 1u) << "the temporary page of the killed run is listed";
    EXPECT_EQ(links[0].href, "long.html");
    EXPECT_EQ(links[0].text, "Long");
    EXPECT_EQ(OtherNames(dir.path()), names) << "the temporary page of the killed run stays";
}

// Does the process `pid` ignore `signal` (as /proc says)?
bool Ignores(pid_t pid, int signal) {
    const std::string status = ReadWholeFile("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find("SigIgn:");
    if (at == std::string::npos) return false;
    const unsigned long long ignored = std::stoull(status.substr(at + 7), nullptr, 16);
    return (ignored >> (signal - 1) & 1) != 0;
}

// Started with hang-ups ignored, as nohup starts it, a run goes on through
// SIGHUP: SIGHUP is still ignored while it runs (so the system drops it as
// it is sent), and the SIGTERM sent after it is what stops the run.
TEST(HostileTrees, AHangUpIgnoredFromTheStartStaysIgnored) {
    TempDir dir;
    MakeEndlessPage(dir / "long.html");
    dir.WriteFile(kPageName, kEarlierPage);
    const auto names = OtherNames(dir.path());
    TempDir scratch;
    ChildOptions windowOptions;
    windowOptions.environment = {"QT_QPA_PLATFORM=offscreen",
                                 "ZELKAT_LOCK_DIR=" + scratch / "locks",
                                 "ZELKAT_DESKTOP_LOG=" + scratch / "desktop.log"};
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "batch");
        std::vector<std::string> argv = {"nohup", kExe, dir.path()};
        if (!window) argv.insert(argv.begin() + 2, "--batch");
        const std::string log = scratch / "nohup.log";
        FileWatch opened(dir / "long.html", IN_OPEN);
        BackgroundChild child(argv, window ? windowOptions : ChildOptions{}, log);
        ASSERT_TRUE(opened.WaitFor([](const std::string&) { return true; }, 60))
            << "the run never opened the page: " << ReadWholeFile(log);
        EXPECT_TRUE(Ignores(child.id(), SIGHUP)) << "SIGHUP is handled under nohup";
        child.Signal(SIGHUP);
        child.Signal(SIGTERM);
        ASSERT_TRUE(child.Wait(60)) << "the run did not end";
        EXPECT_EQ(child.killedBy(), 0) << ReadWholeFile(log);
        EXPECT_EQ(child.status(), 128 + SIGTERM) << ReadWholeFile(log);
        EXPECT_EQ(ReadWholeFile(dir / kPageName), kEarlierPage);
        EXPECT_EQ(OtherNames(dir.path()), names) << "a temporary file was left behind";
    }
}

// A title of millions of tags, which are its text: reading it must stop
// once the title's first bytes are known, not walk all of them.
TEST(HostileTrees, TitleOfMillionsOfTagsIsReadInTime) {
    TempDir dir;
    std::string line = "<title>Tagged";
    line.reserve(24 << 20);
    while (line.size() < (24 << 20)) line += "<b>x</b><i>";
    line += "</title>\n";
    dir.WriteFile("tags.html", line);
    const auto names = OtherNames(dir.path());

    ChildOptions options;
    options.timeoutSeconds = 240;
    ExpectPageWritten(Batch(dir.path(), {}, options), dir.path(), names);
    const auto links = Links(ReadWholeFile(dir / kPageName));
    ASSERT_EQ(links.size(), 1u);
    std::string expected;
    for (const char c : line.substr(7, 255)) {
        expected += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    }
    EXPECT_EQ(links[0].text, expected);
}

// A folder mounted onto its own subfolder loops without any link.
TEST(HostileTrees, BindMountLoopIsListedNotEntered) {
    if (const std::string why = WhyNoPrivateMounts(); !why.empty()) GTEST_SKIP() << why;
    TempDir dir;
    const std::string folder = dir / "site";
    dir.WriteFile("site/a.html", "<title>A</title>\n");
    dir.MakeFolder("site/loop");
    ASSERT_EQ(mount(folder.c_str(), (folder + "/loop").c_str(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    MountGuard guard(folder + "/loop");
    const auto names = OtherNames(folder);

    ExpectPageWritten(Batch(folder, {"--layout", "indented"}), folder, names);
    const std::string page = ReadWholeFile(folder + "/" + kPageName);
    EXPECT_EQ(Count(page, "a.html\""), 1u) << "the loop was entered";
    EXPECT_EQ(Count(page, "\"loop/\""), 1u);
}

// What vanishes or changes between the scan and the reading of titles is
// driven through the core at fixed points, so the case is exact every time:
// during the scan, just before a folder is listed (after its parent was),
// and after the scan but before the writer starts, which is before any
// title is read.
TEST(HostileTrees, PagesThatVanishOrChangeDuringTheRunAreListedWithoutTitle) {
    TempDir dir;
    dir.WriteFile("a.html", "<title>A</title>\n");
    dir.WriteFile("gone.html", "<title>Gone</title>\n");
    dir.WriteFile("now-fifo.html", "<title>Fifo</title>\n");
    dir.WriteFile("sub/lost.html", "<title>Lost</title>\n");
    dir.WriteFile("z.html", "<title>Z</title>\n");
    dir.WriteFile(kPageName, kEarlierPage);

    FolderScanner scanner;
    // The folder "sub" goes after the scan has listed its parent, just before
    // it is listed itself.
    scanner.SetListingObserver([&](const std::string& path) {
        if (path == dir / "sub") RunProcess({"rm", "-rf", path});
    });
    std::atomic<bool> stop{false};
    ASSERT_TRUE(scanner.Scan(dir.path(), stop).Is(ScanOutcome::Completed));
    unlink((dir / "gone.html").c_str());
    unlink((dir / "now-fifo.html").c_str());
    ASSERT_EQ(mkfifo((dir / "now-fifo.html").c_str(), 0644), 0);  // would block a plain open

    const ForkedRun run = RunForked([&] {
        ContentsPageJob job;
        job.folderPath = dir.path();
        job.entries = &scanner.Entries();
        job.stop = &stop;
        const Result<PageOutcome> written = WriteContentsPage(job);
        return written.Is(PageOutcome::Written) ? std::string("written") : written.error.text;
    });
    ASSERT_TRUE(run.finished) << "the run hung or died";
    ASSERT_EQ(run.report, "written");

    std::vector<std::string> texts;
    for (const auto& link : Links(ReadWholeFile(dir / kPageName))) texts.push_back(link.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"A", Untitled("gone.html"),
                                               Untitled("now-fifo.html"), "Z"}));
    EXPECT_EQ(OtherNames(dir.path()),
              (std::vector<std::string>{"a.html", "now-fifo.html", "z.html"}));
}

// A page the listing called a regular file is opened without a look at it
// first; one swapped just before that open, on the thread that reads it, is
// still never blocked on and never read unless it is a regular file, and a
// link put in its place is followed as a listed link would be.
TEST(HostileTrees, PagesSwappedJustBeforeTheirTitleIsReadAreNeverBlockedOn) {
    const struct {
        const char* what;
        std::function<void(const std::string& page, const std::string& outside)> swap;
        std::string text;
    } cases[] = {
        {"deleted", [](const std::string& page, const std::string&) { unlink(page.c_str()); },
         Untitled("swap.html")},
        {"a FIFO",
         [](const std::string& page, const std::string&) {
             unlink(page.c_str());
             mkfifo(page.c_str(), 0644);
         },
         Untitled("swap.html")},
        {"a link to a FIFO",
         [](const std::string& page, const std::string& outside) {
             mkfifo((outside + "/fifo").c_str(), 0644);
             unlink(page.c_str());
             symlink((outside + "/fifo").c_str(), page.c_str());
         },
         Untitled("swap.html")},
        {"a folder",
         [](const std::string& page, const std::string&) {
             unlink(page.c_str());
             mkdir(page.c_str(), 0755);
         },
         Untitled("swap.html")},
        {"a link to a titled page",
         [](const std::string& page, const std::string& outside) {
             unlink(page.c_str());
             symlink((outside + "/target.html").c_str(), page.c_str());
         },
         "Target"},
    };
    for (const unsigned readers : {0u, 3u}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", readers " + std::to_string(readers));
            TempDir dir;
            dir.WriteFile("site/a.html", "<title>A</title>\n");
            dir.WriteFile("site/sub/swap.html", "<title>Swap</title>\n");
            dir.WriteFile("site/z.html", "<title>Z</title>\n");
            dir.WriteFile("outside/target.html", "<title>Target</title>\n");
            const std::string site = dir / "site";
            FolderScanner scanner;
            std::atomic<bool> stop{false};
            ASSERT_TRUE(scanner.Scan(site, stop).Is(ScanOutcome::Completed));

            const ForkedRun run = RunForked([&] {
                ContentsPageJob job;
                job.folderPath = site;
                job.entries = &scanner.Entries();
                job.stop = &stop;
                job.titleReading.readers = readers;
                job.titleReading.beforeRead = [&](std::size_t entry) {
                    if (scanner.Entries()[entry].name == "swap.html")
                        c.swap(site + "/sub/swap.html", dir / "outside");
                };
                const Result<PageOutcome> written = WriteContentsPage(job);
                return written.Is(PageOutcome::Written) ? std::string("written")
                                                        : written.error.text;
            });
            ASSERT_TRUE(run.finished) << "the run hung or died";
            ASSERT_EQ(run.report, "written");
            std::vector<std::string> texts;
            for (const auto& link : Links(ReadWholeFile(site + "/" + kPageName)))
                texts.push_back(link.text);
            EXPECT_EQ(texts, (std::vector<std::string>{"A", c.text, "Z"}));
        }
    }
}

// The run's folder renamed mid-run, and another folder (or a link to one)
// put in its place: at its first entry, while the folders below it are
// still to be listed, or as the writing begins, before any title is read or
// the page is replaced. The run goes on in the folder it opened, wherever
// that is by now, and never reaches the other.
TEST(HostileTrees, ARunFolderSwappedMidRunKeepsTheRunInTheFolderItOpened) {
    enum class When { FirstEntry, Writing };
    const struct {
        When when;
        bool link;  // a link to the other folder takes the place, or the folder itself
    } cases[] = {
        {When::FirstEntry, false},
        {When::FirstEntry, true},
        {When::Writing, false},
        {When::Writing, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.when == When::Writing ? "writing" : "first entry") +
                     (c.link ? ", a link" : ", a folder"));
        TempDir dir;
        dir.WriteFile("run/a.html", "<title>Ours A</title>\n");
        dir.WriteFile("run/sub/b.html", "<title>Ours B</title>\n");
        dir.WriteFile("run/" + kPageName, kEarlierPage);
        dir.WriteFile("other/a.html", "<title>Theirs A</title>\n");
        dir.WriteFile("other/sub/b.html", "<title>Theirs B</title>\n");
        dir.WriteFile("other/sub/c.html", "<title>Theirs C</title>\n");

        // Swaps the folders on the run's own thread, at the moment the case names.
        struct Swapper : RunObserver {
            const TempDir& dir;
            When when;
            bool link;
            bool swapped = false;
            Swapper(const TempDir& d, When w, bool l) : dir(d), when(w), link(l) {}
            void Swap() {
                if (swapped) return;
                swapped = true;
                EXPECT_EQ(rename((dir / "run").c_str(), (dir / "run.moved").c_str()), 0);
                if (link)
                    EXPECT_EQ(symlink("other", (dir / "run").c_str()), 0);
                else
                    EXPECT_EQ(rename((dir / "other").c_str(), (dir / "run").c_str()), 0);
            }
            void Scanned(std::size_t found) override {
                if (when == When::FirstEntry && found == 1) Swap();
            }
            void Progressed(std::size_t done, std::size_t) override {
                if (when == When::Writing && done == 0) Swap();
            }
        } swapper(dir, c.when, c.link);
        std::atomic<bool> stop{false};
        const Result<RunOutcome> result =
            RunContents(dir / "run", ContentsSettings{}, stop, swapper);
        ASSERT_TRUE(swapper.swapped);
        ASSERT_TRUE(result.Is(RunOutcome::PageWritten)) << result.error.text;

        std::vector<std::string> texts;
        for (const auto& link : Links(ReadWholeFile(dir / ("run.moved/" + kPageName))))
            texts.push_back(link.text);
        EXPECT_EQ(texts, (std::vector<std::string>{"Ours A", "Ours B"}));
        const std::string other = c.link ? dir / "other" : dir / "run";
        EXPECT_EQ(ListFolder(other), (std::vector<std::string>{"a.html", "sub"}));
        EXPECT_EQ(ListFolder(other + "/sub"), (std::vector<std::string>{"b.html", "c.html"}));
    }
}

}  // namespace
