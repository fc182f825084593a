#pragma once

// Running the real program as a child process with a deadline, optionally as
// an unprivileged user, for tests that must not hang when the program does.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/TestSupport.h"

/// The unprivileged user and group the permission tests run the program as.
inline constexpr int kNobodyId = 65534;

struct ChildOptions {
    /// The child (and everything it started) is killed after this long.
    int timeoutSeconds = 300;
    /// Run through setpriv as kNobodyId, so permission bits apply even to root.
    bool dropPrivileges = false;
    /// "NAME=value" settings added to (or replacing) the inherited environment.
    std::vector<std::string> environment;
    /// When set, run this file in place of argv[0] (argv[0] itself is kept).
    std::string program;
};

struct ChildResult : ProcessResult {
    bool timedOut = false;  ///< killed at the deadline; `status` is then meaningless
};

namespace child_process_detail {

inline std::vector<std::string> FullCommand(const std::vector<std::string>& argv,
                                            const ChildOptions& options) {
    std::vector<std::string> command;
    if (options.dropPrivileges) {
        command = {"setpriv", "--reuid=" + std::to_string(kNobodyId),
                   "--regid=" + std::to_string(kNobodyId), "--clear-groups"};
    }
    const size_t first = command.size();
    command.insert(command.end(), argv.begin(), argv.end());
    if (!options.program.empty() && command.size() > first) command[first] = options.program;
    return command;
}

// In the forked child: own process group (so a timeout kills it all), the
// extra environment, stdin from /dev/null, then exec. Never returns.
[[noreturn]] inline void ExecInChild(const std::vector<std::string>& command,
                                     const ChildOptions& options, int outFd, int errFd) {
    setpgid(0, 0);
    for (const auto& setting : options.environment) putenv(const_cast<char*>(setting.c_str()));
    int devNull = open("/dev/null", O_RDWR);
    dup2(devNull, 0);
    dup2(outFd < 0 ? devNull : outFd, 1);
    dup2(errFd < 0 ? devNull : errFd, 2);
    std::vector<char*> args;
    for (const auto& arg : command) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

inline int DecodeStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace child_process_detail

/// Runs `argv` and collects its output; kills its whole process group when it
/// is still running after the timeout.
inline ChildResult RunChild(const std::vector<std::string>& argv, const ChildOptions& options = {}) {
    using namespace child_process_detail;
    const auto command = FullCommand(argv, options);
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) ExecInChild(command, options, outPipe[1], errPipe[1]);
    setpgid(pid, pid);
    close(outPipe[1]);
    close(errPipe[1]);

    ChildResult result;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (open > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    // Output closed, but the child may still run (it closed its streams, or
    // a grandchild holds them): the deadline holds for the exit too.
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            result.timedOut = true;
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(2000);
    }
    result.status = DecodeStatus(status);
    return result;
}

/// A child started in the background, its output discarded or written to
/// `logPath` (stdout and stderr together); killed (with its process group)
/// when the object goes away while it still runs.
class BackgroundChild {
public:
    BackgroundChild(const std::vector<std::string>& argv, const ChildOptions& options = {},
                    const std::string& logPath = "") {
        const auto command = child_process_detail::FullCommand(argv, options);
        int log = -1;
        if (!logPath.empty()) {
            log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (log < 0) throw std::runtime_error("cannot create " + logPath);
        }
        pid = fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) child_process_detail::ExecInChild(command, options, log, log);
        setpgid(pid, pid);
        if (log >= 0) close(log);
    }
    ~BackgroundChild() {
        if (running()) {
            kill(-pid, SIGKILL);
            Wait(30);
        }
    }
    BackgroundChild(const BackgroundChild&) = delete;
    BackgroundChild& operator=(const BackgroundChild&) = delete;

    pid_t id() const { return pid; }
    bool running() {
        if (exited) return false;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            exitStatus = child_process_detail::DecodeStatus(status);
        }
        return !exited;
    }
    /// Waits up to `seconds` for the end; true when it ended.
    bool Wait(int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (running()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            usleep(2000);
        }
        return true;
    }
    /// Exit status (or 128 + signal) once ended.
    int status() const { return exitStatus; }
    void Signal(int signal) { kill(pid, signal); }

private:
    pid_t pid = -1;
    bool exited = false;
    int exitStatus = -1;
};
