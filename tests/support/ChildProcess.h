#pragma once

// The one runner of child processes in the tests: the real program, a tool,
// or a piece of the test itself in a forked child. Every child has a
// deadline after which it is killed with everything it started, so a hang
// fails one test instead of stalling the run. Waits block on the event that
// matters (output on a pipe or terminal, the child's end on a pidfd).

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

/// The unprivileged user and group the permission tests run as.
inline constexpr int kNobodyId = 65534;

struct ChildOptions {
    /// The child (and everything it started) is killed after this long.
    int timeoutSeconds = 300;
    /// Run as kNobodyId (user and group, no supplementary groups), so that
    /// permission bits apply even to root. Needs root; when the system
    /// refuses, the run ends with a setup error.
    bool dropPrivileges = false;
    /// "NAME=value" settings added to (or replacing) the inherited environment;
    /// a "NAME" alone removes that variable.
    std::vector<std::string> environment;
    /// When set, run this file in place of argv[0].
    std::string program;
    /// When set, the child starts in this folder.
    std::string workingFolder;
    /// The child's stderr is a pseudo-terminal; what it shows there is
    /// collected as `err`.
    bool stderrOnTerminal = false;
    /// The width that terminal tells, in columns; 0 leaves it untold.
    int terminalColumns = 0;
};

struct ChildResult : ProcessResult {
    bool timedOut = false;  ///< killed at the deadline; `status` is then meaningless
    int killedBy = 0;       ///< the signal that ended the child, or 0 when it exited
    /// Why the child could not be started as asked (no terminal, privileges
    /// refused, no such program); `status` is then meaningless.
    std::string setupError;
};

namespace child_process_detail {

using Clock = std::chrono::steady_clock;

inline int MillisecondsLeft(Clock::time_point deadline) {
    const long long left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// A descriptor that turns readable when the child `pid` ends, or -1 on
// kernels without pidfds (before 5.3).
inline int ExitDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Reaps the child `pid` once it has ended, blocking on `exitFd` until
// `deadline`. False when it still runs then.
inline bool ReapBy(pid_t pid, int exitFd, Clock::time_point deadline, int& status) {
    for (;;) {
        const pid_t reaped = waitpid(pid, &status, WNOHANG);
        if (reaped == pid) return true;
        if (reaped < 0 && errno != EINTR) {
            status = W_EXITCODE(255, 0);  // reaped elsewhere: nothing to wait for
            return true;
        }
        const int left = MillisecondsLeft(deadline);
        if (left == 0) return false;
        if (exitFd >= 0) {
            pollfd ended{exitFd, POLLIN, 0};
            poll(&ended, 1, left);
        } else {
            // Without a pidfd nothing announces the end: look again shortly.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

inline std::vector<std::string> FullCommand(const std::vector<std::string>& argv,
                                            const ChildOptions& options) {
    std::vector<std::string> command = argv;
    if (!options.program.empty() && !command.empty()) command[0] = options.program;
    return command;
}

// In the forked child: reports why the setup failed on `reportFd` and ends.
[[noreturn]] inline void FailSetup(int reportFd, const std::string& what) {
    const std::string report = what + ": " + std::strerror(errno);
    if (reportFd >= 0 && write(reportFd, report.data(), report.size()) < 0) _exit(127);
    _exit(127);
}

// In the forked child: its own process group (so the deadline kills all it
// started), stdin from /dev/null, stdout and stderr to `outFd` and `errFd`
// (/dev/null when negative), the extra environment, the working folder and
// the unprivileged user when asked.
inline void PrepareChild(const ChildOptions& options, int outFd, int errFd, int reportFd) {
    setpgid(0, 0);
    // putenv removes a variable given without "=" (a glibc extension).
    for (const auto& setting : options.environment) putenv(const_cast<char*>(setting.c_str()));
    const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
    dup2(devNull, 0);
    dup2(outFd < 0 ? devNull : outFd, 1);
    dup2(errFd < 0 ? devNull : errFd, 2);
    if (!options.workingFolder.empty() && chdir(options.workingFolder.c_str()) != 0)
        FailSetup(reportFd, "cannot enter " + options.workingFolder);
    if (options.dropPrivileges) {
        const gid_t group = kNobodyId;
        const uid_t user = kNobodyId;
        if (setgroups(0, nullptr) != 0 || setresgid(group, group, group) != 0 ||
            setresuid(user, user, user) != 0)
            FailSetup(reportFd, "cannot become user " + std::to_string(kNobodyId));
    }
}

[[noreturn]] inline void Exec(const std::vector<std::string>& command, int reportFd) {
    std::vector<char*> args;
    for (const auto& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    FailSetup(reportFd, "cannot run " + command[0]);
}

inline void RecordStatus(int status, int& code, int& signal) {
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + signal;
}

// Forks; the child is prepared and then calls `inChild(reportFd)`, which
// must not return. The parent collects stdout, stderr and any setup report
// until they close, then reaps the child, all within the deadline.
template <typename InChild>
ChildResult Run(const ChildOptions& options, InChild inChild) {
    ChildResult result;
    int outPipe[2], reportPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (pipe2(reportPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    int errRead = -1, errWrite = -1;
    if (options.stderrOnTerminal) {
        errRead = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (errRead >= 0 && grantpt(errRead) == 0 && unlockpt(errRead) == 0)
            errWrite = open(ptsname(errRead), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (errWrite >= 0 && options.terminalColumns > 0) {
            winsize size{};
            size.ws_row = 24;
            size.ws_col = static_cast<unsigned short>(options.terminalColumns);
            ioctl(errRead, TIOCSWINSZ, &size);
        }
        if (errWrite < 0) {
            result.setupError = std::string("no pseudo-terminal: ") + std::strerror(errno);
            for (int fd : {outPipe[0], outPipe[1], reportPipe[0], reportPipe[1], errRead})
                if (fd >= 0) close(fd);
            return result;
        }
    } else {
        int errPipe[2];
        if (pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        errRead = errPipe[0];
        errWrite = errPipe[1];
    }
    std::fflush(nullptr);  // so the child cannot write out this process's buffers again
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        PrepareChild(options, outPipe[1], errWrite, reportPipe[1]);
        inChild(reportPipe[1]);
        _exit(127);
    }
    setpgid(pid, pid);
    const int exitFd = ExitDescriptor(pid);
    close(outPipe[1]);
    close(errWrite);
    close(reportPipe[1]);

    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(options.timeoutSeconds);
    std::string report;
    pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errRead, POLLIN, 0}, {reportPipe[0], POLLIN, 0}};
    std::string* sinks[3] = {&result.out, &result.err, &report};
    int open = 3;
    while (open > 0) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
            break;
        }
        if (poll(fds, 3, left) < 0 && errno != EINTR) break;
        for (int i = 0; i < 3; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {  // a terminal ends with EIO
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    // Output closed, but the child may still run (it closed its streams, or
    // a grandchild holds them): the deadline holds for the end too.
    int status = 0;
    if (!ReapBy(pid, exitFd, deadline, status)) {
        result.timedOut = true;
        kill(-pid, SIGKILL);
        ReapBy(pid, exitFd, Clock::now() + std::chrono::seconds(30), status);
    }
    if (exitFd >= 0) close(exitFd);
    RecordStatus(status, result.status, result.killedBy);
    result.setupError = report;
    return result;
}

}  // namespace child_process_detail

/// The environment that lets a program built with AddressSanitizer run where
/// two of its checks cannot: the leak checker under ptrace (as strace traces
/// it), and the runtime's place in front of a preloaded library. The test's
/// own sanitizer options with those two off; nothing without them.
inline std::vector<std::string> SanitizerEnvironmentForTracing() {
    const char* options = std::getenv("ASAN_OPTIONS");
    if (!options) return {};
    return {std::string("ASAN_OPTIONS=") + options + ":detect_leaks=0:verify_asan_link_order=0"};
}

/// Runs `argv` and collects its output; kills its whole process group when it
/// is still running at the deadline.
inline ChildResult RunChild(const std::vector<std::string>& argv,
                            const ChildOptions& options = {}) {
    const auto command = child_process_detail::FullCommand(argv, options);
    return child_process_detail::Run(
        options, [&command](int reportFd) { child_process_detail::Exec(command, reportFd); });
}

/// Runs `body` in a forked child of the test, as `options` ask; its exit
/// status is what `body` returns, and what it writes to stdout and stderr
/// (with write(2), or stdio) comes back as `out` and `err`. For code of
/// the test that may hang, crash, or must run with other rights.
inline ChildResult RunForked(const std::function<int()>& body, const ChildOptions& options = {}) {
    return child_process_detail::Run(options, [&body](int reportFd) {
        close(reportFd);  // set up: nothing more to report
        int status = 125;
        try {
            status = body();
        } catch (const std::exception& error) {
            std::fprintf(stderr, "exception: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "exception\n");
        }
        std::fflush(nullptr);
        _exit(status);
    });
}

/// For a condition that no event announces (a lock in /proc/locks, the
/// bytes a process has read so far): checks it every millisecond until it
/// holds or `seconds` pass; true when it holds. Wherever an event exists,
/// block on that instead.
inline bool PollUntil(const std::function<bool()>& condition, int seconds) {
    const auto deadline = child_process_detail::Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        if (condition()) return true;
        if (child_process_detail::MillisecondsLeft(deadline) == 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

/// Reads `count` bytes from the pipe `fd`, blocking until they have come,
/// the pipe is closed or `seconds` pass; returns what came.
inline std::string ReadFromPipe(int fd, size_t count, int seconds) {
    const auto deadline = child_process_detail::Clock::now() + std::chrono::seconds(seconds);
    std::string bytes;
    while (bytes.size() < count) {
        pollfd readable{fd, POLLIN, 0};
        const int left = child_process_detail::MillisecondsLeft(deadline);
        if (left == 0) break;
        if (poll(&readable, 1, left) <= 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buffer[256];
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

/// A child started in the background, its output discarded or written to
/// `logPath` (stdout and stderr together, and any setup failure); killed
/// with its process group when the object goes away while it still runs.
class BackgroundChild {
  public:
    BackgroundChild(const std::vector<std::string>& argv, const ChildOptions& options = {},
                    const std::string& logPath = "") {
        using namespace child_process_detail;
        const auto command = FullCommand(argv, options);
        int log = -1;
        if (!logPath.empty()) {
            log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (log < 0) throw std::runtime_error("cannot create " + logPath);
        }
        std::fflush(nullptr);
        pid = fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            PrepareChild(options, log, log, log);
            Exec(command, log < 0 ? -1 : 2);
        }
        setpgid(pid, pid);
        exitFd = ExitDescriptor(pid);
        if (log >= 0) close(log);
    }
    ~BackgroundChild() {
        if (running()) {
            kill(-pid, SIGKILL);
            Wait(30);
        }
        if (exitFd >= 0) close(exitFd);
    }
    BackgroundChild(const BackgroundChild&) = delete;
    BackgroundChild& operator=(const BackgroundChild&) = delete;

    pid_t id() const { return pid; }
    /// Readable once the child has ended (-1 on kernels without pidfds).
    int exitDescriptor() const { return exitFd; }
    bool running() {
        if (exited) return false;
        int raw = 0;
        if (waitpid(pid, &raw, WNOHANG) == pid) Ended(raw);
        return !exited;
    }
    /// Blocks until the child ends, at most `seconds`; true when it ended.
    bool Wait(int seconds) {
        using namespace child_process_detail;
        if (!running()) return true;
        int raw = 0;
        if (!ReapBy(pid, exitFd, Clock::now() + std::chrono::seconds(seconds), raw)) return false;
        Ended(raw);
        return true;
    }
    /// Exit status (or 128 + signal) once ended.
    int status() const { return exitStatus; }
    /// The signal that ended the child, or 0 when it exited by itself.
    int killedBy() const { return endSignal; }
    void Signal(int signal) { kill(pid, signal); }

  private:
    void Ended(int raw) {
        exited = true;
        child_process_detail::RecordStatus(raw, exitStatus, endSignal);
    }

    pid_t pid = -1;
    int exitFd = -1;
    bool exited = false;
    int exitStatus = -1;
    int endSignal = 0;
};

/// A run stopped by a signal while it read a page it could not finish.
struct SignalledRun {
    bool beganReading = false;  ///< it had opened the page when the signal was sent
    bool ended = false;         ///< it ended within the deadline after the signal
    int status = -1;            ///< exit status, or 128 + the signal that killed it
    int killedBy = 0;           ///< the signal that killed it, or 0 when it exited
    std::string output;         ///< stdout and stderr
};

/// Starts `argv` with `options`, sends it `signal` once it has opened
/// `endlessPage` (see MakeEndlessPage: a run that has opened it cannot end
/// by itself before the signal comes), and waits for its end. Its output
/// goes through a file in `scratchFolder`.
inline SignalledRun StopBySignal(const std::vector<std::string>& argv, const ChildOptions& options,
                                 const std::string& endlessPage, int signal,
                                 const std::string& scratchFolder) {
    const std::string log = scratchFolder + "/signalled-run.log";
    FileWatch opened(endlessPage, IN_OPEN);
    BackgroundChild child(argv, options, log);
    SignalledRun run;
    run.beganReading = opened.WaitFor([](const std::string&) { return true; }, 60);
    child.Signal(signal);
    run.ended = child.Wait(60);
    run.status = child.status();
    run.killedBy = child.killedBy();
    run.output = ReadWholeFile(log);
    return run;
}

/// Blocks until at most `atMost` of `children` still run, or `seconds` pass;
/// true when so.
inline bool WaitUntilAtMostRunning(const std::vector<std::unique_ptr<BackgroundChild>>& children,
                                   size_t atMost, int seconds) {
    using namespace child_process_detail;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        std::vector<pollfd> ends;
        size_t running = 0;
        bool unannounced = false;
        for (const auto& child : children) {
            if (!child->running()) continue;
            ++running;
            if (child->exitDescriptor() >= 0)
                ends.push_back({child->exitDescriptor(), POLLIN, 0});
            else
                unannounced = true;
        }
        if (running <= atMost) return true;
        const int left = MillisecondsLeft(deadline);
        if (left == 0) return false;
        // Without pidfds nothing announces the ends: look again shortly.
        poll(ends.data(), ends.size(), unannounced ? std::min(left, 1) : left);
    }
}

/// Options for running `program` (a path) so that permission bits take
/// effect on `folder` (inside `dir`). When the tests do not run as root
/// they already do: the options are empty. As root, the run is made as
/// kNobodyId: `folder` becomes theirs, and they run a copy of the program in
/// `dir`, since the build folder may lie below a folder closed to them.
/// Sets `skip` with the reason when this machine does not allow it.
inline ChildOptions PermissionBitsApply(const TempDir& dir, const std::string& folder,
                                        const std::string& program, std::string& skip) {
    ChildOptions options;
    if (geteuid() != 0) return options;
    chmod(dir.path().c_str(), 0755);
    const std::string id = std::to_string(kNobodyId);
    RunChild({"chown", "-R", id + ":" + id, folder});
    options.program = dir / program.substr(program.rfind('/') + 1);
    RunChild({"cp", program, options.program});
    chmod(options.program.c_str(), 0755);
    options.dropPrivileges = true;
    ChildOptions probeOptions = options;
    probeOptions.program.clear();
    const ChildResult probe = RunChild({"test", "-w", folder}, probeOptions);
    if (!probe.setupError.empty())
        skip = "cannot run as an unprivileged user here: " + probe.setupError;
    else if (probe.status != 0)
        skip = "the temporary folder is not reachable for an unprivileged user";
    return options;
}

/// What a piece of the test run in a child reported, and whether it got that far.
struct ForkedRun {
    bool finished =
        false;  ///< ended by itself and reported; false if it died, hung or could not start
    std::string report;      ///< the text `work` returned
    std::string setupError;  ///< why it could not run as asked (privileges refused)
    std::string failure;     ///< how it ended when it did not finish: timed out, its status
};

/// Runs `work` in a forked copy of this process (as kNobodyId when
/// `unprivileged` and the tests run as root), through the one runner and its
/// deadline, and hands back the text it returned: work that could hang or
/// needs other rights runs this way.
inline ForkedRun RunForked(const std::function<std::string()>& work, bool unprivileged = false,
                           int timeoutSeconds = 120) {
    ChildOptions options;
    options.timeoutSeconds = timeoutSeconds;
    options.dropPrivileges = unprivileged && geteuid() == 0;
    const ChildResult child = RunForked(
        [&work]() -> int {
            const std::string report = work();
            return write(1, report.data(), report.size()) == ssize_t(report.size()) ? 0 : 1;
        },
        options);
    ForkedRun run;
    run.finished =
        !child.timedOut && child.killedBy == 0 && child.setupError.empty() && child.status == 0;
    run.report = child.out;
    run.setupError = child.setupError;
    if (!run.finished && run.setupError.empty())
        run.failure = (child.timedOut ? "timed out" : "status " + std::to_string(child.status)) +
                      "; stderr: " + child.err;
    return run;
}
