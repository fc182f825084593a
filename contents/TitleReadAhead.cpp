#include "contents/TitleReadAhead.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "base/ThreadStart.h"
#include "contents/FolderLevels.h"
#include "contents/PageEntries.h"
#include "platform/PageFile.h"
#include "platform/Paths.h"

namespace {

// Folders of the branch kept open for pages further down it; a folder
// deeper than this below a kept one is let go, so that a very deep tree
// holds no more than this many folders open on its branch.
constexpr std::size_t kKeptLevels = 64;

// The folders that pages on the branch being passed are opened in: each
// made when the first page in it is handed out, and kept while the branch
// still leads through it, so that a folder's pages after one of its
// subfolders use it again.
class FolderBranch {
  public:
    FolderBranch(const std::string& folder, std::shared_ptr<const PageFolder> held)
        : folderPath(folder) {
        if (held) folders.push_back(std::move(held));
    }

    void Pass(const ScanEntry& entry) {
        const std::size_t level = FolderLevels::LevelOf(entry);
        if (levels.Pass(entry) && folders.size() > level) folders.resize(level);
    }

    // The folder of the page passed last: the chosen folder and the names
    // of the branch, as the writer joins them. A folder new on the branch is
    // opened by its names in the nearest folder above it that is kept (the
    // chosen folder at least, which is always kept).
    std::shared_ptr<const PageFolder> FolderOfPage() {
        const std::size_t depth = levels.Depth();
        if (folders.empty()) folders.push_back(std::make_shared<PageFolder>(folderPath));
        if (folders.size() <= depth) folders.resize(depth + 1);
        if (!folders[depth]) {
            std::string path = folderPath;
            for (std::size_t level = 1; level <= depth; ++level)
                path = JoinPath(path, levels.Name(level));
            std::size_t base = depth;
            while (!folders[base - 1]) --base;
            std::string relative = levels.Name(base);
            for (std::size_t level = base + 1; level <= depth; ++level)
                relative.append(1, '/').append(levels.Name(level));
            folders[depth] = std::make_shared<PageFolder>(std::move(path), folders[base - 1],
                                                          std::move(relative));
            for (std::size_t level = 1; level + kKeptLevels < depth; ++level)
                folders[level].reset();
        }
        return folders[depth];
    }

  private:
    const std::string& folderPath;
    FolderLevels levels;
    std::vector<std::shared_ptr<const PageFolder>> folders;  // slot D: the folder at depth D
};

}  // namespace

unsigned DefaultTitleReaders() { return std::max(2u, ProcessorCount()) - 1; }

unsigned MostTitleReaders() { return std::max(4u, 2 * ProcessorCount()); }

TitleReading TitleReadingFor(std::size_t entries) {
    TitleReading reading;
    if (entries < kEntriesForReaders) reading.readers = reading.mostReaders = 0;
    return reading;
}

// What the writer and the readers share. Pages are numbered in scan order;
// page P lives in slot P % window from the moment it is handed out until
// the writer has taken it. Readers hand out pages to themselves a few at a
// time under the mutex, read them without it, and publish them together
// under it. The writer takes published pages without the mutex (the
// frontier of published pages and its own count are atomics) and takes the
// mutex only when it has to wait.
class TitleReadAhead::Shared {
  public:
    Shared(const std::string& folder, const std::vector<ScanEntry>& scanned,
           const std::atomic<bool>& stopFlag, TitleReading settings)
        : entries(scanned),
          stop(stopFlag),
          reading(std::move(settings)),
          window(std::max<std::size_t>(1, reading.window)),
          chunk(std::clamp<std::size_t>(window / 8, 1, 16)),
          refill(std::max<std::size_t>(1, window / 2)),
          writersReader(reading.charset),
          slots(window),
          branch(folder, reading.folder) {}

    void StartReaders() {
        for (unsigned i = 0; i < reading.readers; ++i) StartReader();
        mayGrow.store(!threads.empty() && threads.size() < reading.mostReaders,
                      std::memory_order_relaxed);
    }

    // One more reader; false when no more threads are to be had (those
    // running, and the writer, then do the work).
    bool StartReader() {
        return StartThread(threads, [this] { ReadAhead(); }).Is(Success::Done);
    }

    void EndReaders() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        readersWake.notify_all();
        for (std::thread& thread : threads) thread.join();
        threads.clear();
    }

    Result<TitleOutcome> Take(std::size_t index, std::string& title);

  private:
    enum class State { Free, Reading, Read };
    struct Slot {
        State state = State::Free;
        std::size_t entry = 0;
        std::shared_ptr<const PageFolder> folder;
        Result<TitleOutcome> result;
        std::string title;
    };

    bool StopRequested() const { return stop.load(std::memory_order_relaxed); }
    void GrowWhileSlow();
    std::size_t Claim(std::size_t most, std::size_t& first);
    void Read(Slot& slot, PageTitleReader& reader);
    Result<TitleOutcome> ReadPage(Slot& slot, PageTitleReader& reader);
    void Publish(std::size_t first, std::size_t count);
    void ReadClaimed(std::unique_lock<std::mutex>& lock, std::size_t first, std::size_t count,
                     PageTitleReader& reader);
    bool WriterMayGoOn() const;
    void ReadAhead();

    const std::vector<ScanEntry>& entries;
    const std::atomic<bool>& stop;
    const TitleReading reading;
    const std::size_t window;
    // Pages handed out to a reader at once, and published at once: the
    // mutex is taken twice per chunk, not per page, and the writer, when it
    // has to wait, is woken about once per chunk.
    const std::size_t chunk;
    // Readers that found the window full are woken once this much of it is
    // free again, so that each wake-up hands out several chunks, not one.
    const std::size_t refill;
    std::atomic<bool> quit{false};
    PageTitleReader writersReader;  // used by the writer's thread alone

    std::atomic<std::size_t> taken{0};        // pages the writer has taken; written by it alone
    std::atomic<std::size_t> read{0};         // pages [taken, read) are read and published
    std::atomic<unsigned> readersWaiting{0};  // readers waiting for room in the window
    std::atomic<unsigned> slowReads{0};       // since the readers last grew
    // The readers may still grow: only then are reads timed.
    std::atomic<bool> mayGrow{false};

    std::mutex mutex;
    std::condition_variable writerWakes;
    std::condition_variable readersWake;
    std::vector<Slot> slots;  // the states of those not yet taken are guarded by the mutex
    FolderBranch branch;
    std::size_t cursor = 0;   // the next entry to look at for a page
    std::size_t claimed = 0;  // pages handed out to be read
    bool allClaimed = false;  // no page follows the last one handed out
    bool writerWaiting = false;

    std::vector<std::thread> threads;
};

// Hands out up to `most` pages from `first` on, under the mutex: none at the
// end of the entries or while the window is full.
std::size_t TitleReadAhead::Shared::Claim(std::size_t most, std::size_t& first) {
    first = claimed;
    const std::size_t room = taken.load() + window - claimed;
    std::size_t count = 0;
    while (count < std::min(most, room) && !allClaimed) {
        if (cursor == entries.size()) {
            allClaimed = true;
            if (writerWaiting) writerWakes.notify_one();
            break;
        }
        const std::size_t index = cursor++;
        const ScanEntry& entry = entries[index];
        branch.Pass(entry);
        if (!ShowsTitle(entry)) continue;
        Slot& slot = slots[claimed % window];
        slot.state = State::Reading;
        slot.entry = index;
        slot.folder = branch.FolderOfPage();
        ++claimed;
        ++count;
    }
    return count;
}

// Reads the page of `slot`, without the mutex: the slot is the reader's alone.
// A read that takes long has waited for the disk, which is noted.
void TitleReadAhead::Shared::Read(Slot& slot, PageTitleReader& reader) {
    if (reading.beforeRead) reading.beforeRead(slot.entry);
    if (!mayGrow.load(std::memory_order_relaxed)) {
        slot.result = ReadPage(slot, reader);
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    slot.result = ReadPage(slot, reader);
    if (std::chrono::steady_clock::now() - start >= reading.slowRead)
        slowReads.fetch_add(1, std::memory_order_relaxed);
}

Result<TitleOutcome> TitleReadAhead::Shared::ReadPage(Slot& slot, PageTitleReader& reader) {
    const ScanEntry& entry = entries[slot.entry];
    const StopRequest stopRequest(stop, quit);
    if (reading.pages)
        return reading.pages->ReadTitle(reader, *slot.folder, entry.name, stopRequest, slot.title);
    return reader.Read(*slot.folder, entry.name, entry.listedAsFile, stopRequest, slot.title);
}

// On the writer's thread: one more reader when, since the readers last grew,
// more pages than there are readers took long to read. Pages that come from
// memory take microseconds, and more threads than processors would only take
// turns; pages that come from the disk keep their threads waiting, and the
// more reads are in flight, the better a disk serves them.
void TitleReadAhead::Shared::GrowWhileSlow() {
    if (!mayGrow.load(std::memory_order_relaxed)) return;
    if (slowReads.load(std::memory_order_relaxed) <= threads.size()) return;
    slowReads.store(0, std::memory_order_relaxed);
    if (!StartReader() || threads.size() >= reading.mostReaders)
        mayGrow.store(false, std::memory_order_relaxed);
}

// Marks pages read, under the mutex, moves the frontier of published pages
// on and wakes the writer when it may go on.
void TitleReadAhead::Shared::Publish(std::size_t first, std::size_t count) {
    for (std::size_t page = first; page < first + count; ++page)
        slots[page % window].state = State::Read;
    std::size_t frontier = read.load(std::memory_order_relaxed);
    while (frontier < claimed && slots[frontier % window].state == State::Read) ++frontier;
    read.store(frontier, std::memory_order_release);
    if (writerWaiting && WriterMayGoOn()) writerWakes.notify_one();
}

// The writer, once it has to wait (every page in the window has been handed
// out), waits for a chunk of titles rather than for one: until its page and
// a chunk's worth after it have been read, or every page handed out has, or
// a stop is requested.
bool TitleReadAhead::Shared::WriterMayGoOn() const {
    const std::size_t next = taken.load();
    if (claimed == next || StopRequested()) return true;
    const std::size_t published = read.load(std::memory_order_relaxed);
    return published > next && (published - next >= chunk || published == claimed);
}

// Reads the claimed pages outside the mutex (`lock` holds it before and
// after) and publishes them.
void TitleReadAhead::Shared::ReadClaimed(std::unique_lock<std::mutex>& lock, std::size_t first,
                                         std::size_t count, PageTitleReader& reader) {
    lock.unlock();
    for (std::size_t page = first; page < first + count; ++page) Read(slots[page % window], reader);
    lock.lock();
    Publish(first, count);
}

void TitleReadAhead::Shared::ReadAhead() {
    PageTitleReader reader(reading.charset);
    std::unique_lock<std::mutex> lock(mutex);
    while (!quit && !StopRequested()) {
        std::size_t first;
        const std::size_t count = Claim(chunk, first);
        if (count > 0) {
            ReadClaimed(lock, first, count, reader);
            continue;
        }
        if (allClaimed) break;
        // The window is full: wait for the writer to make room.
        readersWaiting.fetch_add(1);
        if (reading.windowFull) {
            lock.unlock();
            reading.windowFull();
            lock.lock();
        }
        readersWake.wait(
            lock, [&] { return quit || StopRequested() || claimed < taken.load() + window; });
        readersWaiting.fetch_sub(1);
    }
    // The writer may be waiting for a page that this reader will not begin now.
    if (writerWaiting) writerWakes.notify_one();
}

Result<TitleOutcome> TitleReadAhead::Shared::Take(std::size_t index, std::string& title) {
    const std::size_t next = taken.load(std::memory_order_relaxed);
    if (StopRequested()) return {TitleOutcome::Stopped, {}};
    if (read.load(std::memory_order_acquire) <= next) {
        GrowWhileSlow();
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            if (StopRequested()) return {TitleOutcome::Stopped, {}};
            if (read.load(std::memory_order_relaxed) > next) break;  // its page has been read
            // Read pages here rather than wait: its own when no reader has
            // begun it, else those that no reader has begun yet further on
            // (a thread that sleeps on a busy machine may wait long for a
            // processor again).
            std::size_t first;
            const std::size_t count = Claim(claimed == next ? 1 : chunk, first);
            if (count > 0) {
                ReadClaimed(lock, first, count, writersReader);
                continue;
            }
            if (claimed == next) return {TitleOutcome::Missing, {}};  // no page after all
            writerWaiting = true;
            writerWakes.wait(lock, [&] { return WriterMayGoOn(); });
            writerWaiting = false;
        }
    }
    // The page is published: its slot is the writer's until `taken` moves on.
    Slot& slot = slots[next % window];
    assert(slot.state == State::Read && slot.entry == index);
    (void)index;
    const Result<TitleOutcome> result = std::move(slot.result);
    title.swap(slot.title);
    slot.folder.reset();
    slot.state = State::Free;
    taken.store(next + 1);
    // Readers waiting for room are woken each time the writer has taken as
    // many pages as `refill`.
    if ((next + 1) % refill == 0 && readersWaiting.load() > 0) {
        std::lock_guard<std::mutex> lock(mutex);
        readersWake.notify_all();
    }
    return result;
}

TitleReadAhead::TitleReadAhead(const std::string& folder, const std::vector<ScanEntry>& entries,
                               const std::atomic<bool>& stop, TitleReading reading)
    : shared(std::make_unique<Shared>(folder, entries, stop, std::move(reading))) {
    shared->StartReaders();
}

TitleReadAhead::~TitleReadAhead() { shared->EndReaders(); }

Result<TitleOutcome> TitleReadAhead::Take(std::size_t index, std::string& title) {
    return shared->Take(index, title);
}
