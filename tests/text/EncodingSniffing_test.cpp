/*
 * Checks how a page's encoding is found from its bytes: by a search through the markup for a meta
 * declaration, by a byte order mark and by an XML declaration. The search is run with its flag
 * true, where every case must end decided, and then false, where it may stay undecided because
 * more bytes could change the answer. A missing declaration shows as nullopt in all three ways.
 */
#include "text/EncodingSniffing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(EncodingSniffing, PrescanFindsTheDeclarationAsABrowserDoes) {
    const struct {
        std::string head;
        std::optional<TextEncoding> expected;
    } cases[] = {
        {"<meta charset=euc-kr>", TextEncoding::EucKr},
        {"<META CHARSET=\"Big5\">", TextEncoding::Big5},
        {"<meta charset='koi8-r'/>", TextEncoding::Koi8R},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=EUC-JP\">",
         TextEncoding::EucJp},
        {"<meta content='text/html;charset = \"gb2312\"' http-equiv=content-type>",
         TextEncoding::Gbk},
        {"<meta content=\"text/html; charset=utf-8\">", std::nullopt},  // no http-equiv
        {"<meta http-equiv=refresh content=\"0; charset=utf-8\">", std::nullopt},
        {"<meta charset=utf-16le>", TextEncoding::Utf8},
        {"<meta charset=x-user-defined>", TextEncoding::Windows1252},
        {"<meta charset=shift_jis2>", std::nullopt},
        {"<meta charset=\"\">\n<meta charset=utf-8>", TextEncoding::Utf8},
        {"<!-- <meta charset=euc-jp> --><meta charset=utf-8>", TextEncoding::Utf8},
        {"<!--><meta charset=euc-jp>", TextEncoding::EucJp},
        {"<script charset=\"utf-8\" src=x.js></script><meta charset=euc-jp>", TextEncoding::EucJp},
        {"<p title='<meta charset=utf-8>'><meta charset=euc-jp>", TextEncoding::EucJp},
        {"<meta charset=euc-jp charset=utf-8>", TextEncoding::EucJp},
        {"<metacharset=utf-8>", std::nullopt},
        {"<meta name=x>", std::nullopt},
        {"<meta charset=utf-8", std::nullopt},  // cut off: the prescan ran off its bytes
        // A script's text is not markup; a title's is, to this search.
        {"<script>var s = \"<meta charset=utf-8>\";</script><meta charset=euc-jp>",
         TextEncoding::EucJp},
        {"<title><meta charset=euc-jp></title>", TextEncoding::EucJp},
        // Beyond the first 1024 bytes, as long as only what a head holds was met.
        {std::string(1100, ' ') + "<meta charset=utf-8>", TextEncoding::Utf8},
        {"<title>x</title>" + std::string(1100, 'x') + "<meta charset=euc-kr>",
         TextEncoding::EucKr},
        {"<title>x</title><!--" + std::string(100000, 'x') + "--><meta charset=euc-kr>",
         TextEncoding::EucKr},
        {"<title>x</title><script>" + std::string(1100, 'x') + "</script><meta charset=big5>",
         TextEncoding::Big5},
        {"<p>x</p>" + std::string(1100, ' ') + "<meta charset=utf-8>", std::nullopt},
        {"<title>x</title><div></div>" + std::string(1100, ' ') + "<meta charset=utf-8>",
         std::nullopt},
    };
    for (const auto& c : cases) {
        // Some heads are over 100000 bytes long, so a failure shows just their start.
        SCOPED_TRACE(c.head.substr(0, 80));
        const PrescanOutcome found = PrescanForEncoding(c.head, true);
        // Finding no declaration is a decision too, so this holds even for the cases that expect
        // nullopt.
        EXPECT_TRUE(found.decided);
        EXPECT_EQ(found.encoding, c.expected);
    }
    // More bytes may still declare one: in the first 1024 bytes, or in a head.
    EXPECT_FALSE(PrescanForEncoding("<html><head><title>x</title>", false).decided);
    // A link belongs in a head, so the search stays open although 1100 bytes have passed.
    EXPECT_FALSE(PrescanForEncoding(std::string(1100, ' ') + "<link rel=x>", false).decided);
    // The table expects nullopt for these same bytes as the whole input; here the closing ">" may
    // still come.
    EXPECT_FALSE(PrescanForEncoding("<meta charset=utf-8", false).decided);
    // A paragraph is not head content, and it starts beyond the first 1024 bytes, so nothing later
    // can count.
    EXPECT_TRUE(PrescanForEncoding(std::string(1100, ' ') + "<p>", false).decided);
    // The body starts early, but the 1106 bytes run past the first 1024, which settles it.
    EXPECT_TRUE(PrescanForEncoding("<body>" + std::string(1100, ' '), false).decided);
    EXPECT_TRUE(PrescanForEncoding("<meta charset=utf-8>", false).decided);
}

TEST(EncodingSniffing, ByteOrderMarkAndXmlDeclaration) {
    // No call below yields 9, so the checks prove that length is written, also with 0 when there
    // is no mark.
    std::size_t length = 9;
    EXPECT_EQ(EncodingOfByteOrderMark("\xEF\xBB\xBFx", length), TextEncoding::Utf8);
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(EncodingOfByteOrderMark("\xFF\xFEx", length), TextEncoding::Utf16Le);
    EXPECT_EQ(EncodingOfByteOrderMark("\xFE\xFFx", length), TextEncoding::Utf16Be);
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(EncodingOfByteOrderMark("<html>", length), std::nullopt);
    EXPECT_EQ(length, 0u);

    EXPECT_EQ(EncodingOfXmlDeclaration("<?xml version=\"1.0\" encoding=\"EUC-JP\"?>"),
              TextEncoding::EucJp);
    // A declaration that can be read byte by byte cannot be in UTF-16, so that name gives UTF-8,
    // as with the meta case above.
    EXPECT_EQ(EncodingOfXmlDeclaration("<?xml version='1.0' encoding = 'utf-16'?>"),
              TextEncoding::Utf8);
    // The encoding attribute stands after the "?>" and belongs to the paragraph, so it does not
    // count.
    EXPECT_EQ(EncodingOfXmlDeclaration("<?xml version=\"1.0\"?><p encoding=\"euc-jp\">"),
              std::nullopt);
    // One space in front is enough to void the declaration: it must start at the first byte.
    EXPECT_EQ(EncodingOfXmlDeclaration(" <?xml version=\"1.0\" encoding=\"EUC-JP\"?>"),
              std::nullopt);
}

}  // namespace
