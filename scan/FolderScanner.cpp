#include "scan/FolderScanner.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "base/ThreadStart.h"
#include "platform/DirectoryEnumeration.h"
#include "platform/Paths.h"

namespace {

// Folders at these levels and above hand each of their subfolders to a walk
// of its own, which any thread may take; deeper ones are walked by the thread
// that came to them. Enough pieces for a few threads on a tree of the usual
// shape, few enough that handing them round costs nothing.
constexpr std::uint32_t kSplitLevels = 3;

// One folder of the branch being walked: its remaining names, its path and
// its identity (to notice links and mounts that lead back to it).
struct OpenFolder {
    DirectoryEnumeration listing;
    std::string path;
    FolderIdentity identity;
    bool identityKnown = false;
};

bool IsDotName(const std::string& name) { return name == "." || name == ".."; }

// One folder's part of the tree, walked by one thread: the entries below the
// folder in scan order, except that each subfolder of a splitting folder is
// a part of its own, spliced in at its place when the parts are joined.
struct Part {
    enum class State { Waiting, Walking, Walked };

    std::string path;
    std::uint32_t level = 1;            // the level of the folder's own names
    std::vector<FolderIdentity> above;  // the folders above it, for loops
    bool splits = false;                // its subfolders are parts of their own
    State state = State::Waiting;
    Status listed;  // how listing the folder itself went
    std::vector<ScanEntry> entries;
    NameStore names;                                                   // of its entries
    std::vector<std::pair<std::size_t, std::unique_ptr<Part>>> parts;  // (entries before it, part)
};

// A run of a part's entries that comes next in scan order; `lastOfPart`
// when none of the part's entries come after it.
struct Piece {
    Part* part;
    std::size_t from;
    std::size_t to;
    bool lastOfPart;
};

// Copies the pieces into `entries`, in order, into room taken once: growing
// a list of a million entries step by step would copy megabytes at a time,
// between two looks at the stop request. Each part's entries are freed as
// soon as its last piece is copied. False when stopped.
bool Assemble(const std::vector<Piece>& pieces, std::vector<ScanEntry>& entries,
              const std::atomic<bool>& stop) {
    std::size_t total = 0;
    for (const Piece& piece : pieces) total += piece.to - piece.from;
    entries.reserve(total);
    for (const Piece& piece : pieces) {
        if (stop.load(std::memory_order_relaxed)) return false;
        const auto first = piece.part->entries.begin();
        entries.insert(entries.end(), first + static_cast<std::ptrdiff_t>(piece.from),
                       first + static_cast<std::ptrdiff_t>(piece.to));
        if (piece.lastOfPart) std::vector<ScanEntry>().swap(piece.part->entries);
    }
    return true;
}

// Is a folder with `identity` on the branch, above the part or in it?
bool OnBranch(const Part& part, const std::vector<OpenFolder>& branch,
              const FolderIdentity& identity) {
    return std::find(part.above.begin(), part.above.end(), identity) != part.above.end() ||
           std::any_of(branch.begin(), branch.end(), [&](const OpenFolder& open) {
               return open.identityKnown && open.identity == identity;
           });
}

// What every walk of a scan follows: the names it leaves out (null when
// none) and the order of each folder's names.
struct WalkRules {
    const LeftOutNames* leftOut;
    ListingOrder order;
};

// Walks `part` depth first into `out`: the walk of one thread, as a scan
// without walkers does it. The names that the rules leave out are passed
// over, and so never entered. `appended`, when set, is called after each entry
// and may end the walk (false). A splitting part only lists its folder and
// leaves each subfolder to a part of its own, appended to `part.parts`.
void Walk(Part& part, std::vector<ScanEntry>& out, NameStore& names, const FolderSource& folders,
          const WalkRules& rules, const std::atomic<bool>& stop,
          const std::function<void(const std::string&)>& beforeListing,
          const std::function<bool(const ScanEntry&)>& appended) {
    if (stop.load(std::memory_order_relaxed)) return;
    std::vector<OpenFolder> branch(1);
    if (beforeListing) beforeListing(part.path);
    branch.back().listing.SetOrder(rules.order);
    part.listed = folders.List(part.path, branch.back().listing);
    if (!part.listed.Is(Success::Done)) return;  // counts as empty
    branch.back().path = part.path;
    branch.back().identityKnown = branch.back().listing.ListedIdentity(branch.back().identity);
    if (branch.back().identityKnown &&
        std::find(part.above.begin(), part.above.end(), branch.back().identity) != part.above.end())
        return;  // a mount that leads back up the branch: listed, not entered

    // Depth first without recursion: the innermost open folder is at the back.
    std::uint32_t level = part.level;
    DirectoryItem item;
    while (!branch.empty()) {
        OpenFolder& current = branch.back();
        if (!current.listing.Next(item)) {
            branch.pop_back();
            --level;
            continue;
        }
        if (stop.load(std::memory_order_relaxed)) return;
        if (IsDotName(item.name)) continue;
        if (rules.leftOut && rules.leftOut->LeavesOut(item)) continue;

        out.push_back(ScanEntry{level, item.isFolder, item.listedAsFile, names.Keep(item.name)});
        const ScanEntry& entry = out.back();
        if (appended && !appended(entry)) return;
        if (!entry.isFolder) continue;

        // A link's identity is known from the listing, so a loop through it
        // is not even opened; a folder's own identity is read from the
        // listing of it (which is how a folder mounted onto its own subfolder
        // is caught, too).
        if (item.identityKnown && OnBranch(part, branch, item.identity)) continue;
        if (part.splits) {
            auto sub = std::make_unique<Part>();
            sub->path = JoinPath(current.path, entry.name);
            sub->level = level + 1;
            sub->above = part.above;
            if (current.identityKnown) sub->above.push_back(current.identity);
            sub->splits = sub->level <= kSplitLevels;
            part.parts.emplace_back(out.size(), std::move(sub));
            continue;
        }
        OpenFolder child;
        child.path = JoinPath(current.path, entry.name);
        if (beforeListing) beforeListing(child.path);
        child.listing.SetOrder(rules.order);
        if (!folders.List(child.path, child.listing).Is(Success::Done))
            continue;  // counts as empty
        child.identityKnown = child.listing.ListedIdentity(child.identity);
        if (child.identityKnown && OnBranch(part, branch, child.identity)) continue;
        ++level;
        branch.push_back(std::move(child));
    }
}

// The parts of one scan, walked by a few threads and joined in scan order by
// the scanning thread. The parts that a splitting part hands out are queued
// in front of those handed out earlier, in their own order, so the threads
// take them about in the order the join needs them; the join walks a part
// itself when no thread has begun it. The threads start once the join has
// walked `startAfter` entries itself: until then it walks every part.
class Walkers {
  public:
    Walkers(unsigned count, std::size_t startAfter, const FolderSource& source,
            const WalkRules& walkRules, const std::atomic<bool>& stopFlag,
            const std::function<void(const std::string&)>& observer)
        : wanted(count),
          entriesBeforeStart(startAfter),
          folders(source),
          rules(walkRules),
          stop(stopFlag),
          beforeListing(observer) {
        StartWhenDue();
    }

    ~Walkers() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        partsQueued.notify_all();
        for (std::thread& thread : threads) thread.join();
    }

    // Goes through the entries of `part`, walked, in scan order, with those
    // of its parts spliced in, and notes them as pieces of the list; they
    // stay where their walks put them. `appended` is called for each and may
    // end the join (false). False when it was ended.
    bool Join(Part& part, std::vector<Piece>& pieces, NameStore& names,
              const std::function<bool(const ScanEntry&)>& appended) {
        Walked(part);
        names.Adopt(part.names);
        std::size_t next = 0;
        for (auto& [before, sub] : part.parts) {
            if (!Visit(part, next, before, false, pieces, appended)) return false;
            next = before;
            if (!Join(*sub, pieces, names, appended)) return false;
        }
        return Visit(part, next, part.entries.size(), true, pieces, appended);
    }

  private:
    // Starts the threads once the join has walked enough entries alone.
    void StartWhenDue() {
        if (started || walkedAlone < entriesBeforeStart) return;
        started = true;
        // With no more threads to be had, the join walks what they do not.
        for (unsigned i = 0; i < wanted; ++i)
            if (!StartThread(threads, [this] { WalkParts(); }).Is(Success::Done)) break;
    }

    static bool Visit(Part& part, std::size_t from, std::size_t to, bool last,
                      std::vector<Piece>& pieces,
                      const std::function<bool(const ScanEntry&)>& appended) {
        for (std::size_t i = from; i < to; ++i)
            if (!appended(part.entries[i])) return false;
        pieces.push_back(Piece{&part, from, to, last});
        return true;
    }

    void WalkPart(Part& part) {
        Walk(part, part.entries, part.names, folders, rules, stop, beforeListing, nullptr);
        std::lock_guard<std::mutex> lock(mutex);
        part.state = Part::State::Walked;
        // Its parts go in front of the queue, in their own order.
        for (auto sub = part.parts.rbegin(); sub != part.parts.rend(); ++sub)
            queue.push_front(sub->second.get());
        if (!part.parts.empty()) partsQueued.notify_all();
        if (awaited == &part) partWalked.notify_one();
    }

    // Waits until `part` has been walked: walks it here if no thread has
    // begun it, and while another thread walks it, walks the parts no thread
    // has begun rather than wait (a thread that sleeps on a busy machine may
    // wait long for a processor again).
    void Walked(Part& part) {
        StartWhenDue();
        std::unique_lock<std::mutex> lock(mutex);
        if (part.state == Part::State::Waiting) {
            part.state = Part::State::Walking;
            queue.erase(std::remove(queue.begin(), queue.end(), &part), queue.end());
            lock.unlock();
            WalkPart(part);
            if (!started) walkedAlone += part.entries.size();
            return;
        }
        while (part.state != Part::State::Walked && !queue.empty() &&
               !stop.load(std::memory_order_relaxed))
            WalkNextQueued(lock);
        awaited = &part;
        partWalked.wait(lock, [&] { return part.state == Part::State::Walked; });
        awaited = nullptr;
    }

    void WalkParts() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            partsQueued.wait(lock, [&] { return quit || !queue.empty(); });
            // After a stop the join walks no more than the part it is on.
            if (quit || stop.load(std::memory_order_relaxed)) return;
            WalkNextQueued(lock);
        }
    }

    // Takes the first part of the queue and walks it outside the mutex
    // (`lock` holds it before and after).
    void WalkNextQueued(std::unique_lock<std::mutex>& lock) {
        Part& part = *queue.front();
        queue.pop_front();
        part.state = Part::State::Walking;
        lock.unlock();
        WalkPart(part);
        lock.lock();
    }

    const unsigned wanted;
    const std::size_t entriesBeforeStart;
    std::size_t walkedAlone = 0;  // entries the join walked before the threads started
    bool started = false;
    const FolderSource& folders;
    const WalkRules& rules;
    const std::atomic<bool>& stop;
    const std::function<void(const std::string&)>& beforeListing;
    std::mutex mutex;
    std::condition_variable partsQueued;
    std::condition_variable partWalked;
    std::deque<Part*> queue;  // parts no thread has begun, the next to begin first
    const Part* awaited = nullptr;
    bool quit = false;
    std::vector<std::thread> threads;
};

}  // namespace

unsigned DefaultScanWalkers() { return std::max(1u, ProcessorCount()); }

Result<ScanOutcome> FolderScanner::Scan(const std::string& folder, const std::atomic<bool>& stop) {
    entries.clear();
    names.Clear();
    // The stop request is tested before every entry is appended.
    bool stopped = false;
    const std::function<bool(const ScanEntry&)> appended = [&](const ScanEntry& entry) {
        if (entryObserver) entryObserver(entry);
        stopped = stop.load(std::memory_order_relaxed);
        return !stopped;
    };
    if (stop.load(std::memory_order_relaxed)) return {ScanOutcome::Stopped, {}};

    Part root;  // outlives the threads, which may hold parts of it
    root.path = folder;
    const DiskFolders disk;
    const FolderSource& source = folders ? *folders : disk;
    const WalkRules rules{leftOut.Nothing() ? nullptr : &leftOut, order};
    Walkers others(walkers, walkersAfter, source, rules, stop, listingObserver);
    if (walkers == 0) {
        // One thread: the entries go straight into the list.
        Walk(root, entries, names, source, rules, stop, listingObserver, appended);
    } else {
        root.splits = true;
        std::vector<Piece> pieces;
        if (others.Join(root, pieces, names, appended) && !Assemble(pieces, entries, stop))
            stopped = true;
    }
    if (stopped || stop.load(std::memory_order_relaxed)) {
        entries.clear();
        return {ScanOutcome::Stopped, {}};
    }
    return {ScanOutcome::Completed, root.listed.Is(Success::Done) ? Error() : root.listed.error};
}
