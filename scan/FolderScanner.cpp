#include "scan/FolderScanner.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "base/ThreadStart.h"
#include "platform/DirectoryEnumeration.h"
#include "platform/Paths.h"
#include "platform/SystemError.h"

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
    bool throughLink = false;  // reached through a link: entered only once per scan
};

bool IsDotName(const std::string& name) { return name == "." || name == ".."; }

// One folder's part of the tree, walked by one thread: the entries below the
// folder in scan order, except that each subfolder of a splitting folder is
// a part of its own, spliced in at its place when the parts are joined, and
// so is each folder link met by a walk that leaves links to the join.
struct Part {
    enum class State { Waiting, Walking, Walked };

    std::string path;
    std::uint32_t level = 1;            // the level of the folder's own names
    std::vector<FolderIdentity> above;  // the folders above it, for loops
    bool splits = false;                // its subfolders are parts of their own
    bool link = false;                  // a link's folder: the join decides, and walks it
    FolderIdentity target;              // of a link: the folder it leads to
    bool deviceAboveKnown = false;      // of the folder that holds it, to notice mounts
    std::uint64_t deviceAbove = 0;
    State state = State::Waiting;
    Status listed;  // how listing the folder itself went
    std::vector<ScanEntry> entries;
    NameStore names;                                                   // of its entries
    std::vector<std::pair<std::size_t, std::unique_ptr<Part>>> parts;  // (entries before it, part)
    std::vector<std::pair<std::size_t, Error>> omissions;              // (its entry, why)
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
// none), the order of each folder's names, whether links are followed only
// where their owner owns what they lead to, and the most entries it takes.
struct WalkRules {
    const LeftOutNames* leftOut;
    ListingOrder order;
    bool ownerMatch;
    std::size_t entryLimit;  // 0: none
};

// What the walks of one scan share. The folders entered through links are
// claimed only on the joining thread, in scan order, so the first link to
// a folder is the one that enters it whatever the threads do.
struct WalkShared {
    WalkShared(const FolderSource& source, const WalkRules& walkRules,
               const std::atomic<bool>& stopFlag,
               const std::function<void(const std::string&)>& observer)
        : folders(source), rules(walkRules), stop(stopFlag), beforeListing(observer) {}

    const FolderSource& folders;
    const WalkRules& rules;
    const std::atomic<bool>& stop;
    const std::function<void(const std::string&)>& beforeListing;
    std::atomic<std::size_t> counted{0};  // entries walked, by every thread
    std::atomic<bool> tooMany{false};
    FolderIdentity top;  // the scanned folder's
    bool topKnown = false;
    std::set<std::pair<std::uint64_t, std::uint64_t>> claimed;  // joining thread only

    bool Ended() const {
        return stop.load(std::memory_order_relaxed) || tooMany.load(std::memory_order_relaxed);
    }

    // Adds `walked` entries to the count: beyond the limit, every walk ends.
    void Count(std::size_t walked) {
        if (rules.entryLimit == 0 || walked == 0) return;
        if (counted.fetch_add(walked, std::memory_order_relaxed) + walked > rules.entryLimit)
            tooMany.store(true, std::memory_order_relaxed);
    }

    // Claims `identity` for this walk; false when it was entered already.
    bool Claim(const FolderIdentity& identity) {
        return claimed.insert({identity.device, identity.inode}).second;
    }

    // On the joining thread: does the link at `path` enter the folder
    // `identity` it leads to? Not a folder of the tree, which is listed at
    // its own place, nor one entered already.
    bool FollowsLink(const std::string& path, const FolderIdentity& identity) {
        if (claimed.count({identity.device, identity.inode}) != 0) return false;
        if (topKnown && folders.LiesWithin(path, top)) return false;
        return Claim(identity);
    }

    // Is the folder at `path`, on another device than the folder above it,
    // on a pseudo file system?
    bool Pseudo(const std::string& path, bool aboveKnown, std::uint64_t deviceAbove,
                const FolderIdentity& identity) const {
        return aboveKnown && identity.device != deviceAbove && folders.IsPseudoFileSystem(path);
    }
};

// Did listing a folder leave something unread? A folder that has gone
// since its name was listed held nothing any more.
bool Unread(const Status& listed) {
    return !listed.Is(Success::Done) && listed.error.cause != SystemCause::NotFound;
}

// Entries a walk counts before it adds them to the shared count.
constexpr std::size_t kCountedTogether = 256;

// Walks `part` depth first into `out`: the walk of one thread, as a scan
// without walkers does it. The names that the rules leave out are passed
// over, and so never entered. `appended`, when set, is called after each entry
// and may end the walk (false). A splitting part only lists its folder and
// leaves each subfolder to a part of its own, appended to `part.parts`.
// With `followLinks` (on the joining thread, in scan order) links are
// followed in place and every folder entered below a link is claimed;
// without, each folder link is left to a part of its own, which the join
// decides on. The tree's own folders are never claimed: links into the tree
// are not followed, so each is entered at its own place alone.
void Walk(Part& part, std::vector<ScanEntry>& out, NameStore& names, WalkShared& shared,
          bool followLinks, const std::function<bool(const ScanEntry&)>& appended) {
    if (shared.Ended()) return;
    const WalkRules& rules = shared.rules;
    const FolderSource& folders = shared.folders;
    std::vector<OpenFolder> branch(1);
    if (shared.beforeListing) shared.beforeListing(part.path);
    branch.back().listing.SetOrder(rules.order);
    part.listed = folders.List(part.path, branch.back().listing);
    if (!part.listed.Is(Success::Done)) return;  // the join marks its entry
    branch.back().path = part.path;
    branch.back().throughLink = part.link;
    branch.back().identityKnown = branch.back().listing.ListedIdentity(branch.back().identity);
    if (branch.back().identityKnown) {
        const FolderIdentity& identity = branch.back().identity;
        if (part.level == 1 && part.above.empty()) {
            shared.top = identity;
            shared.topKnown = true;
        }
        // A mount that leads back up the branch, or one onto a pseudo file
        // system: listed, not entered.
        if (std::find(part.above.begin(), part.above.end(), identity) != part.above.end() ||
            shared.Pseudo(part.path, part.deviceAboveKnown, part.deviceAbove, identity)) {
            branch.back().listing.Close();
            return;
        }
    }

    // Depth first without recursion: the innermost open folder is at the back.
    std::uint32_t level = part.level;
    std::size_t uncounted = 0;
    DirectoryItem item;
    while (!branch.empty()) {
        OpenFolder& current = branch.back();
        if (!current.listing.Next(item)) {
            branch.pop_back();
            --level;
            continue;
        }
        if (shared.Ended()) return;
        if (IsDotName(item.name)) continue;
        if (rules.leftOut && rules.leftOut->LeavesOut(item)) continue;

        ScanEntry added;
        added.level = level;
        added.isFolder = item.isFolder;
        added.listedAsFile = item.listedAsFile;
        added.name = names.Keep(item.name);
        added.linkNotFollowed = item.isLink && rules.ownerMatch && !item.ownerMatches;
        const std::size_t index = out.size();
        if (item.lookupError != 0) {
            added.unreadable = true;
            part.omissions.emplace_back(
                index, SystemError(FailureKind::NameUnreachable, "cannot look up",
                                   JoinPath(current.path, item.name), item.lookupError));
        }
        out.push_back(added);
        if (++uncounted == kCountedTogether) {
            shared.Count(uncounted);
            uncounted = 0;
        }
        if (appended && !appended(out.back())) return;
        if (!added.isFolder || added.linkNotFollowed) continue;

        // A link's identity is known from the listing, so a loop through it
        // is not even opened; a folder's own identity is read from the
        // listing of it (which is how a folder mounted onto its own subfolder
        // is caught, too).
        if (item.identityKnown && OnBranch(part, branch, item.identity)) continue;
        std::string path = JoinPath(current.path, added.name);
        if (item.isLink) {
            if (shared.Pseudo(path, current.identityKnown, current.identity.device, item.identity))
                continue;
            if (!followLinks) {
                auto sub = std::make_unique<Part>();
                sub->path = std::move(path);
                sub->level = level + 1;
                sub->above = part.above;
                for (const OpenFolder& open : branch)
                    if (open.identityKnown) sub->above.push_back(open.identity);
                sub->link = true;
                sub->target = item.identity;
                part.parts.emplace_back(out.size(), std::move(sub));
                continue;
            }
            if (!shared.FollowsLink(path, item.identity)) continue;
        } else if (part.splits) {
            auto sub = std::make_unique<Part>();
            sub->path = std::move(path);
            sub->level = level + 1;
            sub->above = part.above;
            if (current.identityKnown) sub->above.push_back(current.identity);
            sub->deviceAboveKnown = current.identityKnown;
            sub->deviceAbove = current.identity.device;
            sub->splits = sub->level <= kSplitLevels;
            part.parts.emplace_back(out.size(), std::move(sub));
            continue;
        }
        OpenFolder child;
        child.path = std::move(path);
        child.throughLink = current.throughLink || item.isLink;
        if (shared.beforeListing) shared.beforeListing(child.path);
        child.listing.SetOrder(rules.order);
        Status listed = folders.List(child.path, child.listing);
        if (!listed.Is(Success::Done)) {
            if (Unread(listed)) {
                out[index].unreadable = true;
                part.omissions.emplace_back(index, std::move(listed.error));
            }
            continue;
        }
        child.identityKnown = child.listing.ListedIdentity(child.identity);
        if (child.identityKnown) {
            if (OnBranch(part, branch, child.identity)) continue;
            // Below a link, a folder entered already is not entered again
            // (the link itself was claimed when it was decided on).
            if (!item.isLink && (shared.Pseudo(child.path, current.identityKnown,
                                               current.identity.device, child.identity) ||
                                 (child.throughLink && !shared.Claim(child.identity))))
                continue;
        }
        ++level;
        branch.push_back(std::move(child));
    }
    shared.Count(uncounted);
}

// The parts of one scan, walked by a few threads and joined in scan order by
// the scanning thread. The parts that a splitting part hands out are queued
// in front of those handed out earlier, in their own order, so the threads
// take them about in the order the join needs them; the join walks a part
// itself when no thread has begun it. The threads start once the join has
// walked `startAfter` entries itself: until then it walks every part.
class Walkers {
  public:
    Walkers(unsigned count, std::size_t startAfter, WalkShared& walkShared)
        : wanted(count), entriesBeforeStart(startAfter), shared(walkShared), stop(walkShared.stop) {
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
    // stay where their walks put them. What could not be read goes to
    // `omissions`, in scan order. A link's part is decided on and walked
    // here, when its place comes. `appended` is called for each entry and
    // may end the join (false). False when it was ended.
    bool Join(Part& part, std::vector<Piece>& pieces, NameStore& names,
              std::vector<Error>& omissions,
              const std::function<bool(const ScanEntry&)>& appended) {
        Walked(part);
        names.Adopt(part.names);
        std::size_t next = 0;
        std::size_t told = 0;
        auto tell = [&](std::size_t before) {
            for (; told < part.omissions.size() && part.omissions[told].first < before; ++told)
                omissions.push_back(std::move(part.omissions[told].second));
        };
        for (auto& [before, sub] : part.parts) {
            if (!Visit(part, next, before, false, pieces, appended)) return false;
            tell(before);
            next = before;
            if (sub->link) {
                if (!shared.FollowsLink(sub->path, sub->target)) continue;  // listed, not entered
                Walk(*sub, sub->entries, sub->names, shared, true, nullptr);
                sub->state = Part::State::Walked;
            }
            if (!Join(*sub, pieces, names, omissions, appended)) return false;
            if (Unread(sub->listed)) {
                part.entries[before - 1].unreadable = true;
                omissions.push_back(std::move(sub->listed.error));
            }
        }
        if (!Visit(part, next, part.entries.size(), true, pieces, appended)) return false;
        tell(part.entries.size());
        return true;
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
        Walk(part, part.entries, part.names, shared, false, nullptr);
        std::lock_guard<std::mutex> lock(mutex);
        part.state = Part::State::Walked;
        // Its parts go in front of the queue, in their own order; those of
        // links stay with the join.
        for (auto sub = part.parts.rbegin(); sub != part.parts.rend(); ++sub)
            if (!sub->second->link) queue.push_front(sub->second.get());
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
    WalkShared& shared;
    const std::atomic<bool>& stop;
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
    omissions.clear();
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
    const WalkRules rules{leftOut.Nothing() ? nullptr : &leftOut, order, ownerMatch, entryLimit};
    WalkShared shared(folders ? *folders : disk, rules, stop, listingObserver);
    Walkers others(walkers, walkersAfter, shared);
    if (walkers == 0) {
        // One thread: the entries go straight into the list, links followed
        // in place.
        Walk(root, entries, names, shared, true, appended);
        for (auto& [index, omission] : root.omissions) omissions.push_back(std::move(omission));
    } else {
        root.splits = true;
        std::vector<Piece> pieces;
        if (others.Join(root, pieces, names, omissions, appended) &&
            !Assemble(pieces, entries, stop))
            stopped = true;
    }
    if (stopped || stop.load(std::memory_order_relaxed)) {
        entries.clear();
        omissions.clear();
        return {ScanOutcome::Stopped, {}};
    }
    if (shared.tooMany.load() || (entryLimit != 0 && entries.size() > entryLimit)) {
        std::vector<ScanEntry>().swap(entries);
        omissions.clear();
        names.Clear();
        return {ScanOutcome::TooLarge, {}};
    }
    return {ScanOutcome::Completed, root.listed.Is(Success::Done) ? Error() : root.listed.error};
}
