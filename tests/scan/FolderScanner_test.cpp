#include "scan/FolderScanner.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif  // _WIN32

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

#include "support/MemoryFolders.h"
#include "support/TestSupport.h"

namespace {

constexpr bool kFile = false;
constexpr bool kFolder = true;
using Row = std::tuple<unsigned, std::string, bool>;  // level, name, is a folder

std::vector<Row> Rows(const std::vector<ScanEntry>& entries) {
    std::vector<Row> rows;
    for (const ScanEntry& entry : entries)
        rows.emplace_back(entry.level, entry.name, entry.isFolder);
    return rows;
}

const std::atomic<bool> kNoStop{false};

std::vector<Row> Scan(FolderScanner& scanner, const std::string& folder) {
    EXPECT_TRUE(scanner.Scan(folder, kNoStop).Is(ScanOutcome::Completed));
    return Rows(scanner.Entries());
}

// The paths of the entries, from the scanned folder ("src/a.html").
std::vector<std::string> Paths(const std::vector<Row>& rows) {
    std::vector<std::string> branch, paths;
    for (const auto& [level, name, isFolder] : rows) {
        branch.resize(level - 1);
        std::string path;
        for (const std::string& folder : branch) path += folder + "/";
        paths.push_back(path + name);
        if (isFolder) branch.push_back(name);
    }
    return paths;
}

TEST(FolderScanner, LeavesOutNamesThatMatchAPatternWithAllTheyHold) {
    TempDir dir;
    for (const char* file : {".git/HEAD", ".git/objects/x.html", "src/.git/config", "src/a.html",
                             "src/node_modules/lib/b.html", "@eaDir/t.html", "Thumbs.db",
                             "photo.JPG", "docs/[draft].html", "docs/final.html"})
        dir.WriteFile(file, "");
    const std::vector<std::string> all = {".git",
                                          ".git/HEAD",
                                          ".git/objects",
                                          ".git/objects/x.html",
                                          "@eaDir",
                                          "@eaDir/t.html",
                                          "docs",
                                          "docs/final.html",
                                          "docs/[draft].html",
                                          "photo.JPG",
                                          "src",
                                          "src/.git",
                                          "src/.git/config",
                                          "src/a.html",
                                          "src/node_modules",
                                          "src/node_modules/lib",
                                          "src/node_modules/lib/b.html",
                                          "Thumbs.db"};
    auto without = [&](std::vector<std::string> leftOut) {
        std::vector<std::string> kept;
        for (const std::string& path : all) {
            const bool out = std::any_of(leftOut.begin(), leftOut.end(), [&](const std::string& o) {
                return path == o || path.rfind(o + "/", 0) == 0;
            });
            if (!out) kept.push_back(path);
        }
        return kept;
    };
#ifdef _WIN32
    const bool ignoresCase = true;
#else
    const bool ignoresCase = false;
#endif  // _WIN32
    const struct {
        std::vector<std::string> patterns;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, all},
        {{".git"}, without({".git", "src/.git"})},
        {{"node_modules", "*.db"}, without({"src/node_modules", "Thumbs.db"})},
        {{"[@#]*"}, without({"@eaDir"})},
        {{"[[]draft]*"}, without({"docs/[draft].html"})},
        {{"*.html"},
         without({".git/objects/x.html", "@eaDir/t.html", "docs/[draft].html", "docs/final.html",
                  "src/a.html", "src/node_modules/lib/b.html"})},
        {{"*.jpg"}, ignoresCase ? without({"photo.JPG"}) : all},
        {{"*"}, {}},
    };
    for (const auto& c : cases) {
        for (const unsigned walkers : {0u, 2u}) {
            SCOPED_TRACE(testing::PrintToString(c.patterns) + ", walkers " +
                         std::to_string(walkers));
            FolderScanner scanner;
            scanner.SetWalkers(walkers);
            scanner.LeaveOut(LeftOutNames(c.patterns, false));
            std::mutex listedMutex;  // the walkers list folders on their own threads
            std::vector<std::string> listed;
            scanner.SetListingObserver([&](const std::string& path) {
                const std::lock_guard<std::mutex> lock(listedMutex);
                listed.push_back(path);
            });
            EXPECT_EQ(Paths(Scan(scanner, dir.path())), c.expected);
            // A folder left out is not even opened.
            for (const std::string& path : listed) {
                for (const std::string& pattern : c.patterns) {
                    if (pattern == ".git" || pattern == "node_modules") {
                        EXPECT_EQ(path.find(pattern), std::string::npos) << path;
                    }
                }
            }
        }
    }
}

#ifndef _WIN32
TEST(FolderScanner, LeavesOutNamesStartingWithADotAsHidden) {
    TempDir dir;
    for (const char* file : {".hidden.html", ".config/deep/x.html", "..twodots", "a.html",
                             "b/.cache/y.html", "b/z.html"})
        dir.WriteFile(file, "");
    for (const unsigned walkers : {0u, 2u}) {
        FolderScanner scanner;
        scanner.SetWalkers(walkers);
        scanner.LeaveOut(LeftOutNames({}, true));
        EXPECT_EQ(Paths(Scan(scanner, dir.path())),
                  (std::vector<std::string>{"a.html", "b", "b/z.html"}));
        scanner.LeaveOut(LeftOutNames({"z*"}, true));
        EXPECT_EQ(Paths(Scan(scanner, dir.path())), (std::vector<std::string>{"a.html", "b"}));
    }
}
#endif  // _WIN32

TEST(FolderScanner, EveryFolderInTheChosenOrder) {
    TempDir dir;
    for (const char* file : {"10.html", "9.html", "sub/b2/x", "sub/b10/y", "sub/a.txt", "Z/z"})
        dir.WriteFile(file, "");
    for (const unsigned walkers : {0u, 2u}) {
        FolderScanner scanner;
        scanner.SetWalkers(walkers);
        scanner.SetOrder(ListingOrder{NameSort::Natural, true});
        EXPECT_EQ(Paths(Scan(scanner, dir.path())),
                  (std::vector<std::string>{"sub", "sub/b2", "sub/b2/x", "sub/b10", "sub/b10/y",
                                            "sub/a.txt", "Z", "Z/z", "9.html", "10.html"}));
    }
}

TEST(FolderScanner, WalksDepthFirstWithLevels) {
    TempDir dir;
    dir.WriteFile("a.html", "");
    dir.WriteFile("pics/b.jpg", "");
    dir.WriteFile("z.htm", "");
    FolderScanner scanner;
    EXPECT_EQ(Scan(scanner, dir.path()), (std::vector<Row>{
                                             {1, "a.html", kFile},
                                             {1, "pics", kFolder},
                                             {2, "b.jpg", kFile},
                                             {1, "z.htm", kFile},
                                         }));
}

TEST(FolderScanner, ListsHiddenEntriesButNeverDotAndDotDot) {
    TempDir dir;
    dir.WriteFile(".hidden", "");
    dir.WriteFile(".config/deep/x", "");
    dir.WriteFile("..twodots", "");
    FolderScanner scanner;
    EXPECT_EQ(Scan(scanner, dir.path()), (std::vector<Row>{
                                             {1, "..twodots", kFile},
                                             {1, ".config", kFolder},
                                             {2, "deep", kFolder},
                                             {3, "x", kFile},
                                             {1, ".hidden", kFile},
                                         }));
}

#ifndef _WIN32
TEST(FolderScanner, DeliversOneFolderInNtfsOrder) {
    TempDir dir;
    for (const char* name : {"b", "B.txt", "a", "A", "_x", "Zeta", "\xe8\xa1\xa8", "10", "9",
                             "\xEF\xBC\xA2", "\xEF\xBD\x81", "\xFF"})
        dir.WriteFile(name, "");
    FolderScanner scanner;
    std::vector<std::string> names;
    for (const auto& row : Scan(scanner, dir.path())) names.push_back(std::get<1>(row));
    // Letters compare upper-cased, so "_" (0x5F) follows them; ties by their
    // own units. Full-width a goes as full-width A, before full-width B, and
    // the byte 0xFF (no UTF-8) as U+DCFF, before both.
    EXPECT_EQ(names,
              (std::vector<std::string>{"10", "9", "A", "a", "b", "B.txt", "Zeta", "_x",
                                        "\xe8\xa1\xa8", "\xFF", "\xEF\xBD\x81", "\xEF\xBC\xA2"}));
}

TEST(FolderScanner, NamesKeepEveryByte) {
    TempDir dir;
    const std::string invalidUtf8 = "bad\xff\xfe name";
    const std::string longName(255, 'n');
    dir.WriteFile(invalidUtf8, "");
    dir.WriteFile(longName, "");
    dir.WriteFile("tab\there", "");
    FolderScanner scanner;
    auto rows = Scan(scanner, dir.path());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<1>(rows[0]), invalidUtf8);
    EXPECT_EQ(std::get<1>(rows[1]), longName);
    EXPECT_EQ(std::get<1>(rows[2]), "tab\there");
}

TEST(FolderScanner, AnUnlistableFolderCountsAsEmptyAndIsNamed) {
    TempDir dir;
    dir.WriteFile("file.txt", "");
    FolderScanner scanner;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{dir / "missing", "No such file or directory"},
                 {dir / "file.txt", "Not a directory"},
                 {"", "No such file or directory"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<ScanOutcome> result = scanner.Scan(c.path, kNoStop);
        EXPECT_TRUE(result.Is(ScanOutcome::Completed));
        EXPECT_TRUE(scanner.Entries().empty());
        EXPECT_EQ(result.error.text, "cannot list folder " + c.path + ": " + c.reason);
    }
    dir.MakeFolder("empty");
    const Result<ScanOutcome> empty = scanner.Scan(dir / "empty", kNoStop);
    EXPECT_TRUE(empty.Is(ScanOutcome::Completed));
    EXPECT_EQ(empty.error.text, "");
    EXPECT_TRUE(scanner.Entries().empty());
}
#endif  // _WIN32

TEST(FolderScanner, StopBeforeTheScanFindsNothing) {
    TempDir dir;
    dir.WriteFile("a/b/c.txt", "");
    FolderScanner scanner;
    const std::atomic<bool> stop{true};
    const int descriptors = OpenDescriptorCount();
    EXPECT_TRUE(scanner.Scan(dir.path(), stop).Is(ScanOutcome::Stopped));
    EXPECT_TRUE(scanner.Entries().empty());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST(FolderScanner, StopDuringANestedScanEndsAtTheNextEntry) {
    TempDir dir;
    dir.WriteFile("a/b/c/stop-here.txt", "");
    dir.WriteFile("a/b/c/zz.txt", "");
    dir.WriteFile("a/zz.txt", "");
    dir.WriteFile("zz.txt", "");
    FolderScanner scanner;
    std::atomic<bool> stop{false};
    std::vector<Row> found;
    scanner.SetEntryObserver([&](const ScanEntry& entry) {
        found.emplace_back(entry.level, entry.name, entry.isFolder);
        if (entry.name == "stop-here.txt") stop = true;
    });
    const int descriptors = OpenDescriptorCount();
    EXPECT_TRUE(scanner.Scan(dir.path(), stop).Is(ScanOutcome::Stopped));
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    EXPECT_EQ(found, (std::vector<Row>{
                         {1, "a", kFolder},
                         {2, "b", kFolder},
                         {3, "c", kFolder},
                         {4, "stop-here.txt", kFile},
                     }));
    EXPECT_TRUE(scanner.Entries().empty());

    // The next scan starts afresh and is whole.
    scanner.SetEntryObserver(nullptr);
    EXPECT_EQ(Scan(scanner, dir.path()).size(), 7u);
}

#ifndef _WIN32
TEST(FolderScanner, FolderLinksBackToTheBranchAreListedNotEntered) {
    TempDir dir;
    dir.WriteFile("a/inner.txt", "");
    dir.WriteFile("c/other.txt", "");
    ASSERT_EQ(symlink("..", (dir / "a/up").c_str()), 0);         // the chosen folder
    ASSERT_EQ(symlink(".", (dir / "a/self").c_str()), 0);        // its own folder
    ASSERT_EQ(symlink("../c", (dir / "a/sibling").c_str()), 0);  // a folder of the tree
    ASSERT_EQ(symlink("nowhere", (dir / "a/dangling").c_str()), 0);
    FolderScanner scanner;
    EXPECT_EQ(Scan(scanner, dir.path()), (std::vector<Row>{
                                             {1, "a", kFolder},
                                             {2, "dangling", kFile},
                                             {2, "inner.txt", kFile},
                                             {2, "self", kFolder},
                                             {2, "sibling", kFolder},
                                             {2, "up", kFolder},
                                             {1, "c", kFolder},
                                             {2, "other.txt", kFile},
                                         }));
}

// Subtrees walked on other threads are joined in scan order: the entries,
// and the order the observer hears them in, are those of one thread's walk,
// links that loop back to the branch from any depth included.
TEST(FolderScanner, TheEntriesAreTheSameWhateverTheWalkers) {
    TempDir dir;
    std::vector<std::string> folders = {""};
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const std::string folder = folders[i];
        dir.WriteFile(folder + "page.html", "");
        dir.WriteFile(folder + "Z.txt", "");
        if (std::count(folder.begin(), folder.end(), '/') == 5) continue;
        for (const char* name : {"b", "A", "c"}) folders.push_back(folder + name + "/");
    }
    ASSERT_EQ(symlink(dir.path().c_str(), (dir / "b/A/c/b/to-root").c_str()), 0);
    ASSERT_EQ(symlink("../../..", (dir / "c/c/A/b/A/up-three").c_str()), 0);
    ASSERT_EQ(symlink(".", (dir / "A/b/self").c_str()), 0);
    ASSERT_EQ(symlink("../../c/A", (dir / "A/A/sideways").c_str()), 0);  // of the tree
    ASSERT_EQ(symlink("nowhere", (dir / "b/dangling").c_str()), 0);

    std::vector<Row> alone;
    // (walkers, entries found before they start): the last ones start
    // halfway through the walk, when parts are already queued.
    const std::pair<unsigned, std::size_t> setups[] = {{0, 0}, {1, 0}, {2, 0}, {8, 0}, {2, 600}};
    for (const auto& [walkers, after] : setups) {
        SCOPED_TRACE("walkers " + std::to_string(walkers) + " after " + std::to_string(after));
        FolderScanner scanner;
        scanner.SetWalkers(walkers, after);
        std::vector<std::string> heard;
        scanner.SetEntryObserver([&](const ScanEntry& entry) { heard.emplace_back(entry.name); });
        const std::vector<Row> rows = Scan(scanner, dir.path());
        std::vector<std::string> names;
        for (const Row& row : rows) names.push_back(std::get<1>(row));
        EXPECT_EQ(heard, names);
        if (walkers == 0) {
            alone = rows;
            // 363 folders below the root, 2 files in each of the 364 and the 5
            // links, none of them entered.
            EXPECT_EQ(rows.size(), 363u + 728 + 5);
        } else {
            EXPECT_TRUE(rows == alone) << "the entries differ from one thread's walk";
        }
    }
}

// Links may lead to the same folders along many paths (a diamond: each
// folder links twice to the next), to a folder of the tree or back to the
// tree from outside it: each folder is entered once, at the first link in
// scan order, whatever the walkers. Without that the walk grows as 2^20.
TEST(FolderScanner, EachFolderIsEnteredOnceWhereverLinksLead) {
    TempDir dir;
    const int kFolders = 20;
    for (int i = 0; i <= kFolders; ++i) {
        const std::string folder = "outside/d" + std::to_string(i);
        dir.WriteFile(folder + "/leaf.html", "");
        if (i == kFolders) continue;
        for (const char* name : {"a", "b"}) {
            ASSERT_EQ(symlink(("../d" + std::to_string(i + 1)).c_str(),
                              (dir / (folder + "/" + name)).c_str()),
                      0);
        }
    }
    ASSERT_EQ(symlink((dir / "tree").c_str(), (dir / "outside/d20/back").c_str()), 0);
    dir.WriteFile("tree/own/page.html", "");
    ASSERT_EQ(symlink("../outside/d0", (dir / "tree/first").c_str()), 0);
    ASSERT_EQ(symlink("../outside/d0", (dir / "tree/second").c_str()), 0);
    ASSERT_EQ(symlink("own", (dir / "tree/to-own").c_str()), 0);
    for (const char* name : {"x", "y", "z"})
        ASSERT_EQ(symlink("../../outside/d5", (dir / ("tree/own/" + std::string(name))).c_str()),
                  0);

    std::vector<Row> alone;
    for (const unsigned walkers : {0u, 1u, 2u, 8u}) {
        SCOPED_TRACE("walkers " + std::to_string(walkers));
        FolderScanner scanner;
        scanner.SetWalkers(walkers, 0);
        const std::vector<Row> rows = Scan(scanner, dir / "tree");
        if (walkers == 0) {
            alone = rows;
        } else {
            EXPECT_TRUE(rows == alone) << "the entries differ from one thread's walk";
        }
        // The 21 folders once each, reached from "first"; "second" and the
        // links of own/ are listed only, as are "back" and "to-own".
        EXPECT_EQ(std::count(rows.begin(), rows.end(), Row(2, "leaf.html", kFile)), 1);
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                [](const Row& row) { return std::get<1>(row) == "leaf.html"; }),
                  kFolders + 1);
        // The tree's 4 names and own/'s 4, 3 in each outside folder, 2 in the last.
        EXPECT_EQ(rows.size(), 4u + 4 + 3 * kFolders + 2);
        const auto at = std::find(rows.begin(), rows.end(), Row(1, "second", kFolder));
        ASSERT_NE(at, rows.end());
        EXPECT_EQ(std::get<0>(*(at + 1)), 1u) << "the second link was entered";
    }
}

// Links into the file systems that show the system's state are listed and
// not followed, and a link to the root of everything ends at the entry
// limit, with nothing kept.
TEST(FolderScanner, PseudoFileSystemsAreNotEnteredAndTheLimitEndsAScan) {
    TempDir dir;
    dir.WriteFile("a.html", "");
    for (const auto& [target, name] :
         std::vector<std::pair<std::string, std::string>>{{"/proc", "to-proc"},
                                                          {"/sys", "to-sys"},
                                                          {"/dev", "to-dev"},
                                                          {"/proc/self/fd", "to-fd"}})
        ASSERT_EQ(symlink(target.c_str(), (dir / name).c_str()), 0);
    FolderScanner scanner;
    EXPECT_EQ(Scan(scanner, dir.path()), (std::vector<Row>{{1, "a.html", kFile},
                                                           {1, "to-dev", kFolder},
                                                           {1, "to-fd", kFolder},
                                                           {1, "to-proc", kFolder},
                                                           {1, "to-sys", kFolder}}));

    // At the limit the scan is whole; beyond it, it ends with nothing kept.
    scanner.SetEntryLimit(5);
    EXPECT_TRUE(scanner.Scan(dir.path(), kNoStop).Is(ScanOutcome::Completed));
    scanner.SetEntryLimit(4);
    EXPECT_TRUE(scanner.Scan(dir.path(), kNoStop).Is(ScanOutcome::TooLarge));
    EXPECT_TRUE(scanner.Entries().empty());
    // The whole system below a link to its root, walked by threads.
    ASSERT_EQ(symlink("/", (dir / "to-root").c_str()), 0);
    scanner.SetEntryLimit(3000);
    scanner.SetWalkers(2, 0);
    EXPECT_TRUE(scanner.Scan(dir.path(), kNoStop).Is(ScanOutcome::TooLarge));
    EXPECT_TRUE(scanner.Entries().empty());
}

// A small tree is walked by the scanning thread alone: no thread is started
// for it.
TEST(FolderScanner, ASmallTreeIsWalkedOnTheScanningThread) {
    TempDir dir;
    for (const char* folder : {"a/", "a/b/", "c/", "d/e/f/"})
        for (const char* name : {"x.html", "y.txt"}) dir.WriteFile(std::string(folder) + name, "");
    FolderScanner scanner;
    std::mutex mutex;
    std::vector<std::thread::id> listedOn;
    scanner.SetListingObserver([&](const std::string&) {
        const std::lock_guard<std::mutex> lock(mutex);
        listedOn.push_back(std::this_thread::get_id());
    });
    const std::vector<Row> rows = Scan(scanner, dir.path());
    EXPECT_EQ(rows.size(), 14u);
    ASSERT_EQ(listedOn.size(), 7u);  // the scanned folder and its six folders
    for (const std::thread::id& thread : listedOn) EXPECT_EQ(thread, std::this_thread::get_id());
}
#endif  // _WIN32

TEST(FolderScanner, DeepTreesPastPathMaxAreWalkedWhole) {
    TempDir dir;
#ifdef _WIN32
    const int depth = 300;  // about 900 characters of path, past MAX_PATH (260)
#else
    const int depth = 2000;  // about 6000 bytes of path, past PATH_MAX (4096)
#endif
    MakeDeepTree(dir.path(), depth, "dd", "leaf.txt", "");
    FolderScanner scanner;
    const int descriptors = OpenDescriptorCount();
    auto rows = Scan(scanner, dir.path());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    ASSERT_EQ(rows.size(), static_cast<size_t>(depth + 1));
    EXPECT_EQ(rows.back(), Row(depth + 1, "leaf.txt", kFile));
}

// The walk's rules on a tree held in memory: what is listed and what is
// entered, with links and mounts that lead back up and a folder that cannot
// be listed, whatever the number of walkers.
TEST(FolderScanner, InMemoryLinksMountsAndUnlistableFoldersAreListedNotEntered) {
    MemoryFolders tree;
    tree.AddFile({"a.html"});
    tree.AddFile({"b", "c.txt"});
    tree.AddFolderLink({"b", "up"}, {});  // the scanned folder
    tree.AddFolder({"b", "m"});
    tree.Mount({"b", "m"}, {"b"});             // its own folder, mounted onto it
    tree.AddFolderLink({"b", "side"}, {"d"});  // a folder of the tree: listed at its place
    tree.AddFile({"b", "locked", "never.txt"});
    tree.MakeUnlistable({"b", "locked"});
    tree.AddFile({"d", "e.txt"});
    for (const unsigned walkers : {0u, 2u}) {
        SCOPED_TRACE("walkers " + std::to_string(walkers));
        FolderScanner scanner;
        scanner.SetFolderSource(tree);
        scanner.SetWalkers(walkers);
        EXPECT_EQ(Scan(scanner, tree.Root()), (std::vector<Row>{
                                                  {1, "a.html", kFile},
                                                  {1, "b", kFolder},
                                                  {2, "c.txt", kFile},
                                                  {2, "locked", kFolder},
                                                  {2, "m", kFolder},
                                                  {2, "side", kFolder},
                                                  {2, "up", kFolder},
                                                  {1, "d", kFolder},
                                                  {2, "e.txt", kFile},
                                              }));
        // The folder that cannot be listed is marked, and told; no other is.
        for (const ScanEntry& entry : scanner.Entries())
            EXPECT_EQ(entry.unreadable, entry.name == "locked") << entry.name;
        ASSERT_EQ(scanner.Omissions().size(), 1u);
        EXPECT_EQ(scanner.Omissions()[0].path, JoinPath(JoinPath(tree.Root(), "b"), "locked"));
        EXPECT_EQ(scanner.Omissions()[0].kind, FailureKind::FolderUnlisted);
    }
}

TEST(FolderScanner, InMemoryAnUnlistableScannedFolderIsAnErrorNamingIt) {
    MemoryFolders tree;
    tree.MakeUnlistable({});
    FolderScanner scanner;
    scanner.SetFolderSource(tree);
    const Result<ScanOutcome> result = scanner.Scan(tree.Root(), kNoStop);
    EXPECT_TRUE(result.Is(ScanOutcome::Completed));
    EXPECT_TRUE(scanner.Entries().empty());
    EXPECT_EQ(result.error.kind, FailureKind::FolderUnlisted);
    EXPECT_EQ(result.error.path, tree.Root());
    EXPECT_EQ(result.error.text, "cannot list folder " + tree.Root() + ": refused");
}

// A tree of a few thousand entries with loops at every depth: the parts
// walked on other threads join into one thread's walk.
TEST(FolderScanner, InMemoryTheEntriesAreTheSameWhateverTheWalkers) {
    MemoryFolders tree;
    std::vector<std::vector<std::string>> folders = {{}};
    for (std::size_t i = 0; i < folders.size(); ++i) {
        std::vector<std::string> folder = folders[i];
        auto with = [&](const std::string& name) {
            std::vector<std::string> names = folder;
            names.push_back(name);
            return names;
        };
        tree.AddFile(with("page.html"));
        tree.AddFile(with("Z.txt"));
        if (folder.size() == 6) continue;
        for (const char* name : {"b", "A", "c"}) folders.push_back(with(name));
        if (folder.size() == 3) {
            tree.AddFolderLink(with("to-root"), {});
            tree.AddFolderLink(with("to-parent"), folders[i]);
            tree.AddFolder(with("mounted"));
            tree.Mount(with("mounted"), {folder.front()});
        }
    }
    std::vector<Row> alone;
    for (const unsigned walkers : {0u, 1u, 2u, 8u}) {
        SCOPED_TRACE("walkers " + std::to_string(walkers));
        FolderScanner scanner;
        scanner.SetFolderSource(tree);
        scanner.SetWalkers(walkers);
        const std::vector<Row> rows = Scan(scanner, tree.Root());
        if (walkers == 0) {
            alone = rows;
            // 1092 folders below the root, 2 files in each of the 1093, and
            // 3 entries more in each of the 27 folders at level 3.
            EXPECT_EQ(rows.size(), 1092u + 2 * 1093 + 3 * 27);
        } else {
            EXPECT_TRUE(rows == alone) << "the entries differ from one thread's walk";
        }
    }
}

}  // namespace
