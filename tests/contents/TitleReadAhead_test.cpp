// Titles read ahead of the writer on other threads: the page is byte for
// byte the one a single thread writes, the readers stay within their window,
// and a stop or an unreadable page ends the run as it always did, with every
// reader joined. Runs that could hang run in a forked copy with a deadline.
#include "contents/TitleReadAhead.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "contents/ContentsPageWriter.h"
#include "scan/FolderScanner.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

namespace {

const std::string kEarlierPage = "an earlier page, kept byte for byte\r\n";

// Scans `folder` with `scanner`, which keeps the entries' names.
const std::vector<ScanEntry>& Scan(FolderScanner& scanner, const std::string& folder) {
    const std::atomic<bool> noStop{false};
    EXPECT_TRUE(scanner.Scan(folder, noStop).Is(ScanOutcome::Completed));
    return scanner.Entries();
}

bool IsPageName(std::string_view name) {
    for (const char* extension : {".html", ".htm", ".shtml"}) {
        const std::string wanted = extension;
        if (name.size() >= wanted.size() &&
            name.compare(name.size() - wanted.size(), wanted.size(), wanted) == 0)
            return true;
    }
    return false;
}

// pages[i]: how many entries before entry i are files named like pages.
std::vector<std::size_t> PagesBefore(const std::vector<ScanEntry>& entries) {
    std::vector<std::size_t> before(entries.size() + 1, 0);
    for (std::size_t i = 0; i < entries.size(); ++i)
        before[i + 1] = before[i] + (!entries[i].isFolder && IsPageName(entries[i].name) ? 1 : 0);
    return before;
}

// Fixed texts of the page, as Shift_JIS bytes.
const std::string kUnknownTitle = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x95\x73\x96\xBE(";
const std::string kOtherFile = "HTML\x88\xC8\x8A\x4F\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B(";
const std::string kFolder = "\x81\xA1\x83\x74\x83\x48\x83\x8B\x83\x5F(";

// Pages of every kind the title reader tells apart, in several folders, with
// other files and folders between them. Returns the text each link of the
// page must have (the titles in Shift_JIS), by its href.
std::map<std::string, std::string> MakeManyPages(const TempDir& dir) {
    const std::string sjisTitle = "\x93\xfa\x96\x7b\x8c\xea";  // 日本語 in Shift_JIS
    const std::string utf8Title = "\xe6\x97\xa5\xe6\x9c\xac";  // 日本 in UTF-8
    const std::string eucTitle = "\xc6\xfc\xcb\xdc";           // 日本 in EUC-JP
    const std::string sjisNihon = "\x93\xfa\x96\x7b";          // 日本 in Shift_JIS
    // Each page's bytes and its title ("" for none); "%" stands for the page's number.
    const std::vector<std::pair<std::string, std::string>> shapes = {
        {"<html><head><title>Plain %</title></head></html>\n", "Plain %"},
        {"<meta charset=\"Shift_JIS\">\n<title>" + sjisTitle + " %</title>\n", sjisTitle + " %"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n<TITLE>" +
             utf8Title + " %</TITLE>\r\n",
         sjisNihon + " %"},
        {"<meta charset=\"EUC-JP\">\n<title>" + eucTitle + " %</title>\n", sjisNihon + " %"},
        {"<body><h2>Heading %</h2></body>\n", "Heading %"},
        {"<body><p>no title at all %</p></body>\n", ""},
        {"", ""},
        {"<title>  <b>spaced</b> & tagged %  </title>\n", "&lt;b&gt;spaced&lt;/b&gt; & tagged %"},
    };
    const auto numbered = [](std::string text, int n) {
        const auto mark = text.find('%');
        if (mark != std::string::npos) text.replace(mark, 1, std::to_string(n));
        return text;
    };
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"", ""},           {"a/", "a/"},           {"a/b/", "a/b/"}, {"a/b/c/", "a/b/c/"},
        {"d e/", "d%20e/"}, {"d e/f/", "d%20e/f/"}, {"g/", "g/"}};
    std::map<std::string, std::string> texts;
    int n = 0;
    for (const auto& [folder, href] : folders) {
        if (!folder.empty()) {
            const std::string name = folder.substr(0, folder.size() - 1);
            texts[href] = kFolder + name.substr(name.rfind('/') + 1) + ")";
        }
        for (int i = 0; i < 24; ++i, ++n) {
            const auto& [bytes, title] = shapes[n % shapes.size()];
            const char* extension = n % 5 == 0 ? ".htm" : n % 7 == 0 ? ".txt" : ".html";
            const std::string name = "p" + std::to_string(100 + i) + extension;
            dir.WriteFile(folder + name, numbered(bytes, n));
            texts[href + name] = std::string(extension) == ".txt" ? kOtherFile + name + ")"
                                 : title.empty()                  ? kUnknownTitle + name + ")"
                                                                  : numbered(title, n);
        }
        dir.WriteFile(folder + "p150.jpg", "not a page");
        texts[href + "p150.jpg"] = kOtherFile + "p150.jpg)";
        dir.MakeFolder(folder + "p112-empty");
        texts[href + "p112-empty/"] = kFolder + "p112-empty)";
    }
    mkfifo((dir / "a/b/p160.html").c_str(), 0644);  // a FIFO named like a page
    texts["a/b/p160.html"] = kUnknownTitle + "p160.html)";
    symlink("p101.html", (dir / "d e/p161.html").c_str());  // page 97, Shift_JIS
    texts["d%20e/p161.html"] = sjisTitle + " 97";
    return texts;
}

// What differs between the links of `page` and the texts they must have.
std::string DifferencesFromReference(const std::string& page,
                                     const std::map<std::string, std::string>& texts) {
    std::string differences;
    std::size_t found = 0;
    for (const Link& link : Links(page)) {
        const auto wanted = texts.find(link.href);
        if (wanted == texts.end()) {
            differences += "unexpected link " + link.href + "\n";
        } else {
            ++found;
            if (wanted->second != link.text)
                differences +=
                    link.href + ": " + link.text + " instead of " + wanted->second + "\n";
        }
    }
    if (found != texts.size())
        differences += std::to_string(texts.size() - found) + " links missing\n";
    return differences;
}

struct Written {
    std::string outcome;  // "written", "stopped" or the error
    std::string page;
    int steps = 0;
};

ContentsSettings IndentedAllFiles() {
    ContentsSettings settings;
    settings.layout = Layout::VerticalIndented;
    settings.htmlOnly = false;
    return settings;
}

// Writes the page of `folder` from `entries`; `onStep` sees each progress step.
Written Write(const std::string& folder, const std::vector<ScanEntry>& entries,
              TitleReading reading,
              const std::function<void(int step, std::atomic<bool>& stop)>& onStep = {}) {
    std::atomic<bool> stop{false};
    Written written;
    ContentsPageJob job;
    job.folderPath = folder;
    job.entries = &entries;
    job.settings = IndentedAllFiles();
    job.stop = &stop;
    job.titleReading = std::move(reading);
    job.stepProgress = [&] {
        ++written.steps;
        if (onStep) onStep(written.steps, stop);
    };
    const Result<PageOutcome> outcome = WriteContentsPage(job);
    written.outcome = outcome.Is(PageOutcome::Written)   ? "written"
                      : outcome.Is(PageOutcome::Stopped) ? "stopped"
                                                         : outcome.error.text;
    written.page = ReadWholeFile(folder + "/zel_index.html");
    return written;
}

TitleReading Reading(unsigned readers, std::size_t window, unsigned mostReaders = 0) {
    TitleReading reading;
    reading.readers = readers;
    reading.mostReaders = std::max(readers, mostReaders);
    reading.window = window;
    // With growth allowed, every read counts as slow, so the readers grow
    // whenever the writer has to wait.
    if (mostReaders > readers) reading.slowRead = std::chrono::microseconds(0);
    return reading;
}

std::size_t ThreadCount() { return ListFolder("/proc/self/task").size(); }

// The threads of this process before a run. One thread is started and joined
// first, so that a helper thread the runtime starts with a process's first
// thread (as ThreadSanitizer's does) is counted here, not taken for one the
// run left behind.
std::size_t ThreadsBeforeARun() {
    pid_t started = 0;
    std::thread([&started] { started = static_cast<pid_t>(syscall(SYS_gettid)); }).join();
    // The joined thread leaves the task list just after the join returns:
    // it is not counted while it is still there.
    const std::string itsTask = std::to_string(started);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        const std::vector<std::string> tasks = ListFolder("/proc/self/task");
        const bool stillThere = std::find(tasks.begin(), tasks.end(), itsTask) != tasks.end();
        if (!stillThere || std::chrono::steady_clock::now() >= deadline)
            return tasks.size() - (stillThere ? 1 : 0);
        usleep(1000);
    }
}

// Threads of this process beyond `before`, once those that have been joined
// have left the task list (which they do just after the join returns).
std::size_t ThreadsLeft(std::size_t before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (ThreadCount() > before && std::chrono::steady_clock::now() < deadline) usleep(1000);
    return ThreadCount() - before;
}

// Counts calls from other threads, and waits for a number of them.
class Gate {
  public:
    void Count() {
        std::lock_guard<std::mutex> lock(mutex);
        ++counted;
        changed.notify_all();
    }
    // True once Count has been called `wanted` times; false at the deadline.
    bool WaitForCount(int wanted) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return counted >= wanted; });
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    int counted = 0;
};

TEST(TitleReadAhead, PageIsTheSameWhateverTheReadersAndTheWindow) {
    TempDir dir;
    const std::map<std::string, std::string> texts = MakeManyPages(dir);
    FolderScanner scanner;
    const std::vector<ScanEntry>& entries = Scan(scanner, dir.path());
    const ForkedRun run = RunForked([&] {
        // The page of the writer alone has every link with the text it must
        // have; every other page is that one byte for byte.
        const Written alone = Write(dir.path(), entries, Reading(0, 64));
        std::string report = alone.outcome == "written" ? "" : "alone: " + alone.outcome + "\n";
        report += DifferencesFromReference(alone.page, texts);
        const struct {
            unsigned readers;
            std::size_t window;
            unsigned mostReaders;  // the readers grow to this many while the writer waits
        } cases[] = {
            {1, 1, 0},  {2, 2, 0},   {3, 5, 0},  {8, 3, 0},
            {2, 64, 0}, {8, 500, 0}, {1, 16, 6}, {DefaultTitleReaders(), 64, MostTitleReaders()}};
        for (const auto& c : cases) {
            const Written ahead =
                Write(dir.path(), entries, Reading(c.readers, c.window, c.mostReaders));
            if (ahead.outcome != "written" || ahead.page != alone.page ||
                ahead.steps != alone.steps)
                report += "readers " + std::to_string(c.readers) + ", window " +
                          std::to_string(c.window) + ": " + ahead.outcome + ", steps " +
                          std::to_string(ahead.steps) + "/" + std::to_string(alone.steps) + "\n";
        }
        return report;
    });
    ASSERT_TRUE(run.finished) << "a run hung or died";
    EXPECT_EQ(run.report, "");
}

TEST(TitleReadAhead, ReadersNeverGetMoreThanTheWindowAhead) {
    TempDir dir;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "p" + std::to_string(100 + i);
        dir.WriteFile(name + ".html", "<title>" + name + "</title>\n");
        if (i % 3 == 0) dir.WriteFile(name + ".txt", "");
    }
    std::map<std::string, std::string> texts;  // each link's text, by its href
    for (int i = 0; i < 60; ++i) {
        const std::string name = "p" + std::to_string(100 + i);
        texts[name + ".html"] = name;
        if (i % 3 == 0) texts[name + ".txt"] = kOtherFile + name + ".txt)";
    }
    FolderScanner scanner;
    const std::vector<ScanEntry>& entries = Scan(scanner, dir.path());
    const std::vector<std::size_t> pagesBefore = PagesBefore(entries);
    const std::size_t firstPageStep = std::find(pagesBefore.begin(), pagesBefore.end(), 1) -
                                      pagesBefore.begin();  // the step of the first page
    const Written alone = Write(dir.path(), entries, Reading(0, 64));
    ASSERT_EQ(alone.outcome, "written");
    EXPECT_EQ(DifferencesFromReference(alone.page, texts), "");

    const unsigned readers = 3;
    const std::size_t window = 4;
    std::atomic<int> steps{0};
    std::atomic<bool> writerHeld{true};
    std::mutex seenMutex;
    std::vector<std::size_t> startedWhileHeld;
    std::vector<std::string> beyondWindow;
    Gate allWaiting;
    TitleReading reading = Reading(readers, window);
    reading.windowFull = [&] { allWaiting.Count(); };
    reading.beforeRead = [&](std::size_t entry) {
        // Pages the writer may have taken: at most those among the entries it has begun.
        const std::size_t page = pagesBefore[entry];
        const std::size_t begun = pagesBefore[std::min<std::size_t>(steps, entries.size())];
        std::lock_guard<std::mutex> lock(seenMutex);
        if (writerHeld) startedWhileHeld.push_back(page);
        if (page >= begun + window)
            beyondWindow.push_back("page " + std::to_string(page) + " begun with " +
                                   std::to_string(begun) + " pages begun by the writer");
    };
    bool cameDown = true;
    const Written ahead = Write(dir.path(), entries, reading, [&](int step, std::atomic<bool>&) {
        steps = step;
        if (static_cast<std::size_t>(step) != firstPageStep) return;
        // Held at its first page until every reader waits for room.
        cameDown = allWaiting.WaitForCount(readers);
        std::lock_guard<std::mutex> lock(seenMutex);
        writerHeld = false;
    });
    EXPECT_TRUE(cameDown) << "the readers never found the window full";
    EXPECT_EQ(ahead.outcome, "written");
    EXPECT_TRUE(ahead.page == alone.page) << "the page differs from the one a single thread wrote";
    std::sort(startedWhileHeld.begin(), startedWhileHeld.end());
    EXPECT_EQ(startedWhileHeld, (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(beyondWindow, std::vector<std::string>{});
}

TEST(TitleReadAhead, AStopEndsTheRunWhetherReadersAreReadingOrWaiting) {
    const struct {
        const char* what;
        unsigned readers;
        std::size_t window;
        bool stopWhileReadersWait;  // else: stop as the page of entry 20 is about to be read
    } cases[] = {
        {"a reader about to read", 3, 8, false},
        {"the writer about to read, no readers", 0, 8, false},
        {"every reader waiting for room", 3, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        MakeManyPages(dir);
        dir.WriteFile("zel_index.html", kEarlierPage);
        FolderScanner scanner;
        const std::vector<ScanEntry>& entries = Scan(scanner, dir.path());
        const ForkedRun run = RunForked([&] {
            const std::size_t threadsBefore = ThreadsBeforeARun();
            std::atomic<std::atomic<bool>*> runStop{nullptr};  // the run's, once it has begun
            Gate allWaiting;
            TitleReading reading = Reading(c.readers, c.window);
            reading.windowFull = [&] { allWaiting.Count(); };
            if (!c.stopWhileReadersWait) {
                reading.beforeRead = [&](std::size_t entry) {
                    if (std::atomic<bool>* stop = runStop.load(); entry >= 20 && stop) *stop = true;
                };
            }
            const Written written =
                Write(dir.path(), entries, reading, [&](int step, std::atomic<bool>& stop) {
                    runStop = &stop;
                    if (c.stopWhileReadersWait && step == 3) {
                        if (!allWaiting.WaitForCount(c.readers)) return;
                        stop = true;
                    }
                });
            return written.outcome + " " + std::to_string(ThreadsLeft(threadsBefore));
        });
        ASSERT_TRUE(run.finished) << "the run hung or died";
        EXPECT_EQ(run.report, "stopped 0") << "(outcome, threads left running)";
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), kEarlierPage);
        EXPECT_FALSE(HasTemporaryFile(dir.path()));
    }
}

// A stop that comes while a page is being read (one that never ends) ends
// the read and the run, whichever thread reads it: the writer alone, readers
// that may not grow in number, readers that still may.
TEST(TitleReadAhead, AStopWhileAPageIsBeingReadEndsTheRead) {
    const struct {
        const char* what;
        unsigned readers;
        unsigned mostReaders;
    } cases[] = {
        {"the writer alone", 0, 0},
        {"readers that cannot grow", 2, 2},
        {"readers that may grow", 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.WriteFile("a.html", "<title>A</title>\n");
        MakeEndlessPage(dir / "b.html");
        dir.WriteFile("c.html", "<title>C</title>\n");
        dir.WriteFile("zel_index.html", kEarlierPage);
        FolderScanner scanner;
        const std::vector<ScanEntry>& entries = Scan(scanner, dir.path());
        const ForkedRun run = RunForked([&] {
            const std::size_t threadsBefore = ThreadsBeforeARun();
            FileWatch opened(dir / "b.html", IN_OPEN);
            // Once the page is open, the run's stop flag is set (the run
            // hands it over at its first step, which may come later).
            std::mutex stopMutex;
            std::condition_variable stopKnown;
            std::atomic<bool>* runStop = nullptr;  // the run's, while it runs
            bool runEnded = false;
            std::thread stopper([&] {
                if (!opened.WaitFor([](const std::string&) { return true; }, 60)) return;
                std::unique_lock<std::mutex> lock(stopMutex);
                stopKnown.wait_for(lock, std::chrono::seconds(60),
                                   [&] { return runStop != nullptr || runEnded; });
                if (runStop) *runStop = true;
            });
            const Written written =
                Write(dir.path(), entries, Reading(c.readers, 64, c.mostReaders),
                      [&](int step, std::atomic<bool>& stop) {
                          std::lock_guard<std::mutex> lock(stopMutex);
                          if (step == 1) runStop = &stop;
                          stopKnown.notify_all();
                      });
            {
                std::lock_guard<std::mutex> lock(stopMutex);
                runStop = nullptr;
                runEnded = true;
                stopKnown.notify_all();
            }
            stopper.join();
            return written.outcome + " " + std::to_string(ThreadsLeft(threadsBefore));
        });
        ASSERT_TRUE(run.finished) << "the run hung or died: " << run.failure;
        EXPECT_EQ(run.report, "stopped 0") << "(outcome, threads left running)";
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), kEarlierPage);
        EXPECT_FALSE(HasTemporaryFile(dir.path()));
    }
}

TEST(TitleReadAhead, AnUnreadablePageFailsTheRunAsWithOneThread) {
    TempDir dir;
    MakeManyPages(dir);
    dir.WriteFile("zel_index.html", kEarlierPage);
    RunProcess({"chmod", "-R", "a+rwX", dir.path()});
    const std::string unreadable = dir / "a/b/p105.html";
    ASSERT_EQ(chmod(unreadable.c_str(), 0), 0);
    FolderScanner scanner;
    const std::vector<ScanEntry>& entries = Scan(scanner, dir.path());
    std::size_t unreadableEntry = 0;
    while (unreadableEntry < entries.size() && entries[unreadableEntry].name != "p105.html")
        ++unreadableEntry;
    ASSERT_LT(unreadableEntry, entries.size());

    const struct {
        unsigned readers;
        std::size_t window;
    } cases[] = {{0, 64}, {1, 1}, {3, 4}, {8, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE("readers " + std::to_string(c.readers) + ", window " +
                     std::to_string(c.window));
        const ForkedRun run = RunForked(
            [&] {
                const std::size_t threadsBefore = ThreadsBeforeARun();
                const Written written = Write(dir.path(), entries, Reading(c.readers, c.window));
                return written.outcome + "\n" + std::to_string(written.steps) + "\n" +
                       std::to_string(ThreadsLeft(threadsBefore));
            },
            true);
        ASSERT_TRUE(run.finished) << "the run hung or died";
        EXPECT_EQ(run.report, unreadable + ": Permission denied\n" +
                                  std::to_string(unreadableEntry + 1) + "\n0");
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), kEarlierPage);
        EXPECT_FALSE(HasTemporaryFile(dir.path()));
    }
}

}  // namespace
