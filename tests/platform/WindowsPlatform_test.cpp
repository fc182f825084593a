// The Windows floor: paths and their long form, names in UTF-16 and WTF-8,
// the NTFS order, pages that are read-only or held open by another process,
// the atomic replacement, links that lead back up, and the named mutex.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "contents/ContentsPageWriter.h"
#include "contents/PageTitleReader.h"
#include "platform/DirectoryEnumeration.h"
#include "platform/PageFile.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/RunFolder.h"
#include "platform/SingleInstance.h"
#include "platform/SystemError.h"
#include "platform/windows/LongPath.h"
#include "platform/windows/RegistrySettingsStore.h"
#include "platform/windows/WideText.h"
#include "run/ContentsRun.h"
#include "scan/FolderScanner.h"
#include "support/TestSupport.h"

namespace {

const std::atomic<bool> kNoStop{false};
const std::string kEarlierPage = "an earlier page, kept byte for byte\r\n";

std::vector<std::string> ScannedNames(const std::string& folder) {
    FolderScanner scanner;
    EXPECT_TRUE(scanner.Scan(folder, kNoStop).Is(ScanOutcome::Completed));
    std::vector<std::string> names;
    for (const ScanEntry& entry : scanner.Entries()) names.push_back(std::string(entry.name));
    return names;
}

Result<PageOutcome> WritePage(const std::string& folder, bool htmlOnly = false) {
    FolderScanner scanner;
    EXPECT_TRUE(scanner.Scan(folder, kNoStop).Is(ScanOutcome::Completed));
    ContentsPageJob job;
    job.folderPath = folder;
    job.entries = &scanner.Entries();
    job.settings.htmlOnly = htmlOnly;
    job.stop = &kNoStop;
    return WriteContentsPage(job);
}

// Creates the file `name` (UTF-16, any code units) in `folder` through the
// long-path form, which takes names the Win32 rules would change.
bool CreateWideFile(const std::string& folder, const std::wstring& name,
                    const std::string& bytes = "") {
    const std::wstring path = SystemPath(folder) + L"\\" + name;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return true;
}

TEST(WindowsPaths, JoinSplitAndTheLongForm) {
    const struct {
        std::string folder, name, joined, parent;
    } joins[] = {
        {"C:\\site", "a.html", "C:\\site\\a.html", "C:\\site"},
        {"C:\\", "a.html", "C:\\a.html", "C:\\"},
        {"C:", "a.html", "C:\\a.html", "C:\\"},
        {"\\\\server\\share", "a.html", "\\\\server\\share\\a.html", "\\\\server\\share"},
        {"\\\\?\\C:\\", "a.html", "\\\\?\\C:\\a.html", "\\\\?\\C:\\"},
        {"C:\\site/", "a b", "C:\\site/a b", "C:\\site"},
    };
    for (const auto& c : joins) {
        SCOPED_TRACE(c.folder + " + " + c.name);
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined);
        EXPECT_EQ(ParentFolder(c.joined), c.parent);
        EXPECT_EQ(LastPathPart(c.joined), c.name);
    }
    const struct {
        std::string path;
        std::wstring system;
    } forms[] = {
        {"C:\\site\\a.html", L"\\\\?\\C:\\site\\a.html"},
        {"C:", L"\\\\?\\C:\\"},
        {"C:\\", L"\\\\?\\C:\\"},
        {"C:/site/a.html", L"\\\\?\\C:\\site\\a.html"},
        {"\\\\server\\share\\a.html", L"\\\\?\\UNC\\server\\share\\a.html"},
        {"//server/share/a.html", L"\\\\?\\UNC\\server\\share\\a.html"},
        {"\\\\?\\C:\\name.", L"\\\\?\\C:\\name."},
        {"C:\\dir\\name. ", L"\\\\?\\C:\\dir\\name. "},  // trailing dots and spaces stay
    };
    for (const auto& c : forms) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SystemPath(c.path), c.system);
    }
}

TEST(WindowsPaths, NamesRoundTripThroughWtf8) {
    const struct {
        std::wstring wide;
        std::string utf8;
    } cases[] = {
        {L"plain.html", "plain.html"},
        {L"\u304a\u571f\u7523.html", "\xE3\x81\x8A\xE5\x9C\x9F\xE7\x94\xA3.html"},  // お土産
        {L"\xD83D\xDE00", "\xF0\x9F\x98\x80"},  // a pair: U+1F600
        {L"a\xD800"
         L"b",
         "a\xED\xA0\x80"
         "b"},                                          // a lone high surrogate
        {L"\xDC00", "\xED\xB0\x80"},                    // a lone low one
        {L"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},  // a pair the wrong way round
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8FromWide(c.wide), c.utf8);
        EXPECT_EQ(WideFromUtf8(c.utf8), c.wide);
    }
    EXPECT_EQ(WideFromUtf8("\xFF"
                           "a\xC3"),
              L"\xFFFD"
              L"a\xFFFD");
}

TEST(WindowsPaths, TheRunFolderOfAnArgument) {
    TempDir dir;
    dir.WriteFile("site\\page.html", "");
    dir.MakeFolder("other");
    const std::string site = dir / "site";
    const struct {
        std::string argument, current;
        RunTarget target;
        std::string folder;
    } cases[] = {
        {site, "C:\\", RunTarget::Folder, site},
        {site + "\\", "C:\\", RunTarget::Folder, site},
        {site + "\\page.html", "C:\\", RunTarget::File, site},
        {"site", dir.path(), RunTarget::Folder, site},
        {"other\\..\\site\\.\\page.html", dir.path(), RunTarget::File, site},
        {"site/page.html", dir.path(), RunTarget::File, site},
        {"C:", dir.path(), RunTarget::Folder, "C:\\"},
        {"C:\\", dir.path(), RunTarget::Folder, "C:\\"},
        {"\\\\?\\" + site, "C:\\", RunTarget::Folder, "\\\\?\\" + site},
        // A quoted path ending in a backslash ("C:\My Site\") comes with a
        // quote in the backslash's place.
        {site + "\"", "C:\\", RunTarget::Folder, site},
        {"site\"", dir.path(), RunTarget::Folder, site},
        {"C:\"", dir.path(), RunTarget::Folder, "C:\\"},
        {"\\\\?\\" + site + "\"", "C:\\", RunTarget::Folder, "\\\\?\\" + site},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument + " from " + c.current);
        std::string folder;
        const Result<RunTarget> result = ResolveRunFolder(c.argument, c.current, folder);
        EXPECT_TRUE(result.Is(c.target)) << result.error.text;
        EXPECT_EQ(folder, c.folder);
    }
    std::string folder;
    const Result<RunTarget> missing = ResolveRunFolder("missing", dir.path(), folder);
    EXPECT_TRUE(missing.Is(RunTarget::Missing));
    EXPECT_EQ(missing.error.text.rfind("missing: ", 0), 0u) << missing.error.text;
    EXPECT_GT(missing.error.text.size(), std::string("missing: ").size());
    EXPECT_TRUE(ResolveRunFolder(site + "\\page.html\\", "C:\\", folder).Is(RunTarget::Missing));
    EXPECT_TRUE(ResolveRunFolder(site + "\\page.html\"", "C:\\", folder).Is(RunTarget::Missing));
    EXPECT_TRUE(ResolveRunFolder("", "C:\\", folder).Is(RunTarget::Missing));
}

// Every printable ASCII character that Windows allows in a name, names that
// the Win32 rules would change (a trailing dot or space), and names beyond
// ASCII, down to a surrogate without its partner: each one is listed, leads
// to its file, and gets its link.
TEST(WindowsNames, EveryAllowedCharacterLeadsToItsFile) {
    TempDir dir;
    const std::wstring names[] = {
        L" !#$%&'()+,-.;=@[]^_`{}~ 09AZaz.html",
        L"dot at the end.",
        L"space at the end ",
        L"\u304a\u571f\u7523.html",       // お土産.html
        L"\u0416\u00e9\u00df\u2460.txt",  // Жéß①.txt
        L"\xD83D\xDE00 smile.txt",        // U+1F600
    };
    for (const std::wstring& name : names)
        ASSERT_TRUE(CreateWideFile(dir.path(), name, "<title>T</title>\n"));
    std::vector<std::string> expected;
    for (const std::wstring& name : names) expected.push_back(Utf8FromWide(name));
    std::vector<std::string> found = ScannedNames(dir.path());
    std::vector<std::string> sortedFound = found, sortedExpected = expected;
    std::sort(sortedFound.begin(), sortedFound.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(sortedFound, sortedExpected);
    for (const std::string& name : found) {
        SCOPED_TRACE(name);
        PageFile page;
        EXPECT_TRUE(page.Open(JoinPath(dir.path(), name)).Is(PageFile::Opening::Opened));
    }
    ASSERT_TRUE(WritePage(dir.path()).Is(PageOutcome::Written));
    const std::string page = ReadWholeFile(dir / "zel_index.html");
    // The link of the name with every character, and the hrefs of the others.
    EXPECT_NE(
        page.find(
            "<div><a "
            "href=\"%20!%23$%25&amp;'()+,-.;=@%5B%5D%5E_%60%7B%7D~%2009AZaz.html\">T</a></div>"),
        std::string::npos)
        << page;
    for (const char* href : {"dot%20at%20the%20end.\"", "space%20at%20the%20end%20\"",
                             "%E3%81%8A%E5%9C%9F%E7%94%A3.html\"", "%F0%9F%98%80%20smile.txt\""})
        EXPECT_NE(page.find(href), std::string::npos) << href;
    // Ж and ① are in CP932, é and ß are not; U+1F600 is written as a reference.
    EXPECT_NE(page.find("\x84\x47&#x00E9;&#x00DF;\x87\x40.txt)"), std::string::npos);
    EXPECT_NE(page.find("&#x1F600; smile.txt)"), std::string::npos);
}

TEST(WindowsNames, ALoneSurrogateStillLeadsToItsFile) {
    TempDir dir;
    const std::wstring name = L"lone\xD800.html";
    if (!CreateWideFile(dir.path(), name, "<title>Lone</title>\n"))
        GTEST_SKIP() << "this file system cannot hold a lone surrogate in a name";
    const std::vector<std::string> found = ScannedNames(dir.path());
    ASSERT_EQ(found, std::vector<std::string>{"lone\xED\xA0\x80.html"});
    PageFile page;
    EXPECT_TRUE(page.Open(JoinPath(dir.path(), found[0])).Is(PageFile::Opening::Opened));
}

TEST(WindowsNames, OneFolderComesInNtfsOrder) {
    TempDir dir;
    // Upper-cased code units compared as numbers: letters beyond ASCII are
    // upper-cased too (ａ U+FF41 as Ａ U+FF21, before Ｂ U+FF22), and a
    // character above the BMP (surrogates D800-DFFF) comes before U+E000 and up.
    const std::wstring names[] = {L"\uFF5E", L"\xD83D\xDE00", L"\uFF22", L"\uFF41", L"_x", L"b",
                                  L"A",      L"10",           L"9",      L"\u00e9", L"F"};
    for (const std::wstring& name : names) ASSERT_TRUE(CreateWideFile(dir.path(), name));
    const std::wstring order[] = {L"10",     L"9",      L"A",      L"b",
                                  L"F",      L"_x",     L"\u00e9", L"\xD83D\xDE00",
                                  L"\uFF41", L"\uFF22", L"\uFF5E"};
    std::vector<std::string> expected;
    for (const std::wstring& name : order) expected.push_back(Utf8FromWide(name));
    EXPECT_EQ(ScannedNames(dir.path()), expected);
}

TEST(WindowsNames, HiddenAndSystemFilesAndFoldersAreLeftOutAsHidden) {
    TempDir dir;
    for (const char* file :
         {"plain.html", "hidden.html", "system.html", "secret/inner.html", "open/inner.html"})
        dir.WriteFile(file, "");
    const struct {
        const char* name;
        DWORD attributes;
    } marked[] = {{"hidden.html", FILE_ATTRIBUTE_HIDDEN},
                  {"system.html", FILE_ATTRIBUTE_SYSTEM},
                  {"secret", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN}};
    for (const auto& m : marked)
        ASSERT_TRUE(SetFileAttributesW(SystemPath(dir / m.name).c_str(), m.attributes));
    FolderScanner scanner;
    scanner.LeaveOut(LeftOutNames({}, true));
    ASSERT_TRUE(scanner.Scan(dir.path(), kNoStop).Is(ScanOutcome::Completed));
    std::vector<std::string> names;
    for (const ScanEntry& entry : scanner.Entries()) names.push_back(std::string(entry.name));
    EXPECT_EQ(names, (std::vector<std::string>{"open", "inner.html", "plain.html"}));
    // Exclude patterns ignore letter case here, as the file system does.
    scanner.LeaveOut(LeftOutNames({"PLAIN.*", "Open"}, false));
    ASSERT_TRUE(scanner.Scan(dir.path(), kNoStop).Is(ScanOutcome::Completed));
    EXPECT_EQ(scanner.Entries().size(), 4u);
}

TEST(WindowsSettings, KeptInTheRegistryAndReadBack) {
    const std::wstring key = L"Software\\ZelkatTest" + std::to_wstring(GetCurrentProcessId());
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
    RegistrySettingsStore store(key);
    std::map<std::string, std::string> values = {{"left", "stale"}};
    ASSERT_TRUE(store.ReadAll(values).Is(Success::Done));  // nothing kept yet
    EXPECT_TRUE(values.empty());
    const std::map<std::string, std::string> kept = {
        {"exclude", ".git\n[#@]*\n写真"}, {"charset", "utf-8"}, {"empty", ""}};
    ASSERT_TRUE(store.WriteAll(kept).Is(Success::Done));
    ASSERT_TRUE(RegistrySettingsStore(key).ReadAll(values).Is(Success::Done));
    EXPECT_EQ(values, kept);

    // A value that is no text cannot be read: it alone is passed over.
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_WRITE, &opened), ERROR_SUCCESS);
    const DWORD number = 1;
    RegSetValueExW(opened, L"page", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                   sizeof number);
    RegCloseKey(opened);
    const Status read = store.ReadAll(values);
    EXPECT_FALSE(read.Is(Success::Done));
    EXPECT_NE(read.error.text.find("文字列でないもの"), std::string::npos) << read.error.text;
    EXPECT_EQ(values, kept);
    RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
}

TEST(WindowsPaths, TreesPastMaxPathAreListedReadAndWritten) {
    TempDir dir;
    std::string relative;
    while ((dir.path() + relative).size() < 400) relative += "\\a folder name of some length";
    dir.WriteFile(relative.substr(1) + "\\deep.html", "<title>Deep</title>\n");
    const std::string deepFolder = dir.path() + relative;
    ASSERT_GT(deepFolder.size(), static_cast<std::size_t>(MAX_PATH));
    EXPECT_EQ(ScannedNames(deepFolder), std::vector<std::string>{"deep.html"});
    // The page of the deep folder itself, and of the top one that lists it.
    for (const std::string& folder : {deepFolder, dir.path()}) {
        SCOPED_TRACE(folder.size());
        const Result<PageOutcome> written = WritePage(folder);
        ASSERT_TRUE(written.Is(PageOutcome::Written)) << written.error.text;
        EXPECT_NE(ReadWholeFile(JoinPath(folder, "zel_index.html")).find(">Deep</a>"),
                  std::string::npos);
    }
}

// A folder whose path is past the longest the system takes cannot be listed:
// an error that says so, not one that says it has gone (which a walk takes
// for nothing lost).
TEST(WindowsPaths, AFolderPastTheSystemsLimitIsAnErrorNotAFolderGone) {
    TempDir dir;
    std::string path = dir.path();
    while (path.size() <= 33000) path += "\\a folder name of some length";
    DirectoryEnumeration listing;
    const Status listed = DiskFolders().List(path, listing);
    ASSERT_FALSE(listed.Is(Success::Done));
    EXPECT_EQ(listed.error.kind, FailureKind::FolderUnlisted);
    EXPECT_NE(listed.error.cause, SystemCause::NotFound);
    EXPECT_EQ(listed.error.path, path);
}

TEST(WindowsPages, ReadOnlyAndHeldOpenPagesAreRead) {
    TempDir dir;
    dir.WriteFile("readonly.html", "<title>Read only</title>\n");
    dir.WriteFile("held.html", "<title>Held</title>\n");
    ASSERT_TRUE(
        SetFileAttributesW(SystemPath(dir / "readonly.html").c_str(), FILE_ATTRIBUTE_READONLY));
    // Another opener that writes and lets others only read: the page is read
    // all the same, since the reader lets others write.
    const HANDLE held =
        CreateFileW(SystemPath(dir / "held.html").c_str(), GENERIC_READ | GENERIC_WRITE,
                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PageTitleReader reader;
    std::string title;
    EXPECT_TRUE(reader.Read(dir / "readonly.html", kNoStop, title).Is(TitleOutcome::Found));
    EXPECT_EQ(title, "Read only");
    EXPECT_TRUE(reader.Read(dir / "held.html", kNoStop, title).Is(TitleOutcome::Found));
    EXPECT_EQ(title, "Held");
    // While the reader has a page open, others may still write, rename and delete it.
    PageFile page;
    ASSERT_TRUE(page.Open(dir / "readonly.html").Is(PageFile::Opening::Opened));
    const HANDLE other = CreateFileW(SystemPath(dir / "readonly.html").c_str(), DELETE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(other, INVALID_HANDLE_VALUE) << SystemReason(static_cast<int>(GetLastError()));
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    CloseHandle(held);
}

TEST(WindowsPages, FoldersAndMissingFilesAreNoPages) {
    TempDir dir;
    dir.MakeFolder("folder.html");
    PageFile page;
    EXPECT_TRUE(page.Open(dir / "folder.html").Is(PageFile::Opening::NotAFile));
    EXPECT_TRUE(page.Open(dir / "missing.html").Is(PageFile::Opening::NotAFile));
    EXPECT_TRUE(page.Open(dir / "missing\\page.html").Is(PageFile::Opening::NotAFile));
}

TEST(WindowsReplacement, FailuresKeepTheEarlierPageAndLeaveNoTemporaryFile) {
    const struct {
        const char* name;
        void (*prepare)(const TempDir& dir);
    } cases[] = {
        {"read-only page",
         [](const TempDir& dir) {
             SetFileAttributesW(SystemPath(dir / "zel_index.html").c_str(),
                                FILE_ATTRIBUTE_READONLY);
         }},
        {"page held open without sharing", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.WriteFile("a.html", "<title>A</title>\n");
        dir.WriteFile("zel_index.html", kEarlierPage);
        HANDLE holder = INVALID_HANDLE_VALUE;
        if (c.prepare) {
            c.prepare(dir);
        } else {
            holder = CreateFileW(SystemPath(dir / "zel_index.html").c_str(), GENERIC_READ,
                                 FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                 nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        }
        const Result<PageOutcome> result = WritePage(dir.path());
        if (holder != INVALID_HANDLE_VALUE) CloseHandle(holder);
        EXPECT_TRUE(result.Is(PageOutcome::Failed));
        EXPECT_EQ(result.error.text.rfind("cannot replace " + (dir / "zel_index.html") + ": ", 0),
                  0u)
            << result.error.text;
        EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), kEarlierPage);
        EXPECT_FALSE(HasTemporaryFile(dir.path()));
    }
}

TEST(WindowsReplacement, APageInPlaceIsReplacedWholeAndNotHidden) {
    TempDir dir;
    dir.WriteFile("a.html", "<title>A</title>\n");
    dir.WriteFile("zel_index.html", kEarlierPage);
    ASSERT_TRUE(WritePage(dir.path()).Is(PageOutcome::Written));
    EXPECT_NE(ReadWholeFile(dir / "zel_index.html").find(">A</a>"), std::string::npos);
    const DWORD attributes = GetFileAttributesW(SystemPath(dir / "zel_index.html").c_str());
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a.html", "zel_index.html"}));
}

// Renames the folder `from` to `to` at the run's first entry (the folders
// below still to be listed) and as the writing begins, and notes the
// moments at which that worked.
struct FolderMover : RunObserver {
    std::wstring from, to;
    std::vector<std::string> moved;
    bool Move() { return MoveFileExW(from.c_str(), to.c_str(), 0) != 0; }
    void Scanned(std::size_t found) override {
        if (found == 1 && Move()) moved.push_back("first entry");
    }
    void Progressed(std::size_t done, std::size_t) override {
        if (done == 0 && Move()) moved.push_back("writing");
    }
};

// Runs on `dir`/top/run while `mover` tries to rename `folder` (in `dir`)
// to `movedTo`: the run's folder is held, so that neither it nor a folder
// above it can be renamed (and another take its place) until the run ends.
void ExpectHeldWhileTheRunRuns(const char* folder, const char* movedTo) {
    TempDir dir;
    dir.WriteFile("top/run/a.html", "<title>A</title>\n");
    dir.WriteFile("top/run/sub/b.html", "<title>B</title>\n");
    dir.WriteFile("top/run/zel_index.html", kEarlierPage);
    FolderMover mover;
    mover.from = SystemPath(dir / folder);
    mover.to = SystemPath(dir / movedTo);
    const Result<RunOutcome> result =
        RunContents(dir / "top/run", ContentsSettings{}, kNoStop, mover);
    ASSERT_TRUE(result.Is(RunOutcome::PageWritten)) << result.error.text;
    EXPECT_EQ(mover.moved, std::vector<std::string>{});
    const std::string page = ReadWholeFile(dir / "top/run/zel_index.html");
    EXPECT_NE(page.find(">A</a>"), std::string::npos);
    EXPECT_NE(page.find(">B</a>"), std::string::npos);
    EXPECT_TRUE(mover.Move()) << "still held after the run";
}

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

TEST(WindowsReplacement, TheRunsFolderIsHeldUntilTheRunEnds) {
    ExpectHeldWhileTheRunRuns("top/run", "top/run.moved");
}

TEST(WindowsReplacement, TheFolderAboveTheRunsFolderIsHeldUntilTheRunEnds) {
    if (UnderWine()) GTEST_SKIP() << "wine renames a folder above one held open; Windows does not";
    ExpectHeldWhileTheRunRuns("top", "top.moved");
}

// A replacement in a held folder puts the file in place by its name there.
TEST(WindowsReplacement, AReplacementInAHeldFolderIsPutInPlaceThere) {
    TempDir dir;
    dir.WriteFile("zel_index.html", kEarlierPage);
    PageFolder held(dir.path());
    ASSERT_TRUE(held.Hold().Is(Success::Done));
    ReplacementFile page(dir.path(), "zel_index.html", &held);
    ASSERT_TRUE(page.Open().Is(Success::Done));
    ASSERT_TRUE(page.Append("new\r\n").Is(Success::Done));
    ASSERT_TRUE(page.Commit().Is(Success::Done));
    EXPECT_EQ(ReadWholeFile(dir / "zel_index.html"), "new\r\n");
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"zel_index.html"});
}

// The marks of a page that is replaced stay on the new page: one hidden
// from listings is still so. (Wine keeps no "not indexed" mark.)
TEST(WindowsReplacement, APagesMarksStayOnTheNewPage) {
    const DWORD cases[] = {
        FILE_ATTRIBUTE_HIDDEN,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM,
    };
    for (const DWORD marks : cases) {
        SCOPED_TRACE(marks);
        TempDir dir;
        dir.WriteFile("a.html", "<title>A</title>\n");
        dir.WriteFile("zel_index.html", kEarlierPage);
        const std::wstring page = SystemPath(dir / "zel_index.html");
        ASSERT_TRUE(SetFileAttributesW(page.c_str(), marks));
        ASSERT_TRUE(WritePage(dir.path()).Is(PageOutcome::Written));
        EXPECT_NE(ReadWholeFile(dir / "zel_index.html").find(">A</a>"), std::string::npos);
        const DWORD kept = GetFileAttributesW(page.c_str());
        EXPECT_EQ(kept & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED),
                  marks);
    }
}

TEST(WindowsSingleInstance, OneCopyPerProgramFileNameWhateverItsCase) {
    SingleInstance first;
    ASSERT_TRUE(first.Acquire("zelkat-test-instance.exe").Is(SingleInstance::Claim::Owned));
    SingleInstance second;
    EXPECT_TRUE(
        second.Acquire("ZELKAT-TEST-INSTANCE.EXE").Is(SingleInstance::Claim::HeldByAnother));
    SingleInstance other;
    EXPECT_TRUE(other.Acquire("other-name.exe").Is(SingleInstance::Claim::Owned));
    first.Release();
    EXPECT_TRUE(second.Acquire("zelkat-test-instance.exe").Is(SingleInstance::Claim::Owned));
}

}  // namespace
