#include "contents/PageTitleReader.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif  // _WIN32

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "contents/TagStripping.h"
#ifndef _WIN32
#include "support/ChildProcess.h"
#endif  // _WIN32
#include "support/MemoryPage.h"
#include "support/StripTagsRoundByRound.h"
#include "support/TestSupport.h"

namespace {

const std::string kEsc = "\x1b";

// A literal's bytes, NUL bytes included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

std::string Repeat(const std::string& piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// The title of a page holding `bytes`; "MISSING", "STOPPED" or "FAILED" for
// the other outcomes.
class PageTitleTest : public ::testing::Test {
  protected:
    // Read from memory: the rules of a page's bytes need no file.
    std::string TitleOf(const std::string& bytes) {
        MemoryPage page(bytes);
        return TitleOf(page);
    }
    std::string TitleOf(ByteSource& page) {
        std::atomic<bool> stop{false};
        std::string title = "left over";
        return Outcome(reader.Read(page, stop, title), title);
    }
    // Read from a file on the disk.
    std::string TitleOfFile(const std::string& bytes) {
        dir.WriteFile("page.html", bytes);
        return Describe(dir / "page.html");
    }
    std::string Describe(const std::string& path, bool stopped = false) {
        std::atomic<bool> stop{stopped};
        std::string title = "left over";
        return Outcome(reader.Read(path, stop, title), title);
    }
    std::string Outcome(const Result<TitleOutcome>& read, const std::string& title) {
        error = read.error.text;
        switch (read.outcome) {
            case TitleOutcome::Found:
                return title;
            case TitleOutcome::Missing:
                return title.empty() ? "MISSING" : "MISSING, title " + title;
            case TitleOutcome::Stopped:
                return "STOPPED";
            case TitleOutcome::Failed:
                return "FAILED";
        }
        return "?";
    }

    TempDir dir;
    PageTitleReader reader;
    std::string error;
};

TEST(StripTags, RemovesOpeningAndFirstClosingPieces) {
    const std::pair<std::string, std::string> cases[] = {
        {"My <b>Site</b>", "My Site"},
        {"<span>A</span>B</i>", "AB"},
        {"a <br> b", "a  b"},
        {"x < y", "x < y"},
        {"", ""},
        {"no tags", "no tags"},
        {"<a><b>x</b></a>", "x"},
        {"<b>x</b", "x</b"},
        {"<<x>>", ">"},
        {"<x><</y>/z>", ""},
        {"a</b>c", "ac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(StripTags(c.first), c.second);
        EXPECT_EQ(StripTagsRoundByRound(c.first), c.second);
    }
}

TEST(StripTags, AgreesWithTheRoundByRoundRule) {
    std::mt19937 random(2024);
    const char alphabet[] = "<>/a";
    std::uniform_int_distribution<int> letter(0, 3), length(0, 40);
    for (int round = 0; round < 50000; ++round) {
        std::string title;
        for (int i = length(random); i > 0; --i) title += alphabet[letter(random)];
        ASSERT_EQ(StripTags(title), StripTagsRoundByRound(title)) << "title: " << title;
    }
}

TEST(StripTags, HugeTitleOfTagsTakesOneWalk) {
    // Round by round this would shift megabytes a million times.
    const std::string title = Repeat("<b>x", 1 << 20) + Repeat("</b>", 1 << 20);
    EXPECT_EQ(StripTags(title), std::string(1 << 20, 'x'));
}

// Title bytes that read differently in each encoding, so the converter option
// shows: ISO-2022-JP 日, then EUC-JP 日.
const std::string kProbe = kEsc + "$BF|" + kEsc + "(B\xc6\xfc";
const std::string kAsEuc = kEsc + "$BF|" + kEsc + "(B\x93\xfa";
const std::string kAsSjis = kEsc + "$BF|" + kEsc + "(B\xc6&#xFFFD;";
const std::string kAsUtf8 = kEsc + "$BF|" + kEsc + "(B&#xFFFD;&#xFFFD;";
const std::string kAsJis = "\x93\xfa&#xFFFD;&#xFFFD;";

TEST_F(PageTitleTest, FirstCharsetLineChoosesTheConversion) {
    struct Case {
        const char* what;
        std::string head;
        const std::string& expected;
    };
    const Case cases[] = {
        {"euc-jp", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-jp\">",
         kAsEuc},
        {"EUC-JP in capitals", "<META CHARSET=\"EUC-JP\">", kAsEuc},
        {"Shift_JIS", "<meta charset=Shift_JIS>", kAsSjis},
        {"utf-8", "<meta charset=\"utf-8\">", kAsUtf8},
        {"iso-2022-jp", "<meta charset=iso-2022-jp>", kAsJis},
        {"windows-1252", "<meta charset=windows-1252>", kAsSjis},
        {"x-sjis", "<meta charset=x-sjis>", kAsSjis},
        {"value on the next line", "<meta charset=\n\"euc-jp\">", kAsSjis},
        {"no charset line", "<meta name=x>", kAsSjis},
        {"first charset line wins", "<meta charset=utf-8>\n<meta charset=euc-jp>", kAsUtf8},
        {"only what follows CHARSET counts", "<!-- euc-jp --> charset=x", kAsSjis},
        {"SHIFT_JIS is looked for first", "charset=utf-8; x=shift_jis", kAsSjis},
        {"charset behind a NUL byte", Bytes("<!--\0 charset=utf-8-->"), kAsSjis},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TitleOf(c.head + "\n<title>" + kProbe + "</title>\n"), c.expected);
    }
    // The charset may stand after the title: the first pass reads on for it.
    EXPECT_EQ(TitleOf("<title>" + kProbe + "</title>\n<meta charset=euc-jp>\n"), kAsEuc);
}

TEST_F(PageTitleTest, FindsTitleOrFirstHeadingByTheLineRules) {
    const std::pair<std::string, std::string> cases[] = {
        {"<title>Home</title>", "Home"},
        {"<TiTlE>Home</tItLe>", "Home"},
        {"<h1>Head</h1><title>Doc</title>", "Doc"},
        {"<h3>Three</h3><h2>Two</h2>", "Two"},
        {"<h1>One</h1>", "One"},
        {"<h2>Two</h2>", "Two"},
        {"<h3>Three</h3>", "Three"},
        {"<p>text</p>\n<H3 class=\"x\">Three</H3>", "Three"},
        {"<h4>Four</h4>", "MISSING"},
        {"<h5>Five</h5>\n<h6>Six</h6>", "MISSING"},
        {"<h3>Three</h3>\n<h1>One</h1>", "Three"},
        {"<h4>Four</h4>\n<h3>Three</h3>", "Three"},
        {"<title></title>\n<p>text</p>\n<h2>Second</h2>\n<h1>Later</h1>", "Second"},
        {"<title lang=\"ja\">Home</title>", "Home"},
        {"<title>\nHome\n</title>\n<h1>Head</h1>", "Head"},
        {"<title>\nHome\n</title>", "MISSING"},
        {"<title  \n<h1>Head</h1>", "Head"},
        {"<title>  Home </title>", "Home"},
        {"<title>My <b>Site</b></title>", "My Site"},
        {"<title>Rest of the line", "Rest of the line"},
        {"<title>A</h1>B", "AB"},
        {"<title> </title>\n<h1>   </h1>", "MISSING"},
        {"<title>a &amp; b</title>", "a &amp; b"},
        {"<title>x < y</title>", "x < y"},
        {"<title>x <</title>", "x <"},  // a "<" just before the closing marker
        {"<title>Home</title>\r\n", "Home"},
        {"<ti\rtle>Ho\rme</title>", "Home"},
        {"\x1a<title>Home</title>", "MISSING"},
        {"<title>Home\x1a</title>", "Home"},
        {Bytes("<p>\0<title>Home</title>"), "MISSING"},
        {Bytes("<title>Ho\0me</title>"), "Ho"},
        {"", "MISSING"},
        {"<p>no markers here</p>\n", "MISSING"},
        {Bytes("\xff\xfe<\0t\0i\0t\0l\0e\0>\0H\0<\0/\0t\0i\0t\0l\0e\0>\0\n\0"), "MISSING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(TitleOf(c.first), c.second);
    }
}

TEST_F(PageTitleTest, ConvertsPagesInTheirOwnEncodings) {
    // Sjis: 日本〜‖−￠￡￢ｱｲ; the CP932 bytes stay as they are.
    const std::string sjis =
        "\x93\xfa\x96\x7b\x81\x60\x81\x61\x81\x7c\x81\x91\x81\x92\x81\xca\xb1\xb2";
    const struct {
        const char* what;
        std::string page, expected;
    } cases[] = {
        {"Shift_JIS", "<meta charset=Shift_JIS>\n<title>" + sjis + "</title>", sjis},
        {"no charset means Shift_JIS", "<title>" + sjis + "</title>", sjis},
        {"EUC-JP",
         "<meta charset=EUC-JP>\n<title>\xc6\xfc\xcb\xdc\xa1\xc1\xa1\xc2\xa1\xdd\xa1\xf1\xa1\xf2"
         "\xa2\xcc\x8e\xb1\x8e\xb2</title>",
         sjis},
        {"ISO-2022-JP",
         "<meta charset=ISO-2022-JP>\n<title>" + kEsc + "$BF|K\\!A!B!]!q!r\"L" + kEsc + "(I12" +
             kEsc + "(B</title>",
         sjis},
        {"UTF-8", "<meta charset=UTF-8>\n<title>日本〜‖−￠￡￢ｱｲ～∥－😀</title>",
         "\x93\xfa\x96\x7b&#x301C;&#x2016;&#x2212;\x81\x91\x81\x92\x81\xca\xb1\xb2\x81\x60\x81\x61"
         "\x81\x7c&#x1F600;"},
        {"invalid UTF-8",
         "<meta charset=UTF-8>\n<title>a\xff"
         "b</title>",
         "a&#xFFFD;b"},
        // In ISO-2022-JP 屡云昭 are the bytes "<H1>><", and 実云 are "<B1>".
        {"kanji bytes are not markup",
         "<meta charset=iso-2022-jp>\n<p>" + kEsc + "$B<H1>><" + kEsc + "(B</p>\n<title>" + kEsc +
             "$B<B1>" + kEsc + "(B</title>",
         "\x8e\xc0\x89\x5d"},
        {"a shift back to ASCII inside a marker",
         "<meta charset=iso-2022-jp>\n<p>text</p><" + kEsc + "(Btitle>Home</title>", "Home"},
        {"SO and SI inside a marker", "<meta charset=iso-2022-jp>\n<ti\x0e\x0ftle>Home</title>",
         "Home"},
        // An unknown escape sequence is one invalid character, and the text
        // after it is read on in the set in force.
        {"an unknown escape in a title",
         "<meta charset=ISO-2022-JP>\n<TITLE>esc " + kEsc + "(Zx kana</TITLE>",
         "esc &#xFFFD;(Zx kana"},
        {"a marker after an unknown escape",
         "<meta charset=iso-2022-jp>\n" + kEsc + "(Z<title>Home</title>", "Home"},
        {"an unknown escape breaks a marker",
         "<meta charset=iso-2022-jp>\n<TI" + kEsc + "(ZTLE>Broken</title>\n<h1>Head</h1>", "Head"},
        {"UTF-16 with BOM", Bytes("\xff\xfe<\0h\0\x31\0>\0A\0"), "MISSING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TitleOf(c.page), c.expected);
    }
}

// In a page declared ISO-2022-JP, a marker counts when its letters are
// ASCII once the escape sequences and shifts are taken away: the known
// sequences (ESC ( B, ESC ( J, ESC & @) and SO then SI leave the letters
// ASCII; a two-byte set (ESC $ B, ESC $ @, ESC $ ( D), the kana set
// (ESC ( I), an unknown sequence and a lone ESC make what follows no marker.
TEST_F(PageTitleTest, Iso2022JpMarkersCountOnlyWhereTheirLettersReadAsAscii) {
    const std::string page = "<meta charset=iso-2022-jp>\n";
    const std::string heading = "\n<h1>Head</h1>\n";  // the title when the marker breaks
    const struct {
        const char* what;
        std::string lines;
        std::string expected;
    } cases[] = {
        {"ASCII designated inside TITLE", "<ti" + kEsc + "(Btle>Home</title>", "Home"},
        {"Roman designated inside TITLE", "<ti" + kEsc + "(Jtle>Home</title>", "Home"},
        {"ESC & @ inside TITLE", "<ti" + kEsc + "&@tle>Home</title>", "Home"},
        {"SO and SI inside H3",
         "<h\x0e\x0f"
         "3>Three</h3>",
         "Three"},
        {"kanji set inside TITLE", "<TI" + kEsc + "$BTLE>Home</title>" + heading, "Head"},
        {"old kanji set inside H2", "<h" + kEsc + "$@2>Two</h2>" + heading, "Head"},
        {"JIS X 0212 inside H3", "<p>x</p><h" + kEsc + "$(D3>y</h3>", "MISSING"},
        {"kana set inside H1", "<h" + kEsc + "(I1>Head</h1>", "MISSING"},
        {"unknown escape inside TITLE", "<ti" + kEsc + "(Ztle>Home</title>" + heading, "Head"},
        {"lone ESC inside TITLE", "<ti" + kEsc + "tle>Home</title>" + heading, "Head"},
        {"SO alone inside TITLE", "<ti\x0etle>Home</title>" + heading, "Head"},
        {"a line starts in ASCII again", "<p>" + kEsc + "$B\n<title>Home</title>", "Home"},
        // 日本 (JIS 0x467C 0x4B5C) under H3, back to ASCII before its end marker.
        {"kanji title under H3", "<h3>" + kEsc + "$BF|K\\" + kEsc + "(B</h3>", "\x93\xfa\x96\x7b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TitleOf(page + c.lines + "\n"), c.expected);
    }
    // Kanji to the very end of the page, without a line end.
    EXPECT_EQ(TitleOf(page + "<title>" + kEsc + "$BF|K\\"), "\x93\xfa\x96\x7b");
}

TEST_F(PageTitleTest, TitleFitsIn255BytesWithoutCuttingACharacter) {
    EXPECT_EQ(TitleOf("<meta charset=utf-8><title>" + Repeat("日", 200) + "</title>"),
              Repeat("\x93\xfa", 127));
    EXPECT_EQ(TitleOf("<meta charset=utf-8><title>x" + Repeat("😀", 40) + "</title>"),
              "x" + Repeat("&#x1F600;", 28));
    EXPECT_EQ(TitleOf("<title>" + std::string(300, 'a') + "</title>"), std::string(255, 'a'));
}

TEST_F(PageTitleTest, WholeReadBeyondWhatIsKeptGivesTheSameResult) {
    // The charset line stands behind more bytes than are kept for the second
    // pass, which must then read the page again from its start.
    const std::string filler = Repeat(Repeat("f", 99) + "\n", 50000);  // 5 MB of lines
    EXPECT_EQ(TitleOfFile("<title>\xc6\xfc</title>\n" + filler + "<meta charset=euc-jp>\n"),
              "\x93\xfa");
    // The second reading goes to the end again, past its first read.
    const std::string lines = Repeat(Repeat("l", 99) + "\n", 1000);  // 100 KB of lines
    EXPECT_EQ(TitleOf(lines + "<title>\xc6\xfc</title>\n" + filler + "<meta charset=euc-jp>\n"),
              "\x93\xfa");
    // And a title far down a page whose charset comes first.
    EXPECT_EQ(TitleOfFile("<meta charset=euc-jp>\n" + filler + "<h2>\xc6\xfc</h2>\n"), "\x93\xfa");
    // A reader that read a large page finds a small one as a fresh reader does.
    EXPECT_EQ(TitleOfFile("<title>Small</title>"), "Small");
}

// However the bytes come in (a disk may hand out fewer than asked, and the
// size of a page may not be known), the title is the one whole reads find.
TEST_F(PageTitleTest, ReadsInSmallPiecesFindTheSameTitle) {
    const std::string pages[] = {
        "<title>Plain</title>",
        "<TITLE>A\r\nB</TITLE>\r\n",
        "<meta charset=euc-jp>\r\n<title>\xc6\xfc</title>\r\n",
        "x\r\r\n<h1>one</h1>\x1a<title>after the end</title>",
        "<meta charset=iso-2022-jp>\n<title>" + kEsc + "$B<B" + kEsc + "(B</title>\n",
        "<h2>no end",
        "\n\n\n",
    };
    for (const std::string& bytes : pages) {
        SCOPED_TRACE(bytes);
        const std::string whole = TitleOf(bytes);
        for (const std::size_t most : {1, 2, 3, 7}) {
            for (const bool sizeKnown : {true, false}) {
                MemoryPage pieces(bytes);
                pieces.SetLargestRead(most);
                if (!sizeKnown) pieces.HideSize();
                EXPECT_EQ(TitleOf(pieces), whole) << most << (sizeKnown ? "" : ", size unknown");
            }
        }
    }
    EXPECT_EQ(TitleOf(pages[1]), "A");
}

// A page whose bytes cannot be read fails with the source's error: the first
// read, one further on, or the way back to the start for the second pass.
TEST_F(PageTitleTest, AFailedReadOrRewindFailsWithTheSourcesError) {
    const std::string beyondKept = Repeat(Repeat("f", 99) + "\n", 50000) + "<title>T</title>";
    const struct {
        std::string bytes;
        std::size_t failFrom;
        bool rewindFails;
    } cases[] = {
        {"<title>T</title>", 0, false},
        {beyondKept, 100000, false},
        {beyondKept, std::string::npos, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.failFrom) + (c.rewindFails ? ", rewind fails" : ""));
        MemoryPage page(c.bytes);
        if (c.failFrom != std::string::npos) page.FailReadsFrom(c.failFrom);
        if (c.rewindFails) page.FailRewind();
        EXPECT_EQ(TitleOf(page), "FAILED");
        EXPECT_EQ(error, "memory.html: injected");
    }
    // A small page goes back over the bytes it kept, without the source.
    MemoryPage small("<title>T</title>");
    small.FailRewind();
    EXPECT_EQ(TitleOf(small), "T");
}

TEST_F(PageTitleTest, VeryLongTitleLineEndsInBoundedTime) {
    // 12 MB of tags on the title line, read in many steps.
    EXPECT_EQ(TitleOf("<title>" + Repeat("<b>x</b>", 1500000) + "\n"), std::string(255, 'x'));
}

#ifndef _WIN32
TEST_F(PageTitleTest, PagesDeeperThanPathMaxAreRead) {
    // Built a folder at a time, never passing a long path to the system.
    const int root = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(root, 0);
    int folder = root;
    std::string path = dir.path();
    for (int depth = 0; depth < 1500; ++depth) {  // about 4500 bytes of path
        ASSERT_EQ(mkdirat(folder, "dd", 0755), 0);
        const int next = openat(folder, "dd", O_RDONLY | O_DIRECTORY);
        close(folder);
        ASSERT_GE(next, 0);
        folder = next;
        path += "/dd";
    }
    const int page = openat(folder, "page.html", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(page, 0);
    const std::string bytes = "<title>Deep</title>\n";
    ASSERT_EQ(write(page, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(page);
    ASSERT_EQ(symlinkat("loop.html", folder, "loop.html"), 0);
    close(folder);
    ASSERT_GT(path.size(), size_t(PATH_MAX));
    EXPECT_EQ(Describe(path + "/page.html"), "Deep");
    EXPECT_EQ(Describe(path + "/loop.html"), "MISSING");
    EXPECT_EQ(Describe(path + "/gone.html"), "MISSING");
}

// Bytes this process has read through read(2) and the like, or -1.
long long BytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}

// Runs `body` in a child process, killed after `seconds`; its exit status,
// or -1 when it did not end by itself.
int InChild(int seconds, const std::function<int()>& body) {
    ChildOptions options;
    options.timeoutSeconds = seconds;
    const ChildResult result = RunForked(body, options);
    return result.timedOut || result.killedBy != 0 ? -1 : result.status;
}

TEST_F(PageTitleTest, OnlyRegularFilesAreRead) {
    ASSERT_EQ(mkfifo((dir / "fifo.html").c_str(), 0644), 0);
    ASSERT_EQ(symlink("nowhere.html", (dir / "dangling.html").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", (dir / "zero.html").c_str()), 0);
    ASSERT_EQ(symlink("loop.html", (dir / "loop.html").c_str()), 0);
    dir.MakeFolder("folder.html");
    // A socket refuses to be opened at all.
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sockPath = dir / "sock.html";
    ASSERT_LT(sockPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, sockPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    for (const char* name : {"fifo.html", "dangling.html", "zero.html", "loop.html", "folder.html",
                             "sock.html", "vanished.html"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        // A child, so that a read that blocks or never ends fails the test
        // instead of hanging it.
        const int outcome = InChild(20, [&] {
            std::atomic<bool> stop{false};
            std::string title;
            return static_cast<int>(PageTitleReader().Read(path, stop, title).outcome);
        });
        EXPECT_EQ(outcome, static_cast<int>(TitleOutcome::Missing));
    }
    close(sock);
}

TEST_F(PageTitleTest, UnreadablePageFailsNamingIt) {
    dir.WriteFile("readable.html", "<title>Open</title>");
    dir.WriteFile("locked.html", "<title>Locked</title>");
    ASSERT_EQ(chmod((dir / "locked.html").c_str(), 0), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    // Permission bits do not hold for root: read as an unprivileged user then.
    ChildOptions options;
    options.dropPrivileges = geteuid() == 0;
    options.timeoutSeconds = 20;
    const ChildResult child = RunForked(
        [&] {
            PageTitleReader childReader;
            std::atomic<bool> stop{false};
            std::string report;
            for (const char* name : {"readable.html", "locked.html"}) {
                std::string title;
                const Result<TitleOutcome> read = childReader.Read(dir / name, stop, title);
                report += std::string(read.Is(TitleOutcome::Found) ? "found" : "failed") + " " +
                          title + " " + read.error.text + "\n";
            }
            return write(1, report.data(), report.size()) == ssize_t(report.size()) ? 0 : 1;
        },
        options);
    if (!child.setupError.empty()) GTEST_SKIP() << child.setupError;
    ASSERT_FALSE(child.timedOut);
    ASSERT_EQ(child.status, 0) << child.err;
    EXPECT_EQ(child.out, "found Open \nfailed  " + (dir / "locked.html") + ": Permission denied\n");
}

TEST_F(PageTitleTest, StopRequestEndsTheRead) {
    dir.WriteFile("page.html", "<title>Home</title>\n");
    EXPECT_EQ(Describe(dir / "page.html", true), "STOPPED");
    dir.WriteFile("empty.html", "");
    EXPECT_EQ(Describe(dir / "empty.html", true), "STOPPED");

    // A page without a single line end, far longer than any machine reads
    // in the time a test waits: the stop, requested once the reading is well
    // under way, must be seen between the reads of its one line, long before
    // the page's end. Read in a child, so that a read that does not stop
    // fails at the deadline.
    const std::string huge = dir / "huge.html";
    MakeEndlessPage(huge);
    struct stat hugeStat;
    ASSERT_EQ(stat(huge.c_str(), &hugeStat), 0);
    ChildOptions options;
    options.timeoutSeconds = 60;
    const ChildResult child = RunForked(
        [&] {
            const long long readBefore = BytesReadSoFar();
            if (readBefore < 0) return 2;  // no /proc/self/io
            std::atomic<bool> stop{false}, done{false};
            std::thread stopper([&] {
                // Nothing announces bytes read: the count is looked at until it is large.
                PollUntil([&] { return done || BytesReadSoFar() - readBefore >= (64 << 20); }, 60);
                stop = true;
            });
            std::string title;
            const TitleOutcome outcome = reader.Read(huge, stop, title).outcome;
            done = true;
            stopper.join();
            // "outcome bytes-read\ntitle"
            const std::string report = std::to_string(static_cast<int>(outcome)) + " " +
                                       std::to_string(BytesReadSoFar() - readBefore) + "\n" + title;
            return write(1, report.data(), report.size()) == ssize_t(report.size()) ? 0 : 1;
        },
        options);
    ASSERT_FALSE(child.timedOut) << "the read did not stop";
    ASSERT_EQ(child.status, 0) << child.err;
    std::istringstream report(child.out);
    int outcome = -1;
    long long bytesRead = -1;
    report >> outcome >> bytesRead;
    const std::string title = child.out.substr(child.out.find('\n') + 1);
    EXPECT_EQ(outcome, static_cast<int>(TitleOutcome::Stopped));
    EXPECT_EQ(title, "");
    EXPECT_GE(bytesRead, 64 << 20);
    EXPECT_LT(bytesRead, hugeStat.st_size / 2);
}
#endif  // _WIN32

TEST_F(PageTitleTest, EveryOutcomeClosesThePage) {
    dir.MakeFolder("folder.html");
    const int before = OpenDescriptorCount();
    EXPECT_EQ(TitleOfFile("<title>Home</title>"), "Home");
    EXPECT_EQ(TitleOfFile("<p>none</p>"), "MISSING");
    EXPECT_EQ(Describe(dir / "page.html", true), "STOPPED");
    EXPECT_EQ(Describe(dir / "folder.html"), "MISSING");
    EXPECT_EQ(Describe(dir / "missing.html"), "MISSING");
    EXPECT_EQ(OpenDescriptorCount(), before);
}

}  // namespace
