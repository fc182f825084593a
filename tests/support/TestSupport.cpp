/*
 * Builds the files, folders and processes that tests work on, and inspects what a run leaves on a
 * Linux system. A TempDir makes a fresh folder when constructed, places everything under that root
 * and removes the tree when destroyed, so paths taken from it are good only during its lifetime.
 * The free functions read state back through the file system and /proc. A FileWatch must exist
 * before the action it is to notice, because inotify reports only what happens after the watch is
 * added.
 */
#include "support/TestSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/ChildProcess.h"

namespace {

// rm copes with trees deeper than PATH_MAX; write bits come back first so
// that folders a test made read-only can be emptied.
void RemoveTree(const std::string& path) {
    RunProcess({"chmod", "-R", "u+rwX", path});
    RunProcess({"rm", "-rf", path});
}

void MakeFolders(const std::string& path) {
    // The search starts at 1 to skip the leading slash. For "/tmp/t/a" the rounds make "/tmp",
    // "/tmp/t" and, with `slash` at npos, the whole path; folders already there pass as EEXIST.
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
    // mkdtemp writes the chosen name over the six X's in place, so it needs a writable,
    // null-terminated copy of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    root = buffer.data();
}

TempDir::~TempDir() { RemoveTree(root); }

std::string TempDir::operator/(const std::string& relative) const { return root + "/" + relative; }

void TempDir::MakeFolder(const std::string& relative) const { MakeFolders(root + "/" + relative); }

void TempDir::WriteFile(const std::string& relative, const std::string& bytes) const {
    std::string path = root + "/" + relative;
    auto slash = path.rfind('/');
    // A slash is always found, since `path` has one after the root. For "docs/a.htm" this makes
    // root and root/docs.
    MakeFolders(path.substr(0, slash));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

// Steps down by descriptor, one name at a time, so the whole path may grow longer than PATH_MAX,
// which a single mkdir or open would refuse. `root` must exist already, and so must none of the
// new folders.
void MakeDeepTree(const std::string& root, int depth, const std::string& name,
                  const std::string& page, const std::string& content) {
    auto fail = [](const std::string& what) {
        throw std::runtime_error(what + ": " + std::strerror(errno));
    };
    int folder = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) fail("open " + root);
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

void MakeEndlessPage(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    // Starts at 1 TiB and halves while the file system refuses the size, down to 64 GiB at the
    // least. The file is sparse, so its length takes up hardly any disk space.
    off_t size = off_t(1) << 40;
    while (ftruncate(fd, size) != 0 && (errno == EFBIG || errno == EINVAL) &&
           size > (off_t(64) << 30))
        size /= 2;
    // Setting the same size again changes nothing after a success; after a refusal it yields the
    // errno to report, saved before close can overwrite it.
    const bool made = ftruncate(fd, size) == 0;
    const int reason = errno;
    close(fd);
    if (!made) throw std::runtime_error("cannot make " + path + " large: " + std::strerror(reason));
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Overlapping matches count, as the search resumes one byte further on: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// A folder that cannot be opened gives an empty list, the same as an empty folder. Sorting is
// needed because readdir promises no order.
std::vector<std::string> ListFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Listing the folder opens a descriptor that appears in the list itself, hence the minus one: with
// 0, 1 and 2 open, four names are read and 3 is returned.
int OpenDescriptorCount() { return static_cast<int>(ListFolder("/proc/self/fd").size()) - 1; }

// The one process runner of the tests, with its deadline (a hung child is
// killed and shows as a failure).
ProcessResult RunProcess(const std::vector<std::string>& argv, OutputEnd output) {
    if (output == OutputEnd::Captured) return RunChild(argv);
    return RunForked([&argv] {
        int ends[2];
        if (pipe(ends) != 0) return 126;
        // With the read end closed before the program starts, its writes to standard output meet a
        // broken pipe.
        close(ends[0]);
        dup2(ends[1], 1);
        close(ends[1]);
        std::vector<char*> args;
        for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only if execvp fails, as it does not return on success; 127 is the shell's
        // status for a command not found.
        return 127;
    });
}

pid_t LockHolder(const std::string& path) {
    struct stat file;
    if (stat(path.c_str(), &file) != 0) return 0;
    char device[64];
    // Spells the file as /proc/locks does: device numbers in hex with at least two digits, then
    // the inode in decimal.
    std::snprintf(device, sizeof device, "%02x:%02x:%lu", major(file.st_dev), minor(file.st_dev),
                  static_cast<unsigned long>(file.st_ino));
    std::istringstream locks(ReadWholeFile("/proc/locks"));
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK ADVISORY WRITE 1234 fd:01:5678 0 EOF"; waiters carry a "->".
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        fields >> number >> kind >> mode >> access >> pid >> where;
        // On a waiter's line the "->" lands in `kind`, so only a holder matches. The result is 0
        // if no flock is held or the file cannot be examined.
        if (kind == "FLOCK" && where == device) return std::stoi(pid);
    }
    return 0;
}

FileWatch::FileWatch(const std::string& path, uint32_t events) {
    // Non-blocking, so that a read with no events returns at once and WaitFor can keep to its
    // deadline.
    fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0 || inotify_add_watch(fd, path.c_str(), events) < 0)
        throw std::runtime_error("cannot watch " + path + ": " + std::strerror(errno));
}

FileWatch::~FileWatch() {
    if (fd >= 0) close(fd);
}

bool FileWatch::WaitFor(const std::function<bool(const std::string& name)>& wanted, int seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        // Room for at least 16 events with the longest names; the alignment is what allows the
        // cast to inotify_event below.
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event on the watched path itself carries no name and is passed as "". A match
            // drops the later events of the same read, so a further call does not see them.
            if (wanted(event->len > 0 ? std::string(event->name) : std::string())) return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
        // Queued events are drained before the deadline is checked, so even a wait of 0 seconds
        // sees what has already happened.
        if (n > 0) continue;
        if (errno != EAGAIN && errno != EINTR) return false;
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd readable{fd, POLLIN, 0};
        // The result of poll is not needed: after an event, a timeout or a signal, the next read
        // and the deadline check decide.
        poll(&readable, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
    }
}
