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

#ifndef _WIN32
#include "support/ChildProcess.h"
#endif  // _WIN32
#include "support/MemoryPage.h"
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

// The charset of each page decides how its title reads: each declaration
// form, labels of every family, a byte-order mark, an XML declaration, and
// pages that declare none.
TEST_F(PageTitleTest, ChoosesTheEncodingAsABrowserDoes) {
    const std::string kNihonEuc = "\xc6\xfc\xcb\xdc";  // 日本 in EUC-JP
    const std::string kNihon = "\x93\xfa\x96\x7b";     // and in Shift_JIS
    const struct {
        const char* what;
        std::string page, expected;
    } cases[] = {
        {"meta charset", "<meta charset=euc-jp><title>" + kNihonEuc + "</title>", kNihon},
        {"quoted, in capitals", "<META CHARSET=\"EUC-JP\"><title>" + kNihonEuc + "</title>",
         kNihon},
        {"http-equiv",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-jp\">\n<title>" +
             kNihonEuc + "</title>",
         kNihon},
        {"value on the next line", "<meta charset=\n\"euc-jp\">\n<title>" + kNihonEuc + "</title>",
         kNihon},
        {"another label of EUC-JP", "<meta charset=x-euc-jp><title>" + kNihonEuc + "</title>",
         kNihon},
        {"euc-kr", "<meta charset=euc-kr><title>\xc7\xd1\xb1\xb9</title>", "&#xD55C;&#xAD6D;"},
        {"ks_c_5601-1987",
         "<meta http-equiv=content-type content='text/html; charset=ks_c_5601-1987'>"
         "<title>\xc7\xd1\xb1\xb9</title>",
         "&#xD55C;&#xAD6D;"},
        {"big5", "<meta charset=big5><title>\xa4\xa4\xa4\xe5</title>", "\x92\x86\x95\xb6"},
        {"gb2312 is GBK", "<meta charset=gb2312><title>\xd6\xd0\xce\xc4</title>",
         "\x92\x86\x95\xb6"},
        {"windows-1251", "<meta charset=windows-1251><title>\xcf\xf0\xe8</title>",
         "\x84\x50\x84\x82\x84\x79"},
        {"koi8-r", "<meta charset=koi8-r><title>\xf0</title>", "\x84\x50"},
        {"greek", "<meta charset=greek><title>\xe1</title>", "\x83\xbf"},
        {"windows-1252", "<meta charset=windows-1252><title>caf\xe9</title>", "caf&#x00E9;"},
        {"iso-2022-jp",
         "<meta charset=iso-2022-jp><title>" + kEsc + "$BF|K\\" + kEsc + "(B</title>", kNihon},
        {"utf-8", "<meta charset=utf-8><title>日本</title>", kNihon},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF<title>日本</title>", kNihon},
        {"the mark before a declaration", "\xEF\xBB\xBF<meta charset=euc-jp><title>日本</title>",
         kNihon},
        {"UTF-16LE", Bytes("\xff\xfe<\0t\0i\0t\0l\0e\0>\0\xe5\x65\x2c\x67<\0/\0t\0i\0t\0l\0e\0>\0"),
         kNihon},
        {"UTF-16BE", Bytes("\xfe\xff\0<\0h\0\x31\0>\x65\xe5\x67\x2c"), kNihon},
        {"an XML declaration",
         "<?xml version=\"1.0\" encoding=\"EUC-JP\"?>\n<title>" + kNihonEuc + "</title>", kNihon},
        {"undeclared UTF-8", "<title>w3mの開発について</title>",
         "w3m\x82\xcc\x8a\x4a\x94\xad\x82\xc9\x82\xc2\x82\xa2\x82\xc4"},
        {"undeclared Shift_JIS", "<title>" + kNihon + "</title>", kNihon},
        {"a script's charset is not the page's",
         "<script charset=\"utf-8\" src=\"a.js\"></script>\n<meta charset=euc-jp>\n<title>" +
             kNihonEuc + "</title>",
         kNihon},
        {"a declaration in a comment",
         "<!-- <meta charset=utf-8> -->\n<meta charset=euc-jp><title>" + kNihonEuc + "</title>",
         kNihon},
        {"only a whole label", "<meta charset=euc-jp2><title>" + kNihonEuc + "</title>",
         "\xc6&#xFFFD;\xdc"},
        {"after 1024 bytes only in a head",
         "<p>x</p>" + std::string(1024, ' ') + "<meta charset=euc-jp><title>" + kNihonEuc +
             "</title>",
         "\xc6&#xFFFD;\xdc"},
        {"after a long head",
         "<title>" + kNihonEuc + "</title>" + Repeat("<link rel=x href=y>\n", 100) +
             "<meta charset=euc-jp>",
         kNihon},
        {"a declaration after the title still counts",
         "<title>" + kNihonEuc + "</title><meta charset=euc-jp>", kNihon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TitleOf(c.page), c.expected);
    }
}

// The characters of each Japanese charset as a browser reads them, into
// Shift_JIS (references for what it cannot hold).
TEST_F(PageTitleTest, ReadsTheJapaneseCharsetsAsABrowserDoes) {
    const std::string kJis = "<meta charset=iso-2022-jp><title>";
    const std::string kEuc = "<meta charset=euc-jp><title>";
    const struct {
        const char* what;
        std::string page, expected;
    } cases[] = {
        // 日本〜‖−￠￡￢ｱｲ: the CP932 bytes stay as they are.
        {"Shift_JIS",
         "<title>\x93\xfa\x96\x7b\x81\x60\x81\x61\x81\x7c\x81\x91\x81\x92\x81\xca\xb1\xb2</title>",
         "\x93\xfa\x96\x7b\x81\x60\x81\x61\x81\x7c\x81\x91\x81\x92\x81\xca\xb1\xb2"},
        {"Shift_JIS 0x80", "<meta charset=shift_jis><title>a\x80z</title>", "a\x80z"},
        {"EUC-JP",
         kEuc + "\xc6\xfc\xcb\xdc\xa1\xc1\xa1\xc2\xa1\xdd\xa1\xf1\xa1\xf2\xa2\xcc\x8e\xb1\x8e\xb2"
                "</title>",
         "\x93\xfa\x96\x7b\x81\x60\x81\x61\x81\x7c\x81\x91\x81\x92\x81\xca\xb1\xb2"},
        {"EUC-JP rows 89-92", kEuc + "IBM\xfc\xe2\xf9\xf5</title>", "IBM\xfb\xfc\xfa\xb1"},
        {"ISO-2022-JP rows 89-92", kJis + kEsc + "$B|byu" + kEsc + "(B</title>",
         "\xfb\xfc\xfa\xb1"},
        {"EUC-JP JIS X 0212 broken bar", kEuc + "\x8f\xa2\xc3</title>", "&#x00A6;"},
        {"ISO-2022-JP ESC ( J", kJis + kEsc + "(J\\~" + kEsc + "(B\\~</title>",
         "&#x00A5;&#x203E;\\~"},
        {"ISO-2022-JP kana", kJis + kEsc + "(I12" + kEsc + "(B</title>", "\xb1\xb2"},
        // In ISO-2022-JP 屡云昭 are the bytes "<H1>><", and 実云 are "<B1>".
        {"kanji bytes are not markup",
         "<meta charset=iso-2022-jp><p>" + kEsc + "$B<H1>><" + kEsc + "(B</p>", "MISSING"},
        {"kanji with markup bytes in a title", kJis + kEsc + "$B<B1>" + kEsc + "(B</title>",
         "\x8e\xc0\x89\x5d"},
        {"an unknown escape", kJis + "esc " + kEsc + "(Zx</title>", "esc &#xFFFD;(Zx"},
        {"UTF-8 wave dash, minus, yen", "<meta charset=UTF-8><title>〜～−－¥😀</title>",
         "&#x301C;\x81\x60&#x2212;\x81\x7c&#x00A5;&#x1F600;"},
        {"C1 controls: invisible ones left out",
         "<meta charset=UTF-8><title>a\u0085b\u0081c\u0080d</title>",
         "ab&#x0081;c\x80"
         "d"},
        {"invalid UTF-8",
         "<meta charset=UTF-8><title>a\xff"
         "b\xe6\x97</title>",
         "a&#xFFFD;b&#xFFFD;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TitleOf(c.page), c.expected);
    }
}

// The title is the first title element's text as the parser builds it; the
// first h1-h3 heading only for a page without one (or with a blank one).
TEST_F(PageTitleTest, TakesTheTitleAsABrowserBuildsIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"<title>Home</title>", "Home"},
        {"<TiTlE lang=ja>Home</tItLe >", "Home"},
        {"<title>Apache HTTP Server Version 2.4 Documentation - Apache HTTP\n"
         "  Server Version 2.4</title>",
         "Apache HTTP Server Version 2.4 Documentation - Apache HTTP Server Version 2.4"},
        {"<title>\nHome\n</title>\n<h1>Head</h1>", "Home"},
        {"<title>tab\tand\r\nlines  </title>", "tab and lines"},
        {"<meta charset=utf-8><title>比較 a < b と c > d</title>",
         "\x94\xe4\x8a\x72 a < b \x82\xc6 c > d"},
        {"<title>My <b>Site</b></title>", "My <b>Site</b>"},
        {"<title>x </tit le> </titles></title>", "x </tit le> </titles>"},
        {"<title>a &amp; b &lt;c&gt; &#x3042; &copy; &#32;&#32; z</title>",
         "a &amp; b &lt;c&gt; &#x3042; &copy; z"},
        {"<!-- <title>Old</title> --><title>New</title>", "New"},
        {"<!--><title>Short comment</title>", "Short comment"},
        {"<svg><title>Drawing</title></svg><title>Page</title>", "Page"},
        {"<svg/><title>Page</title>", "Page"},
        {"<svg><p><title>After a break out</title>", "After a break out"},
        {"<math><title>M</title></math>", "MISSING"},
        {"<script>w(\"<title>x</title>\")</script><title>Page</title>", "Page"},
        {"<style>/* <title>x</title> */</style><title>Page</title>", "Page"},
        {"<template><title>T</title></template><title>Page</title>", "Page"},
        {"<textarea><title>x</title></textarea><title>Page</title>", "Page"},
        {"<p title=\"<title>x</title>\"><title>Page</title>", "Page"},
        {"<title>Rest of the page", "Rest of the page"},
        {"<title>x <", "x <"},
        {"<title>x </ti", "x </ti"},
        {"<title  \n<h1>Head</h1>", "Head</h1>"},  // "<h1" is an attribute of the title
        {"<h1>Head</h1>\n<title>Doc</title>", "Doc"},
        {"<title> </title>\n<p>text</p>\n<h2>Second</h2>\n<h1>Later</h1>", "Second"},
        {"<h3>Three</h3><h2>Two</h2>", "Three"},
        {"<p>text</p>\n<H3 class=\"x\">Three</H3>", "Three"},
        {"<h1>My <b>big</b>\n site &amp; x < y</h1>", "My big site &amp; x < y"},
        {"<h4>Four</h4>", "MISSING"},
        {"<h5>Five</h5>\n<h6>Six</h6>", "MISSING"},
        {"<title> </title>\n<h1>   </h1>", "MISSING"},
        {Bytes("<p>\0<title>Ho\0me</title>"), "Ho&#xFFFD;me"},
        {"\x1a<title>Home</title>", "Home"},
        {"", "MISSING"},
        {"<p>no markers here</p>\n", "MISSING"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(TitleOf(c.first), c.second);
    }
}

TEST_F(PageTitleTest, ACutTitleEndsBetweenCharactersAndReferences) {
    EXPECT_EQ(TitleOf("<meta charset=utf-8><title>" + Repeat("日", 200) + "</title>"),
              Repeat("\x93\xfa", 127));
    EXPECT_EQ(TitleOf("<meta charset=utf-8><title>x" + Repeat("😀", 40) + "</title>"),
              "x" + Repeat("&#x1F600;", 28));
    EXPECT_EQ(TitleOf("<title>" + std::string(300, 'a') + "</title>"), std::string(255, 'a'));
    // The page's own references are never cut: &#x3042; is 8 bytes, &copy; 6.
    EXPECT_EQ(TitleOf("<title>" + Repeat("&#x3042;", 40) + "</title>"), Repeat("&#x3042;", 31));
    EXPECT_EQ(TitleOf("<title>" + std::string(250, 'a') + "&copy;</title>"), std::string(250, 'a'));
    // In UTF-8 the limit counts characters, a reference as one.
    PageTitleReader utf8Reader(PageCharset::Utf8);
    std::atomic<bool> stop{false};
    std::string title;
    MemoryPage page("<title>" + Repeat("日", 254) + "&amp;&amp;\u0085</title>");
    ASSERT_EQ(utf8Reader.Read(page, stop, title).outcome, TitleOutcome::Found);
    EXPECT_EQ(title, Repeat("日", 254) + "&amp;");
    MemoryPage c1("<meta charset=euc-jp><title>a\xa1\xc1</title>");
    ASSERT_EQ(utf8Reader.Read(c1, stop, title).outcome, TitleOutcome::Found);
    EXPECT_EQ(title, "a～");
}

TEST_F(PageTitleTest, ReadsOnlyAsFarAsTheTitle) {
    // A title far down a page whose charset comes first.
    const std::string filler = Repeat(Repeat("f", 99) + "\n", 50000);  // 5 MB of lines
    EXPECT_EQ(TitleOfFile("<meta charset=euc-jp>\n" + filler + "<h2>\xc6\xfc</h2>\n"), "\x93\xfa");
    EXPECT_EQ(TitleOfFile("<meta charset=euc-jp>\n" + filler + "<title>\xc6\xfc</title>\n"),
              "\x93\xfa");
    // Nothing after the title is read: a page that fails beyond it still has one.
    MemoryPage failing("<title>T</title><body>" + filler);
    failing.FailReadsFrom(100000);
    EXPECT_EQ(TitleOf(failing), "T");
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
        "x\r\r\n<h1>one</h1>\x1a<title>after</title>",
        "<meta charset=iso-2022-jp>\n<title>" + kEsc + "$B<B" + kEsc + "(B</title>\n",
        Bytes("\xff\xfe<\0h\0\x31\0>\0\xe5\x65"),
        "<meta charset=utf-8><title>日本 &amp; <!-- x --></title>",
        "<title>x </titl</title>",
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
    EXPECT_EQ(TitleOf(pages[1]), "A B");
    EXPECT_EQ(TitleOf(pages[7]), "x </titl");
}

// A page whose bytes cannot be read fails with the source's error: the first
// read, or one further on before the title.
TEST_F(PageTitleTest, AFailedReadFailsWithTheSourcesError) {
    const std::string farDown = Repeat(Repeat("f", 99) + "\n", 50000) + "<title>T</title>";
    const struct {
        std::string bytes;
        std::size_t failFrom;
    } cases[] = {
        {"<title>T</title>", 0},
        {farDown, 100000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.failFrom));
        MemoryPage page(c.bytes);
        page.FailReadsFrom(c.failFrom);
        EXPECT_EQ(TitleOf(page), "FAILED");
        EXPECT_EQ(error, "memory.html: injected");
    }
    // The second pass goes back over the bytes the first kept, without the source.
    MemoryPage noRewind(farDown);
    noRewind.FailRewind();
    EXPECT_EQ(TitleOf(noRewind), "T");
}

TEST_F(PageTitleTest, VeryLongTitleEndsInBoundedTime) {
    // 12 MB of tags in the title, which are its text.
    EXPECT_EQ(TitleOf("<title>" + Repeat("<b>x</b>", 1500000) + "\n"),
              Repeat("<b>x</b>", 32).substr(0, 255));
    // 12 MB of tags in a heading, which are not.
    EXPECT_EQ(TitleOf("<h1>" + Repeat("<b>x</b>", 1500000) + "\n"), std::string(255, 'x'));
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
