/*
 * Gives the tests real-disk folders, file reading and listing, and ways to run work in another
 * process. A TempDir makes its own root, writes files below it through MakeFolders, and hands the
 * root to RemoveTree when it is destroyed. Failures while building a test's files throw, while
 * ReadWholeFile and ListFolder answer with empty results instead. RunForked sends a string from a
 * forked child to the test through a pipe, and the child's exit status tells whether that string
 * is complete.
 */
#include "core/TestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/ChildProcess.h"

namespace {

// rm copes with trees deeper than PATH_MAX; write bits come back first so
// that folders a test made read-only can be emptied.
void RemoveTree(const std::string& path) {
    // The capital X gives execute permission to folders, which is needed to enter them, but not to
    // plain files that had none. Neither command's exit status is looked at.
    RunProcess({"chmod", "-R", "u+rwX", path});
    RunProcess({"rm", "-rf", path});
}

void MakeFolders(const std::string& path) {
    // The search starts at 1 to skip the leading slash. For "/tmp/t/a" the parts are "/tmp",
    // "/tmp/t" and "/tmp/t/a"; the last comes from substr with npos, which takes the whole path.
    // Parts that already exist are accepted through EEXIST.
    for (std::string::size_type slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            throw std::runtime_error("mkdir " + part + ": " + std::strerror(errno));
        if (slash == std::string::npos) break;
    }
}

}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zelkat-test-XXXXXX";
    // mkdtemp replaces the X letters in place, so it needs a writable buffer ending in a zero
    // byte.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    root = buffer.data();
}

TempDir::~TempDir() { RemoveTree(root); }

void TempDir::MakeFolder(const std::string& relative) const { MakeFolders(root + "/" + relative); }

void TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::string path = root + "/" + relative;
    // A slash is always found, because the path was just joined with one.
    auto slash = path.rfind('/');
    MakeFolders(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void MakeDeepTree(const std::string& root, int depth, const std::string& name,
                  const std::string& page, const std::string& content) {
    auto fail = [](const std::string& what) {
        throw std::runtime_error(what + ": " + std::strerror(errno));
    };
    int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) fail("open " + root);
    // One step down per round, relative to the descriptor of the folder above, so no call sees
    // more than one name. Closing the upper folder each time keeps the number of open descriptors
    // constant at any depth. With depth 0 the page lands directly in `root`.
    for (int i = 0; i < depth; ++i) {
        if (mkdirat(folder, name.c_str(), 0755) != 0) fail("mkdirat " + name);
        const int next = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        if (next < 0) fail("openat " + name);
        folder = next;
    }
    const int file = openat(folder, page.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    close(folder);
    if (file < 0) fail("create " + page);
    const bool written =
        write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    close(file);
    if (!written) fail("write " + page);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    // A folder that cannot be opened gives the same empty list as an empty one.
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting makes the results comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Listing the folder opens a descriptor that appears in the list itself, hence the minus one: with
// 0, 1 and 2 open, four names are read and 3 is returned.
int OpenDescriptorCount() { return static_cast<int>(ListFolder("/proc/self/fd").size()) - 1; }

// The one process runner of the tests, with its deadline (a hung child is
// killed and shows as a failure).
ProcessResult RunProcess(const std::vector<std::string>& argv) { return RunChild(argv); }

bool CanDropPrivileges() { return geteuid() == 0 && access("/usr/bin/setpriv", X_OK) == 0; }

ForkedRun RunForked(const std::function<std::string()>& work, bool unprivileged,
                    int timeoutSeconds) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(fds[0]);
        if (unprivileged && geteuid() == 0) {
            const gid_t nobody = kNobodyId;
            // Groups go first and the user last: once the user id is no longer root, the process
            // may not change its groups.
            if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                setresuid(nobody, nobody, nobody) != 0)
                _exit(3);
        }
        const std::string report = work();
        // A write to a pipe may take only part of the text, so the loop goes on from the first
        // unsent byte. An empty report skips the loop and still counts as success.
        for (size_t written = 0; written < report.size();) {
            const ssize_t n = write(fds[1], report.data() + written, report.size() - written);
            if (n <= 0) _exit(4);
            written += static_cast<size_t>(n);
        }
        // _exit leaves without running exit handlers or flushing stdio buffers copied from the
        // parent, which would otherwise repeat the test program's output.
        _exit(0);
    }
    // The parent must drop its own write end, or read would never report the end of the child's
    // text.
    close(fds[1]);
    ForkedRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd wanted{fds[0], POLLIN, 0};
        if (left <= 0) {
            timedOut = true;
            break;
        }
        if (poll(&wanted, 1, static_cast<int>(left)) < 0) {
            // An interrupted wait starts over with the time left worked out afresh, so signals do
            // not extend the deadline.
            if (errno == EINTR) continue;
            break;
        }
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.report.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    // Waiting comes after the reading: a child whose report is larger than the pipe holds could
    // not exit until someone read it. The call also keeps the child from staying a zombie.
    waitpid(pid, &status, 0);
    // Exit codes 3 (privileges not dropped) and 4 (report not sent) make this false, as does death
    // by a signal. `report` may then hold only part of the text.
    run.finished = !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
