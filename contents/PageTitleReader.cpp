#include "contents/PageTitleReader.h"

#include <algorithm>
#include <string_view>

#include "contents/TitleScanner.h"
#include "contents/TitleText.h"
#include "platform/PageFile.h"
#include "text/EncodingSniffing.h"
#include "text/PieceReader.h"
#include "text/TextDecoder.h"

namespace {

// A title takes at most this many bytes of Shift_JIS (characters of UTF-8).
constexpr std::size_t kTitleLimit = 255;
// Buffers grown beyond this by one huge title are given back after it.
constexpr size_t kLargeBuffer = 256u << 10;
// How far the first pass looks for a declaration at most: well within
// what the piece reader keeps for the second.
constexpr std::size_t kHeadLimit = 1u << 20;

// Whether the bytes of an undeclared page, fed a piece at a time, are UTF-8
// throughout with at least one character beyond ASCII.
class Utf8Check {
  public:
    void Start() {
        needed = 0;
        valid = true;
        beyondAscii = false;
    }
    void Feed(std::string_view piece) {
        for (const char byte : piece) {
            if (!valid) return;
            const auto c = static_cast<unsigned char>(byte);
            if (needed == 0) {
                if (c < 0x80) continue;
                beyondAscii = true;
                lower = 0x80;
                upper = 0xBF;
                if (c >= 0xC2 && c <= 0xDF) {
                    needed = 1;
                } else if (c >= 0xE0 && c <= 0xEF) {
                    needed = 2;
                    if (c == 0xE0) lower = 0xA0;
                    if (c == 0xED) upper = 0x9F;
                } else if (c >= 0xF0 && c <= 0xF4) {
                    needed = 3;
                    if (c == 0xF0) lower = 0x90;
                    if (c == 0xF4) upper = 0x8F;
                } else {
                    valid = false;
                }
                continue;
            }
            if (c < lower || c > upper) {
                valid = false;
                continue;
            }
            lower = 0x80;
            upper = 0xBF;
            --needed;
        }
    }
    /// A character cut by where the reading stopped does not count against it.
    bool IsUtf8() const { return valid && beyondAscii; }

  private:
    int needed = 0;
    unsigned char lower = 0x80, upper = 0xBF;
    bool valid = true, beyondAscii = false;
};

}  // namespace

struct PageTitleReader::Impl {
    explicit Impl(PageCharset titleCharset) : charset(titleCharset) {}

    const PageCharset charset;
    PageFile page;
    PieceReader pieces;
    TitleScanner scanner;
    TextDecoder transcoder;  // ISO-2022-JP and UTF-16 into UTF-8 for the scanner
    TextDecoder decoder;     // the title's text
    Utf8Check utf8Check;
    std::string head;  // the first bytes, for the encoding
    std::u32string characters;
    std::string utf8Piece;

    Result<TitleOutcome> ReadTitle(const Result<PageFile::Opening>& opening,
                                   const StopRequest& stop, std::string& title);
    Result<TitleOutcome> ReadSource(ByteSource& source, const StopRequest& stop,
                                    std::string& title);
    Result<TitleOutcome> ReadOpenPage(const StopRequest& stop, std::string& title);
    void ScanAsUtf8(std::string_view piece, bool last);
};

// The title of the page that `opening` has just opened (or not).
Result<TitleOutcome> PageTitleReader::Impl::ReadTitle(const Result<PageFile::Opening>& opening,
                                                      const StopRequest& stop, std::string& title) {
    title.clear();
    switch (opening.outcome) {
        case PageFile::Opening::Opened:
            break;
        case PageFile::Opening::NotAFile:
            return {TitleOutcome::Missing, {}};
        case PageFile::Opening::Failed:
            return {TitleOutcome::Failed, opening.error};
    }
    Result<TitleOutcome> result = ReadSource(page, stop, title);
    page.Close();
    return result;
}

// The title of the page that `source` holds, read from its start.
Result<TitleOutcome> PageTitleReader::Impl::ReadSource(ByteSource& source, const StopRequest& stop,
                                                       std::string& title) {
    title.clear();
    pieces.Start(source);
    Result<TitleOutcome> result = ReadOpenPage(stop, title);
    pieces.Finish();
    if (utf8Piece.capacity() > kLargeBuffer) std::string().swap(utf8Piece);
    if (head.capacity() > kLargeBuffer) std::string().swap(head);
    if (characters.capacity() > kLargeBuffer) std::u32string().swap(characters);
    return result;
}

// Feeds the scanner a piece of an ISO-2022-JP or UTF-16 page as UTF-8, in
// which its markup is ASCII.
void PageTitleReader::Impl::ScanAsUtf8(std::string_view piece, bool last) {
    utf8Piece.clear();
    transcoder.DecodeToUtf8(piece, utf8Piece);
    if (last) transcoder.FinishToUtf8(utf8Piece);
    scanner.Feed(utf8Piece);
}

// The first pass reads the page's first bytes for its encoding (a
// byte-order mark, a declaration, or none); the second walks those bytes
// again (kept, not read again) and reads on only as far as the title.
// A page whose head runs beyond what the reader keeps is read from its start
// again: never more than twice.
Result<TitleOutcome> PageTitleReader::Impl::ReadOpenPage(const StopRequest& stop,
                                                         std::string& title) {
    // The first pass reads as far as a declaration may stand: the first
    // bytes, and on while only what a head holds has been met.
    head.clear();
    std::string_view piece;
    std::size_t markLength = 0;
    std::optional<TextEncoding> encoding;
    for (bool complete = false;;) {
        if (stop.Requested()) return {TitleOutcome::Stopped, {}};
        Result<PieceOutcome> result = pieces.Next(stop, piece);
        if (result.Is(PieceOutcome::Stopped)) return {TitleOutcome::Stopped, {}};
        if (result.Is(PieceOutcome::Failed)) return {TitleOutcome::Failed, std::move(result.error)};
        if (result.Is(PieceOutcome::End)) {
            complete = true;
        } else {
            head.append(piece.substr(0, kHeadLimit - std::min(head.size(), kHeadLimit)));
            complete = head.size() >= kHeadLimit;
        }
        if (head.size() >= 3 || complete) {
            encoding = EncodingOfByteOrderMark(head, markLength);
            if (encoding) break;
        }
        const PrescanOutcome prescan = PrescanForEncoding(head, complete);
        if (prescan.decided) {
            encoding = prescan.encoding;
            break;
        }
    }
    if (!encoding) encoding = EncodingOfXmlDeclaration(head);
    const bool declared = encoding.has_value();
    const TextEncoding pageEncoding = encoding.value_or(TextEncoding::ShiftJis);
    const bool transcoded =
        pageEncoding == TextEncoding::Iso2022Jp || pageEncoding == TextEncoding::Utf16Be ||
        pageEncoding == TextEncoding::Utf16Le || pageEncoding == TextEncoding::Replacement;

    Status rewound = pieces.Rewind();
    if (!rewound.Is(Success::Done)) return {TitleOutcome::Failed, std::move(rewound.error)};
    scanner.Start();
    transcoder.Start(pageEncoding);
    utf8Check.Start();
    std::size_t toSkip = markLength;
    for (bool decided = false; !decided;) {
        if (stop.Requested()) return {TitleOutcome::Stopped, {}};
        Result<PieceOutcome> result = pieces.Next(stop, piece);
        if (result.Is(PieceOutcome::Stopped)) return {TitleOutcome::Stopped, {}};
        if (result.Is(PieceOutcome::Failed)) return {TitleOutcome::Failed, std::move(result.error)};
        if (result.Is(PieceOutcome::End)) {
            if (transcoded) ScanAsUtf8({}, true);
            break;
        }
        const std::size_t skipped = std::min(toSkip, piece.size());
        piece.remove_prefix(skipped);
        toSkip -= skipped;
        if (transcoded) {
            // In small steps, so that no more of the page is decoded than
            // the title needs.
            constexpr std::size_t kStep = 256;
            for (std::size_t at = 0; at < piece.size() && !decided; at += kStep) {
                ScanAsUtf8(piece.substr(at, kStep), false);
                decided = scanner.Feed({});
            }
        } else {
            if (!declared) utf8Check.Feed(piece);
            decided = scanner.Feed(piece);
        }
    }
    scanner.Finish();

    // The text is in the page's encoding, or in UTF-8 where the scanner had it so.
    TextEncoding textEncoding = transcoded ? TextEncoding::Utf8 : pageEncoding;
    if (!declared && utf8Check.IsUtf8()) textEncoding = TextEncoding::Utf8;
    if (scanner.HasTitle()) {
        title = TitleLinkSource(scanner.Title(), textEncoding, true, charset, kTitleLimit, decoder,
                                characters);
    }
    if (title.empty() && scanner.HasHeading()) {
        title = TitleLinkSource(scanner.Heading(), textEncoding, false, charset, kTitleLimit,
                                decoder, characters);
    }
    return {title.empty() ? TitleOutcome::Missing : TitleOutcome::Found, {}};
}

PageTitleReader::PageTitleReader(PageCharset charset) : impl(std::make_unique<Impl>(charset)) {}

PageTitleReader::~PageTitleReader() = default;

Result<TitleOutcome> PageTitleReader::Read(const std::string& path, const StopRequest& stop,
                                           std::string& title) {
    return impl->ReadTitle(impl->page.Open(path), stop, title);
}

Result<TitleOutcome> PageTitleReader::Read(ByteSource& page, const StopRequest& stop,
                                           std::string& title) {
    return impl->ReadSource(page, stop, title);
}

Result<TitleOutcome> PageTitleReader::Read(const PageFolder& folder, std::string_view name,
                                           bool listedAsFile, const StopRequest& stop,
                                           std::string& title) {
    return impl->ReadTitle(impl->page.Open(folder, name, listedAsFile), stop, title);
}
