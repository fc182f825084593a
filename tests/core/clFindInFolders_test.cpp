/*
 * Checks the folder scan against real temporary trees, comparing its entries as rows of level,
 * name and kind. Most tests go through Scan, which resets the finder, sets the starting level and
 * searches; the tests of stopping and of repeated searches make those calls themselves. Together
 * they pin down the order of entries, which folders are entered, and what a stopped scan leaves
 * behind. Some also compare the number of open descriptors before and after a search.
 */
#include "scan/clFindInFolders.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <tuple>

#include "core/TestSupport.h"

namespace {

using Row = std::tuple<int, std::string, int>;  // level, name, kind

// Tuples compare and print as a whole, so one EXPECT_EQ covers a complete scan, including its
// order.
std::vector<Row> Rows(const std::vector<clCompositionFolder>& entries) {
    std::vector<Row> rows;
    for (const auto& entry : entries)
        rows.emplace_back(entry.GetLevel(), entry.GetName(), entry.GetKind());
    return rows;
}

// Reset comes first because a search adds to the entries already there. The level set here is the
// one given to entries directly in `folder`; it must be 1 again afterwards, however deep the walk
// went.
std::vector<Row> Scan(clFindInFolders& finder, const std::string& folder) {
    finder.Reset();
    finder.SetCurrentLevel(1);
    EXPECT_TRUE(finder.Search(folder));
    EXPECT_EQ(finder.GetCurrentLevel(), 1);
    return Rows(finder.GetEntries());
}

TEST(ClCompositionFolder, StoresFieldsAsGivenAndCopiesIndependently) {
    clCompositionFolder record;
    EXPECT_EQ(record.GetLevel(), 0);
    EXPECT_EQ(record.GetName(), "");
    record.SetLevel(3);
    record.SetName(".hidden name\x95\x5c.tar.gz");
    record.SetKind(KIND_FOLDER);
    clCompositionFolder copy = record;
    // The original is changed after the copy was made, so a name shared between the two would show
    // up in the checks below.
    record.SetName("other");
    record.SetLevel(4);
    record.SetKind(KIND_FILE);
    EXPECT_EQ(copy.GetLevel(), 3);
    EXPECT_EQ(copy.GetName(), ".hidden name\x95\x5c.tar.gz");
    EXPECT_EQ(copy.GetKind(), KIND_FOLDER);
}

TEST(ClFindInFolders, WalksDepthFirstWithLevels) {
    TempDir dir;
    dir.WriteFile("a.html", "");
    dir.WriteFile("pics/b.jpg", "");
    dir.WriteFile("z.htm", "");
    clFindInFolders finder;
    // A folder's row comes directly before its contents, which are one level deeper: "b.jpg" at
    // level 2 stands between "pics" and "z.htm".
    EXPECT_EQ(Scan(finder, dir.path()), (std::vector<Row>{
                                            {1, "a.html", KIND_FILE},
                                            {1, "pics", KIND_FOLDER},
                                            {2, "b.jpg", KIND_FILE},
                                            {1, "z.htm", KIND_FILE},
                                        }));
}

TEST(ClFindInFolders, ListsHiddenEntriesButNeverDotAndDotDot) {
    TempDir dir;
    dir.WriteFile(".hidden", "");
    dir.WriteFile(".config/deep/x", "");
    dir.WriteFile("..twodots", "");
    clFindInFolders finder;
    // Only the exact names "." and ".." are left out, so "..twodots" stays. It sorts before
    // ".config" because its second byte, a dot (0x2E), is below the upper-cased "C" (0x43).
    EXPECT_EQ(Scan(finder, dir.path()), (std::vector<Row>{
                                            {1, "..twodots", KIND_FILE},
                                            {1, ".config", KIND_FOLDER},
                                            {2, "deep", KIND_FOLDER},
                                            {3, "x", KIND_FILE},
                                            {1, ".hidden", KIND_FILE},
                                        }));
}

TEST(ClFindInFolders, DeliversOneFolderInNtfsOrder) {
    TempDir dir;
    // The names are chosen to separate orderings: "10" precedes "9" because digits compare as
    // characters, not as numbers. "A" and "a" tie when upper-cased, and the raw bytes 0x41 and
    // 0x61 decide. The byte 0xE8 must count as unsigned to come last.
    for (const char* name : {"b", "B.txt", "a", "A", "_x", "Zeta", "\xe8\xa1\xa8", "10", "9"})
        dir.WriteFile(name, "");
    clFindInFolders finder;
    std::vector<std::string> names;
    for (const auto& row : Scan(finder, dir.path())) names.push_back(std::get<1>(row));
    // Letters compare upper-cased, so "_" (0x5F) follows them; ties by raw bytes.
    EXPECT_EQ(names, (std::vector<std::string>{"10", "9", "A", "a", "b", "B.txt", "Zeta", "_x",
                                                "\xe8\xa1\xa8"}));
}

TEST(ClFindInFolders, NamesKeepEveryByte) {
    TempDir dir;
    const std::string invalidUtf8 = "bad\xff\xfe name";
    // 255 bytes is the usual limit for one name on Linux file systems. The first letters b, n and
    // t fix the order of the three rows.
    const std::string longName(255, 'n');
    dir.WriteFile(invalidUtf8, "");
    dir.WriteFile(longName, "");
    dir.WriteFile("tab\there", "");
    clFindInFolders finder;
    auto rows = Scan(finder, dir.path());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::get<1>(rows[0]), invalidUtf8);
    EXPECT_EQ(std::get<1>(rows[1]), longName);
    EXPECT_EQ(std::get<1>(rows[2]), "tab\there");
}

TEST(ClFindInFolders, UnlistableFoldersCountAsEmpty) {
    TempDir dir;
    dir.WriteFile("file.txt", "");
    clFindInFolders finder;
    // A missing folder, a plain file and an empty path all end as a successful search without
    // entries, since Scan also expects Search to return true. The result therefore cannot be told
    // from that of the empty folder below.
    for (const std::string& path : {dir / "missing", dir / "file.txt", std::string()}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(Scan(finder, path).empty());
    }
    dir.MakeFolder("empty");
    EXPECT_TRUE(Scan(finder, dir / "empty").empty());
}

TEST(ClFindInFolders, StopBeforeSearchAppendsNothing) {
    TempDir dir;
    dir.WriteFile("a/b/c.txt", "");
    clFindInFolders finder;
    finder.Reset();
    finder.SetCurrentLevel(1);
    // Set after Reset, directly before the search, so that nothing in the preparation can undo the
    // request.
    finder.stopRequested = true;
    const int descriptors = OpenDescriptorCount();
    // False tells a stopped search from one that found nothing, which returns true.
    EXPECT_FALSE(finder.Search(dir.path()));
    EXPECT_TRUE(finder.GetEntries().empty());
    EXPECT_EQ(finder.GetCurrentLevel(), 1);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST(ClFindInFolders, StopDuringNestedScanKeepsWhatWasFoundAndRestoresLevel) {
    TempDir dir;
    dir.WriteFile("a/b/c/stop-here.txt", "");
    dir.WriteFile("a/b/c/zz.txt", "");
    dir.WriteFile("a/zz.txt", "");
    dir.WriteFile("zz.txt", "");
    clFindInFolders finder;
    finder.Reset();
    // The observer is called while the scan is still going, which lets the test stop it at an
    // exact entry. That entry is kept in the results.
    finder.SetEntryObserver([&](const clCompositionFolder& entry) {
        if (entry.GetName() == "stop-here.txt") finder.stopRequested = true;
    });
    finder.SetCurrentLevel(1);
    const int descriptors = OpenDescriptorCount();
    EXPECT_FALSE(finder.Search(dir.path()));
    EXPECT_EQ(finder.GetCurrentLevel(), 1);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    // The stop ends the outer levels too: none of the three "zz.txt" files, in "c", in "a" and at
    // the top, is listed.
    EXPECT_EQ(Rows(finder.GetEntries()), (std::vector<Row>{
                                             {1, "a", KIND_FOLDER},
                                             {2, "b", KIND_FOLDER},
                                             {3, "c", KIND_FOLDER},
                                             {4, "stop-here.txt", KIND_FILE},
                                         }));

    // A copy taken before Reset is not touched by it; the next run is whole.
    auto before = finder.GetEntries();
    // With the observer still in place the second scan would stop at the same file again.
    finder.SetEntryObserver(nullptr);
    auto rows = Scan(finder, dir.path());
    EXPECT_EQ(before.size(), 4u);
    // Three folders, "stop-here.txt" and the three "zz.txt" files make seven, so the earlier stop
    // does not carry over into a new run.
    EXPECT_EQ(rows.size(), 7u);
}

TEST(ClFindInFolders, SearchWithoutResetAppends) {
    TempDir dir;
    dir.WriteFile("one.txt", "");
    clFindInFolders finder;
    finder.SetCurrentLevel(1);
    EXPECT_TRUE(finder.Search(dir.path()));
    EXPECT_TRUE(finder.Search(dir.path()));
    // The one file is listed once per search, so a caller that wants a fresh list has to call
    // Reset.
    EXPECT_EQ(finder.Entries().size(), 2u);
}

TEST(ClFindInFolders, FolderLinksBackToTheBranchAreListedNotEntered) {
    TempDir dir;
    dir.WriteFile("a/inner.txt", "");
    dir.WriteFile("c/other.txt", "");
    ASSERT_EQ(symlink("..", (dir / "a/up").c_str()), 0);         // the chosen folder
    ASSERT_EQ(symlink(".", (dir / "a/self").c_str()), 0);        // its own folder
    ASSERT_EQ(symlink("../c", (dir / "a/sibling").c_str()), 0);  // not on the branch
    ASSERT_EQ(symlink("nowhere", (dir / "a/dangling").c_str()), 0);
    clFindInFolders finder;
    // A link's target is resolved from the folder holding the link, so ".." in "a" is the scanned
    // folder. "up" and "self" lead back to folders being walked and get a row without contents,
    // which keeps the scan from going round for ever. "sibling" leads to "c", which is not above
    // it, so "other.txt" appears at level 3 as well as under "c" itself. The dangling link counts
    // as a file.
    EXPECT_EQ(Scan(finder, dir.path()), (std::vector<Row>{
                                            {1, "a", KIND_FOLDER},
                                            {2, "dangling", KIND_FILE},
                                            {2, "inner.txt", KIND_FILE},
                                            {2, "self", KIND_FOLDER},
                                            {2, "sibling", KIND_FOLDER},
                                            {3, "other.txt", KIND_FILE},
                                            {2, "up", KIND_FOLDER},
                                            {1, "c", KIND_FOLDER},
                                            {2, "other.txt", KIND_FILE},
                                        }));
}

TEST(ClFindInFolders, DeepTreesPastPathMaxAreWalkedWhole) {
    TempDir dir;
    // Each level adds "/dd", three bytes, so 2000 levels give about 6000, beyond the 4096 of
    // PATH_MAX on Linux.
    const int depth = 2000;
    MakeDeepTree(dir.path(), depth, "dd", "leaf.txt", "");  // about 6000 bytes of path
    clFindInFolders finder;
    const int descriptors = OpenDescriptorCount();
    auto rows = Scan(finder, dir.path());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
    // One row per folder plus the leaf gives 2001, and the leaf's level is also 2001 because
    // counting starts at 1. The ASSERT stops the test before back() could be called on an empty
    // list.
    ASSERT_EQ(rows.size(), static_cast<size_t>(depth + 1));
    EXPECT_EQ(rows.back(), Row(depth + 1, "leaf.txt", KIND_FILE));
}

}  // namespace
