// The page's character set and form: a UTF-8 page says every name and title
// as itself, a modern page is HTML5 with the indented layout as nested lists.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "contents/ContentsPageWriter.h"
#include "contents/PageTitleReader.h"
#include "scan/FolderScanner.h"
#include "support/TestSupport.h"

namespace {

// The fixed texts, as Shift_JIS bytes and in UTF-8.
const std::string kUnknownTitleSjis = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x95\x73\x96\xBE(";
// The constant stops at the opening parenthesis because the file name and the closing parenthesis
// follow it on the page. The UTF-8 twin below must say the same words, since the tests turn one
// into the other by plain text replacement.
const std::string kOtherFileSjis = "HTML\x88\xC8\x8A\x4F\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B(";
const std::string kFolderSjis = "\x81\xA1\x83\x74\x83\x48\x83\x8B\x83\x5F(";
const std::string kUnknownTitle = "タイトル不明(";
const std::string kOtherFile = "HTML以外のファイル(";
const std::string kFolder = "■フォルダ(";

// `charset` goes in exactly as given, so callers spell it as the page does: utf-8 or shift_jis, in
// lower case. The line ends are CRLF and count in the comparison.
std::string ModernHead(const std::string& charset) {
    return "<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n<head>\r\n<meta charset=\"" + charset +
           "\">\r\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
           "<meta name=\"color-scheme\" content=\"light dark\">\r\n"
           "<style>:root { color-scheme: light dark; }</style>\r\n"
           "<title>Zelkat</title>\r\n</head>\r\n<body>\r\n";
}
const std::string kModernTail = "</body>\r\n</html>\r\n";

// Replaces each occurrence of `from`, which must not be empty: an empty one is found at every
// position, and the loop would never end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
    // again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Scans `folder` and writes its page with `settings`; the page, or the error.
std::string WritePage(const std::string& folder, const ContentsSettings& settings) {
    FolderScanner scanner;
    const std::atomic<bool> noStop{false};
    // A failed scan is recorded but does not end the helper, because the ASSERT macros only work
    // in functions that return void.
    EXPECT_TRUE(scanner.Scan(folder, noStop).Is(ScanOutcome::Completed));
    ContentsPageJob job;
    job.folderPath = folder;
    // The job holds plain pointers to the scanner's entries and to the stop flag, so both locals
    // have to live until WriteContentsPage returns.
    job.entries = &scanner.Entries();
    job.settings = settings;
    job.stop = &noStop;
    const Result<PageOutcome> written = WriteContentsPage(job);
    // The error text comes back in place of the page, so the caller's comparison fails and prints
    // the reason.
    if (!written.Is(PageOutcome::Written)) return "not written: " + written.error.text;
    // The page lands inside the scanned folder. A test that calls this twice on one folder
    // therefore also checks that the earlier page is overwritten and not listed as an entry.
    return ReadWholeFile(folder + "/zel_index.html");
}

ContentsSettings Settings(Layout layout, PageCharset charset, PageForm form) {
    ContentsSettings settings;
    settings.layout = layout;
    // Files that are not HTML must be listed too, or the rows for names like b.txt would be
    // absent.
    settings.htmlOnly = false;
    settings.charset = charset;
    settings.form = form;
    return settings;
}

TEST(PageOptions, AUtf8ClassicPageIsTheGoldenPageInUtf8) {
    const struct {
        Layout layout;
        const char* golden;
    } cases[] = {{Layout::VerticalFlat, "worked_flat.html"},
                 {Layout::VerticalIndented, "worked_indented.html"},
                 {Layout::Horizontal, "worked_horizontal.html"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        TempDir dir;
        MakeWorkedExample(dir);
        std::string expected = GoldenPage(c.golden);
        // This ends the whole test and not just this case: with an empty golden text the
        // replacements below would have nothing to work on.
        ASSERT_FALSE(expected.empty());
        // Only the declared charset and the three fixed texts are swapped. Whatever else the
        // golden page holds must be the same bytes in both charsets.
        expected = Replaced(expected, "charset=SHIFT_JIS", "charset=UTF-8");
        expected = Replaced(expected, kUnknownTitleSjis, kUnknownTitle);
        expected = Replaced(expected, kOtherFileSjis, kOtherFile);
        expected = Replaced(expected, kFolderSjis, kFolder);
        EXPECT_EQ(WritePage(dir.path(), Settings(c.layout, PageCharset::Utf8, PageForm::Classic)),
                  expected);
        // The defaults, and the same choices named, are the golden page itself.
        EXPECT_EQ(
            WritePage(dir.path(), Settings(c.layout, PageCharset::ShiftJis, PageForm::Classic)),
            GoldenPage(c.golden));
    }
}

// The files are written in a different order from the one expected, so the listing order (euc,
// utf8, x, y) is checked as well.
TEST(PageOptions, Utf8SaysEveryNameTitleAndSeparatorAsItself) {
    TempDir dir;
    dir.WriteFile("y😀&.html", "no title\n");
    dir.WriteFile("x～〜¥.txt", "");
    // The four bytes are 日本 in EUC-JP. The title's own &amp; must survive as it is, while its
    // angle brackets, being title text, come out escaped.
    dir.WriteFile("euc.html",
                  "<meta charset=\"EUC-JP\"><title>\xc6\xfc\xcb\xdc &amp; <b>b</b> 1<2</title>\n");
    dir.WriteFile("utf8.html", "<meta charset=\"UTF-8\"><title>Привет 😀 ¥</title>\n");
    ContentsSettings settings = Settings(Layout::Horizontal, PageCharset::Utf8, PageForm::Classic);
    settings.separatorText = " ・ ";
    const std::string page = WritePage(dir.path(), settings);
    // The 8 is the length of the BODY tag with its CRLF. If the tag is missing, npos + 8 wraps
    // round to 7, so nearly all of the text is compared and shown in the failure.
    const std::string body = page.substr(page.find("<BODY>\r\n") + 8);
    // Link targets carry the percent-encoded UTF-8 bytes of a name (¥ is C2 A5, so %C2%A5), while
    // link texts carry the characters themselves. The separator stands between links and not after
    // the last one.
    EXPECT_EQ(body,
              "<a href=\"euc.html\">日本 &amp; &lt;b&gt;b&lt;/b&gt; 1&lt;2</a> ・ "
              "<a href=\"utf8.html\">Привет 😀 ¥</a> ・ "
              "<a href=\"x%EF%BD%9E%E3%80%9C%C2%A5.txt\">" +
                  kOtherFile +
                  "x～〜¥.txt)</a> ・ "
                  "<a href=\"y%F0%9F%98%80&amp;.html\">" +
                  kUnknownTitle + "y😀&amp;.html)</a></BODY>\r\n</HTML>\r\n");
}

TEST(PageOptions, Utf8TitlesFromEverySourceCharset) {
    // The expected titles are UTF-8 whatever the source. The stray 0xFF turns into U+FFFD, the
    // bytes EF BF BD. Its literals are split before the b because a hex escape would otherwise
    // take that letter as another digit.
    const struct {
        const char* what;
        std::string page;
        std::string title;
    } cases[] = {
        {"Shift_JIS", "<meta charset=Shift_JIS><title>\x93\xfa\x96\x7b\x8c\xea \x87\x40</title>",
         "日本語 ①"},
        {"undeclared, read as Shift_JIS", "<title>\x93\xfa\x96\x7b\x8c\xea</title>", "日本語"},
        {"EUC-JP", "<meta charset=EUC-JP><title>\xc6\xfc\xcb\xdc\xb8\xec \x8e\xb1</title>",
         "日本語 ｱ"},
        {"ISO-2022-JP",
         "<meta charset=ISO-2022-JP><title>\x1b$BF|K\\8l\x1b(B \x1b(I1\x1b(B</title>", "日本語 ｱ"},
        {"UTF-8", "<meta charset=UTF-8><title>日本語 😀</title>", "日本語 😀"},
        {"UTF-8 with a stray byte",
         "<meta charset=UTF-8><title>a\xff"
         "b</title>",
         "a\xEF\xBF\xBD"
         "b"},
        {"a heading", "<meta charset=UTF-8><h2>見出し</h2>", "見出し"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.WriteFile("p.html", c.page + "\n");
        PageTitleReader reader(PageCharset::Utf8);
        std::string title;
        const std::atomic<bool> noStop{false};
        ASSERT_TRUE(
            reader.Read(dir / "p.html", StopRequest(noStop), title).Is(TitleOutcome::Found));
        EXPECT_EQ(title, c.title);
    }
}

TEST(PageOptions, Utf8TitlesKeep255WholeCharacters) {
    TempDir dir;
    std::string long_title;
    for (int i = 0; i < 300; ++i) long_title += "あ";
    dir.WriteFile("p.html", "<meta charset=UTF-8><title>" + long_title + "</title>\n");
    const std::atomic<bool> noStop{false};
    std::string title;
    PageTitleReader utf8(PageCharset::Utf8);
    ASSERT_TRUE(utf8.Read(dir / "p.html", StopRequest(noStop), title).Is(TitleOutcome::Found));
    // あ takes three bytes in UTF-8, so 255 characters are 765 of the 900 bytes written.
    EXPECT_EQ(title, long_title.substr(0, 255 * 3));
    PageTitleReader shiftJis;
    ASSERT_TRUE(shiftJis.Read(dir / "p.html", StopRequest(noStop), title).Is(TitleOutcome::Found));
    EXPECT_EQ(title.size(), 254u);  // 127 characters of two bytes: the 128th would pass 255
}

TEST(PageOptions, AModernPageInEachLayoutAndCharset) {
    // The flat layout has no row for the docs folder: the folder shows only in the link targets,
    // and the texts give the bare file names.
    const std::string flat =
        "<div><a href=\"about.html\">About us</a></div>\r\n"
        "<div><a href=\"docs/a.htm\">" +
        kUnknownTitle +
        "a.htm)</a></div>\r\n"
        "<div><a href=\"docs/b.txt\">" +
        kOtherFile + "b.txt)</a></div>\r\n";
    // The inner list belongs to the docs item, so that item closes only after the list does.
    const std::string indented =
        "<ul>\r\n"
        "<li><a href=\"about.html\">About us</a></li>\r\n"
        "<li><a href=\"docs/\">" +
        kFolder +
        "docs)</a>\r\n"
        "<ul>\r\n"
        "<li><a href=\"docs/a.htm\">" +
        kUnknownTitle +
        "a.htm)</a></li>\r\n"
        "<li><a href=\"docs/b.txt\">" +
        kOtherFile +
        "b.txt)</a></li>\r\n"
        "</ul></li>\r\n"
        "</ul>\r\n";
    const std::string horizontal = "<a href=\"about.html\">About us</a> <a href=\"docs/a.htm\">" +
                                   kUnknownTitle + "a.htm)</a> <a href=\"docs/b.txt\">" +
                                   kOtherFile + "b.txt)</a>\r\n";
    const struct {
        Layout layout;
        std::string body;
    } cases[] = {{Layout::VerticalFlat, flat},
                 {Layout::VerticalIndented, indented},
                 {Layout::Horizontal, horizontal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        TempDir dir;
        MakeWorkedExample(dir);
        EXPECT_EQ(WritePage(dir.path(), Settings(c.layout, PageCharset::Utf8, PageForm::Modern)),
                  ModernHead("utf-8") + c.body + kModernTail);
        // The expected Shift_JIS body comes from the UTF-8 one by swapping the three fixed texts.
        // That is enough because the names and the one real title are ASCII.
        std::string shiftJisBody = Replaced(c.body, kUnknownTitle, kUnknownTitleSjis);
        shiftJisBody = Replaced(shiftJisBody, kOtherFile, kOtherFileSjis);
        shiftJisBody = Replaced(shiftJisBody, kFolder, kFolderSjis);
        EXPECT_EQ(
            WritePage(dir.path(), Settings(c.layout, PageCharset::ShiftJis, PageForm::Modern)),
            ModernHead("shift_jis") + shiftJisBody + kModernTail);
    }
    // Nothing to list but folders: no list at all.
    TempDir foldersOnly;
    // The flat layout does not list folders, so a tree holding only this one leaves the body
    // empty.
    foldersOnly.MakeFolder("p");
    ContentsSettings settings = Settings(Layout::VerticalFlat, PageCharset::Utf8, PageForm::Modern);
    EXPECT_EQ(WritePage(foldersOnly.path(), settings), ModernHead("utf-8") + kModernTail);
}

TEST(PageOptions, ModernListsNestAndCloseAsTheBranchGoesBackUp) {
    TempDir dir;
    dir.WriteFile("a/b/x.txt", "");
    dir.WriteFile("a/b/t.html", "<title>Deep</title>\n");
    // A folder with nothing in it still gets an item, but no list inside it.
    dir.MakeFolder("a/b/c");
    dir.WriteFile("a/z.txt", "");
    dir.WriteFile("b2/in.txt", "");
    dir.WriteFile("top.txt", "");
    dir.MakeFolder("only/folders/here");
    // Leaves the li element open: a file or an empty folder is closed at once, a folder with
    // contents only after its nested list.
    const auto item = [](const std::string& href, const std::string& text) {
        return "<li><a href=\"" + href + "\">" + text + "</a>";
    };
    // Within a folder the subfolders come before the files, so b precedes z.txt and c precedes
    // t.html. Going back up closes one list and one item per level: once after x.txt, but twice
    // after here, which lies two levels below only.
    const std::string expected =
        ModernHead("utf-8") + "<ul>\r\n" + item("a/", kFolder + "a)") + "\r\n<ul>\r\n" +
        item("a/b/", kFolder + "b)") + "\r\n<ul>\r\n" + item("a/b/c/", kFolder + "c)") +
        "</li>\r\n" + item("a/b/t.html", "Deep") + "</li>\r\n" +
        item("a/b/x.txt", kOtherFile + "x.txt)") + "</li>\r\n</ul></li>\r\n" +
        item("a/z.txt", kOtherFile + "z.txt)") + "</li>\r\n</ul></li>\r\n" +
        item("b2/", kFolder + "b2)") + "\r\n<ul>\r\n" + item("b2/in.txt", kOtherFile + "in.txt)") +
        "</li>\r\n</ul></li>\r\n" + item("only/", kFolder + "only)") + "\r\n<ul>\r\n" +
        item("only/folders/", kFolder + "folders)") + "\r\n<ul>\r\n" +
        item("only/folders/here/", kFolder + "here)") + "</li>\r\n</ul></li>\r\n</ul></li>\r\n" +
        item("top.txt", kOtherFile + "top.txt)") + "</li>\r\n</ul>\r\n" + kModernTail;
    EXPECT_EQ(WritePage(dir.path(),
                        Settings(Layout::VerticalIndented, PageCharset::Utf8, PageForm::Modern)),
              expected);
}

}  // namespace
