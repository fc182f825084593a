// One window per program file name, even when many copies start at the same
// moment: exactly one keeps running, every other one says so and ends, and a
// copy killed outright does not keep the next one from starting.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sys/sysmacros.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/ChildProcess.h"
#include "core/TestSupport.h"

namespace {

const std::string kExe = ZELKAT_EXE;

// The process holding a flock on the file at `path`, from /proc/locks (read
// only: trying the lock ourselves could make a starting copy fail); 0 if none.
pid_t LockHolder(const std::string& path) {
    struct stat file;
    if (stat(path.c_str(), &file) != 0) return 0;
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%lu", major(file.st_dev), minor(file.st_dev),
                  static_cast<unsigned long>(file.st_ino));
    std::istringstream locks(ReadWholeFile("/proc/locks"));
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, where;
        fields >> number >> kind;
        if (kind == "->") fields >> kind;  // a waiter, listed under the holder
        else if (kind != "FLOCK") continue;
        fields >> mode >> access >> pid >> where;
        if (line.find("->") == std::string::npos && where == device) return std::stoi(pid);
    }
    return 0;
}

bool WaitFor(const std::function<bool()>& condition, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (condition()) return true;
        usleep(10000);
    }
    return condition();
}

TEST(SingleInstanceRace, TwentySimultaneousStartsLeaveOneWindowAndAKillFreesTheNextStart) {
    TempDir dir;
    const std::string lockFolder = dir / "locks";
    const std::string lockFile = lockFolder + "/zelkat.lock";
    const std::string gate = dir / "gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    ChildOptions options;
    options.environment = {"QT_QPA_PLATFORM=offscreen", "ZELKAT_LOCK_DIR=" + lockFolder,
                           "ZELKAT_DESKTOP_LOG=" + dir / "desktop.log"};

    // Every copy waits at the gate (a FIFO held open here, so nobody sees its
    // end early) and starts the program the moment a line for it arrives.
    const int gateFd = open(gate.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(gateFd, 0);
    const int copies = 20;
    std::vector<std::unique_ptr<BackgroundChild>> children;
    for (int i = 0; i < copies; ++i) {
        children.push_back(std::make_unique<BackgroundChild>(
            std::vector<std::string>{"sh", "-c", "read go < \"$1\" && exec \"$0\"", kExe, gate},
            options, dir / ("log" + std::to_string(i))));
    }
    usleep(500000);  // all of them are waiting at the gate by now
    const std::string lines(copies, '\n');
    ASSERT_EQ(write(gateFd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));

    // All but one end by themselves, refused.
    auto runningCount = [&] {
        int running = 0;
        for (auto& child : children) running += child->running() ? 1 : 0;
        return running;
    };
    EXPECT_TRUE(WaitFor([&] { return runningCount() <= 1; }, 120))
        << runningCount() << " copies still running";
    ASSERT_EQ(runningCount(), 1);
    close(gateFd);
    BackgroundChild* survivor = nullptr;
    for (int i = 0; i < copies; ++i) {
        if (children[i]->running()) {
            survivor = children[i].get();
            continue;
        }
        SCOPED_TRACE("copy " + std::to_string(i));
        EXPECT_EQ(children[i]->status(), 1);
        EXPECT_NE(ReadWholeFile(dir / ("log" + std::to_string(i))).find("複数起動は出来ません"),
                  std::string::npos);
    }
    // Each refused copy told the user so (in the desktop log, for a test).
    const std::string messages = ReadWholeFile(dir / "desktop.log");
    size_t refusals = 0;
    for (size_t at = messages.find("message 複数起動は出来ません\n"); at != std::string::npos;
         at = messages.find("message 複数起動は出来ません\n", at + 1))
        ++refusals;
    EXPECT_EQ(refusals, static_cast<size_t>(copies - 1)) << messages;
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(LockHolder(lockFile), survivor->id());
    usleep(300000);
    EXPECT_TRUE(survivor->running()) << "the one window did not stay";

    // Killed outright, it leaves nothing behind that blocks the next start.
    survivor->Signal(SIGKILL);
    ASSERT_TRUE(survivor->Wait(30));
    EXPECT_EQ(LockHolder(lockFile), 0);
    BackgroundChild next({kExe}, options, dir / "log-next");
    EXPECT_TRUE(WaitFor([&] { return LockHolder(lockFile) == next.id() || !next.running(); }, 60));
    EXPECT_TRUE(next.running()) << ReadWholeFile(dir / "log-next");
    EXPECT_EQ(LockHolder(lockFile), next.id());
}

}  // namespace
