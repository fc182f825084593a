#include "contents/PageTitleReader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "contents/TagStripping.h"
#include "platform/PageFile.h"
#include "platform/ShiftJisConverter.h"
#include "text/AsciiBytes.h"
#include "text/Iso2022JpEscape.h"
#include "text/Iso2022JpToEucJp.h"
#include "text/SpaceTrimming.h"
#include "text/TextLineReader.h"

namespace {

constexpr size_t npos = std::string::npos;
// A title takes at most this many bytes of Shift_JIS (characters of UTF-8).
constexpr std::size_t kTitleLimit = 255;
// Buffers grown beyond this by one huge title line are given back after it.
constexpr size_t kLargeBuffer = 256u << 10;

/// The character set a page declares, as the first pass finds it.
enum class CharsetLabel { None, Sjis, Euc, Utf8, Jis };

// Does `text`, upper-cased, hold `marker` (in capitals) at `at`?
bool MarkerAt(std::string_view text, size_t at, std::string_view marker) {
    if (text.size() - at < marker.size()) return false;
    for (size_t i = 0; i < marker.size(); ++i) {
        if (AsciiUpper(text[at + i]) != static_cast<unsigned char>(marker[i])) return false;
    }
    return true;
}

// Position of `marker` (in capitals) in `text`, upper-cased, at or after
// `from`; npos when it is not there.
size_t FindMarker(std::string_view text, size_t from, std::string_view marker) {
    const char capital = marker[0];
    const char small = capital >= 'A' && capital <= 'Z' ? static_cast<char>(capital + 32) : capital;
    size_t nextCapital = text.find(capital, from);
    size_t nextSmall = small == capital ? npos : text.find(small, from);
    for (;;) {
        const size_t at = std::min(nextCapital, nextSmall);
        if (at == npos) return npos;
        if (MarkerAt(text, at, marker)) return at;
        if (at == nextCapital) nextCapital = text.find(capital, at + 1);
        if (at == nextSmall) nextSmall = text.find(small, at + 1);
    }
}

// The part of a line that marker searches see: a NUL byte ends it.
std::string_view SearchedPart(std::string_view line) {
    const void* nul = std::memchr(line.data(), '\0', line.size());
    return nul ? line.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - line.data()))
               : line;
}

// First pass, one line: false when the line has no "CHARSET"; otherwise the
// first of the known names after it decides, and none at all means SJIS.
bool CharsetOfLine(std::string_view line, CharsetLabel& label) {
    const std::string_view searched = SearchedPart(line);
    const size_t at = FindMarker(searched, 0, "CHARSET");
    if (at == npos) return false;
    struct Name {
        std::string_view text;
        CharsetLabel label;
    };
    static const Name kNames[] = {{"SHIFT_JIS", CharsetLabel::Sjis},
                                  {"EUC-JP", CharsetLabel::Euc},
                                  {"UTF-8", CharsetLabel::Utf8},
                                  {"ISO-2022-JP", CharsetLabel::Jis}};
    label = CharsetLabel::Sjis;
    for (const Name& name : kNames) {
        if (FindMarker(searched, at, name.text) != npos) {
            label = name.label;
            break;
        }
    }
    return true;
}

// Second pass, one line: the text after the first title or heading marker
// (<TITLE before <H1, <H2, <H3, wherever they stand), up to its closing
// marker or the end of the line. false when the line yields none.
bool TextOfLine(std::string_view line, std::string& text) {
    static constexpr std::string_view kOpening[] = {"<TITLE", "<H1", "<H2", "<H3"};
    static constexpr std::string_view kClosing[] = {"</TITLE>", "</H1>", "</H2>", "</H3>"};
    constexpr size_t kMarkers = 4;
    const std::string_view searched = SearchedPart(line);
    size_t first[kMarkers] = {npos, npos, npos, npos};
    for (size_t at = searched.find('<'); at != npos && first[0] == npos;
         at = searched.find('<', at + 1)) {
        // Only a "<" that a T or an H follows can open one: most tags of a
        // page are passed over after one look at their first letter.
        if (at + 1 >= searched.size()) break;
        const unsigned char letter = AsciiUpper(searched[at + 1]);
        if (letter == 'T') {
            if (MarkerAt(searched, at, kOpening[0])) first[0] = at;
        } else if (letter == 'H') {
            for (size_t k = 1; k < kMarkers; ++k) {
                if (first[k] == npos && MarkerAt(searched, at, kOpening[k])) first[k] = at;
            }
        }
    }
    const size_t tag = static_cast<size_t>(
        std::find_if(first, first + kMarkers, [](size_t at) { return at != npos; }) - first);
    if (tag == kMarkers) return false;
    const size_t gt = searched.find('>', first[tag] + kOpening[tag].size());
    if (gt == npos) return false;
    const size_t end = FindMarker(searched, gt + 1, kClosing[tag]);
    // Text is cut from the line as read, which may go on behind a NUL byte.
    text.assign(end != npos ? line.substr(gt + 1, end - gt - 1) : line.substr(gt + 1));
    return true;
}

// Can the EUC-JP translation of an ISO-2022-JP line hold a title or heading
// marker? The translation keeps the line's ASCII bytes in order and removes
// only the escape sequences it knows and the shifts SO and SI; every other
// byte, an ESC that starts no known sequence among them, becomes a non-ASCII
// one. So a marker in it is a "<" of the line followed by the marker's
// letters, with nothing but known escape sequences, SO and SI between them.
// Saves translating the many lines that cannot hold one, among them those
// where a kanji's two bytes read "<T" or "<H" (者 is 0x3C 0x54).
bool MarkerAcrossShifts(std::string_view line, size_t at, std::string_view marker) {
    size_t i = at;
    for (size_t k = 0; k < marker.size(); ++k) {
        while (k > 0 && i < line.size()) {
            if (line[i] == '\x0e' || line[i] == '\x0f') {
                ++i;
            } else if (line[i] == '\x1b') {
                const size_t length = ReadIso2022JpEscape(line.substr(i)).length;
                if (length == 0) return false;  // the ESC stays, as an invalid byte
                i += length;
            } else {
                break;
            }
        }
        if (i >= line.size() || AsciiUpper(line[i]) != static_cast<unsigned char>(marker[k]))
            return false;
        ++i;
    }
    return true;
}

bool MayHoldMarkerAsEucJp(std::string_view line) {
    for (size_t at = line.find('<'); at != npos; at = line.find('<', at + 1)) {
        if (MarkerAcrossShifts(line, at, "<TITLE") || MarkerAcrossShifts(line, at, "<H1") ||
            MarkerAcrossShifts(line, at, "<H2") || MarkerAcrossShifts(line, at, "<H3"))
            return true;
    }
    return false;
}

SourceEncoding TitleEncoding(CharsetLabel label) {
    switch (label) {
        case CharsetLabel::Euc:
            return SourceEncoding::EucJp;
        case CharsetLabel::Jis:
            return SourceEncoding::EucJp;  // the lines of such a page were turned into EUC-JP
        case CharsetLabel::Utf8:
            return SourceEncoding::Utf8;
        case CharsetLabel::Sjis:
        case CharsetLabel::None:
            break;
    }
    return SourceEncoding::ShiftJis;
}

}  // namespace

struct PageTitleReader::Impl {
    explicit Impl(PageCharset titleCharset) : charset(titleCharset) {}

    const PageCharset charset;
    ShiftJisConverter converter;
    PageFile page;
    TextLineReader lines;
    std::string eucJpLine;  // a line of an ISO-2022-JP page, turned into EUC-JP
    std::string text;       // the title as cut from its line

    Result<TitleOutcome> ReadTitle(const Result<PageFile::Opening>& opening,
                                   const StopRequest& stop, std::string& title);
    Result<TitleOutcome> ReadSource(ByteSource& source, const StopRequest& stop,
                                    std::string& title);
    Result<TitleOutcome> ReadOpenPage(const StopRequest& stop, std::string& title);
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
    lines.Start(source);
    Result<TitleOutcome> result = ReadOpenPage(stop, title);
    lines.Finish();
    if (eucJpLine.capacity() > kLargeBuffer) std::string().swap(eucJpLine);
    if (text.capacity() > kLargeBuffer) std::string().swap(text);
    return result;
}

// Both passes over the open page. The first pass keeps what it read, and the
// second walks those bytes again before it reads on, so the page is read
// once; the outcome is that of two separate passes.
Result<TitleOutcome> PageTitleReader::Impl::ReadOpenPage(const StopRequest& stop,
                                                         std::string& title) {
    CharsetLabel label = CharsetLabel::None;
    std::string_view line;
    for (;;) {
        if (stop.Requested()) return {TitleOutcome::Stopped, {}};
        Result<LineOutcome> result = lines.Next(stop, line);
        if (result.Is(LineOutcome::End)) break;
        if (result.Is(LineOutcome::Stopped)) return {TitleOutcome::Stopped, {}};
        if (result.Is(LineOutcome::Failed)) return {TitleOutcome::Failed, std::move(result.error)};
        if (CharsetOfLine(line, label)) break;
    }

    Status rewound = lines.Rewind();
    if (!rewound.Is(Success::Done)) return {TitleOutcome::Failed, std::move(rewound.error)};
    for (;;) {
        if (stop.Requested()) return {TitleOutcome::Stopped, {}};
        Result<LineOutcome> result = lines.Next(stop, line);
        if (result.Is(LineOutcome::End)) return {TitleOutcome::Missing, {}};
        if (result.Is(LineOutcome::Stopped)) return {TitleOutcome::Stopped, {}};
        if (result.Is(LineOutcome::Failed)) return {TitleOutcome::Failed, std::move(result.error)};
        if (label == CharsetLabel::Jis) {
            // A kanji's two bytes can be those of "<" and ">": searching the
            // line as EUC-JP keeps them from passing for markup.
            if (!MayHoldMarkerAsEucJp(line)) continue;
            Iso2022JpToEucJp(line, eucJpLine);
            line = eucJpLine;
        }
        if (!TextOfLine(line, text)) continue;
        text = TrimSpaces(StripTags(std::move(text)));
        if (!text.empty()) break;
    }

    title = converter.ToPageText(text, TitleEncoding(label), charset, kTitleLimit);
    // A NUL byte ends the title, as it ends the text of a C string.
    const size_t nul = title.find('\0');
    if (nul != npos) title.resize(nul);
    return {TitleOutcome::Found, {}};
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
