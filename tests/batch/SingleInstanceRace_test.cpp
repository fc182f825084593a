// One window per program file name, even when many copies start at the same
// moment: exactly one keeps running, every other one hands over to it (or,
// when it found no one taking anything, says it is refused) and ends, and a
// copy killed outright does not keep the next one from starting.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

const std::string kExe = ZELKAT_EXE;

TEST(SingleInstanceRace, TwentySimultaneousStartsLeaveOneWindowAndAKillFreesTheNextStart) {
    TempDir dir;
    const std::string lockFolder = dir / "locks";
    const std::string lockFile = lockFolder + "/zelkat.lock";
    const std::string gate = dir / "gate";
    const std::string ready = dir / "ready";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(ready.c_str(), 0600), 0);
    ChildOptions options;
    options.environment = {"QT_QPA_PLATFORM=offscreen", "ZELKAT_LOCK_DIR=" + lockFolder,
                           "ZELKAT_DESKTOP_LOG=" + dir / "desktop.log"};

    // Both FIFOs are held open here, so no copy ever waits to open one or
    // sees its end early. Each copy opens the gate, reports on `ready` that
    // it is at the gate, and starts the program the moment a line for it
    // comes through the gate.
    const int gateFd = open(gate.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(gateFd, 0);
    const int readyFd = open(ready.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(readyFd, 0);
    const int copies = 20;
    std::vector<std::unique_ptr<BackgroundChild>> children;
    for (int i = 0; i < copies; ++i) {
        children.push_back(std::make_unique<BackgroundChild>(
            std::vector<std::string>{
                "sh", "-c", "exec 3<\"$1\" && echo >\"$2\" && read go <&3 && exec \"$0\" 3<&-",
                kExe, gate, ready},
            options, dir / ("log" + std::to_string(i))));
    }
    const std::string atTheGate = ReadFromPipe(readyFd, copies, 60);
    close(readyFd);
    ASSERT_EQ(atTheGate.size(), static_cast<size_t>(copies)) << "not every copy reached the gate";
    const std::string lines(copies, '\n');
    ASSERT_EQ(write(gateFd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));

    // All but one end by themselves: handed over (0), or refused (1), saying so.
    EXPECT_TRUE(WaitUntilAtMostRunning(children, 1, 120)) << "more than one copy still runs";
    close(gateFd);
    BackgroundChild* survivor = nullptr;
    int running = 0;
    std::size_t refused = 0;
    for (int i = 0; i < copies; ++i) {
        if (children[i]->running()) {
            survivor = children[i].get();
            ++running;
            continue;
        }
        SCOPED_TRACE("copy " + std::to_string(i));
        const int status = children[i]->status();
        EXPECT_TRUE(status == 0 || status == 1) << status;
        if (status == 1) ++refused;
        EXPECT_EQ(ReadWholeFile(dir / ("log" + std::to_string(i))).find("複数起動は出来ません") !=
                      std::string::npos,
                  status == 1);
    }
    ASSERT_EQ(running, 1);
    // Each refused copy told the user so (in the desktop log, for a test).
    const std::string messages = ReadWholeFile(dir / "desktop.log");
    EXPECT_EQ(Count(messages, "message 複数起動は出来ません\n"), refused) << messages;
    // The one window stayed after every other copy had gone, and holds the lock.
    ASSERT_NE(survivor, nullptr);
    EXPECT_EQ(LockHolder(lockFile), survivor->id());

    // Killed outright, it leaves nothing behind that blocks the next start.
    survivor->Signal(SIGKILL);
    ASSERT_TRUE(survivor->Wait(30));
    EXPECT_EQ(LockHolder(lockFile), 0);
    BackgroundChild next({kExe}, options, dir / "log-next");
    // Nothing announces a lock being taken: the table of locks is read again
    // until the new copy holds it or has ended.
    EXPECT_TRUE(
        PollUntil([&] { return LockHolder(lockFile) == next.id() || !next.running(); }, 60));
    EXPECT_TRUE(next.running()) << ReadWholeFile(dir / "log-next");
    EXPECT_EQ(LockHolder(lockFile), next.id());
}

}  // namespace
