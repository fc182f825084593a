#include "contents/ContentsPageWriter.h"

#include <string_view>

#include "contents/FolderLevels.h"
#include "contents/HtmlText.h"
#include "contents/PageEntries.h"
#include "contents/TitleReadAhead.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/ShiftJisConverter.h"

namespace {

// Fixed texts of the page, in Shift_JIS.
constexpr std::string_view kUnknownTitleOpen = "\x83\x5E\x83\x43\x83\x67\x83\x8B\x95\x73\x96\xBE(";
constexpr std::string_view kOtherFileOpen =
    "HTML\x88\xC8\x8A\x4F\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B(";
constexpr std::string_view kFolderOpen = "\x81\xA1\x83\x74\x83\x48\x83\x8B\x83\x5F(";

constexpr std::string_view kFixedLines[9] = {
    "<HTML>\r\n",
    "<HEAD>\r\n",
    "<META http-equiv=\"Content-Type\" content=\"text/html; charset=SHIFT_JIS\">\r\n",
    "<META http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n",
    "<TITLE>Zelkat</TITLE>\r\n",
    "</HEAD>\r\n",
    "<BODY>\r\n",
    "</BODY>\r\n",
    "</HTML>\r\n",
};
constexpr int kLastLineBeforeBody = 7;

// The href of the folders on the branch that leads to the current entry:
// each folder name encoded and followed by "/". Made again only when the
// branch has changed.
class BranchHref {
  public:
    void Pass(const ScanEntry& entry) {
        if (levels.Pass(entry)) valid = false;
    }

    const std::string& Prefix() {
        if (!valid) {
            prefix.clear();
            const std::size_t depth = levels.Depth();
            for (std::size_t level = 1; level <= depth; ++level) {
                prefix += HrefPiece(levels.Name(level));
                prefix += '/';
            }
            valid = true;
        }
        return prefix;
    }

  private:
    FolderLevels levels;
    bool valid = false;
    std::string prefix;
};

// The body as it is made: lines ended by CR LF in the vertical layouts, links
// joined by the separator in the horizontal one. Collected in pieces that
// are moved into the page file as they fill, so a large tree does not hold
// its whole body in memory.
class PageBody {
  public:
    PageBody(int layout, const std::string& separatorText)
        : vertical(layout == LAYOUT_VERTICAL_FLAT || layout == LAYOUT_VERTICAL_INDENTED),
          indented(layout == LAYOUT_VERTICAL_INDENTED),
          separator(separatorText) {}

    bool Indented() const { return indented; }

    /// Starts a line for an entry at `level`: "<div" and its indent in the
    /// vertical layouts, the separator before every link but the first in
    /// the horizontal one.
    void BeginLine(std::size_t level) {
        if (vertical) {
            text += "<div";
            if (indented) {
                text += " style = \"text-indent:";
                text += std::to_string(2 * static_cast<long long>(level) - 2);
                text += "em\"";
            }
            text += '>';
        } else if (linked) {
            text += separator;
        }
        linked = true;
    }

    void Add(std::string_view piece) { text.append(piece.data(), piece.size()); }

    void EndLine() {
        if (vertical) text += "</div>\r\n";
    }

    /// Moves the collected text into `page` once it has grown to `atLeast`
    /// bytes.
    Status MoveTo(ReplacementFile& page, std::size_t atLeast = 0) {
        if (text.size() < atLeast) return Succeeded();
        Status written = page.Append(text);
        text.clear();
        return written;
    }

  private:
    bool vertical;
    bool indented;
    const std::string& separator;
    std::string text;
    bool linked = false;  // a link has been written (horizontal layout)
};

// Size of the pieces of the body handed to the page file.
constexpr std::size_t kBodyPiece = 64 * 1024;

bool StopRequested(const std::atomic<bool>& stop) { return stop.load(std::memory_order_relaxed); }

}  // namespace

std::string ContentsPagePath(const std::string& folder) {
    return JoinPath(folder, kContentsPageName);
}

Result<PageOutcome> WriteContentsPage(const ContentsPageJob& job) {
    static const std::vector<ScanEntry> kNoEntries;
    static const std::atomic<bool> kNeverStop{false};
    const std::vector<ScanEntry>& entries = job.entries ? *job.entries : kNoEntries;
    const std::atomic<bool>& stop = job.stop ? *job.stop : kNeverStop;
    const Result<PageOutcome> stopped{PageOutcome::Stopped, {}};
    auto failed = [](Error error) {
        return Result<PageOutcome>{PageOutcome::Failed, std::move(error)};
    };

    ShiftJisConverter converter;
    const std::string separator = SeparatorText(job.settings.separatorText, converter);

    ReplacementFile page(job.folderPath, kContentsPageName);
    const Status opened = page.Open();
    if (!opened.Is(Success::Done)) return failed(opened.error);

    BranchHref branchHref;
    PageBody body(job.settings.layout, separator);
    std::string title;

    // The fixed lines before the body go out first; the body follows in
    // pieces, then the closing lines. The stop request is tested before
    // each fixed line.
    auto writeFixedLines = [&](int first, int last) -> Result<PageOutcome> {
        for (int line = first; line <= last; ++line) {
            if (StopRequested(stop)) return stopped;
            Status written = page.Append(kFixedLines[line - 1]);
            if (!written.Is(Success::Done)) return failed(std::move(written.error));
        }
        return {PageOutcome::Written, {}};
    };
    const Result<PageOutcome> opening = writeFixedLines(1, kLastLineBeforeBody);
    if (!opening.Is(PageOutcome::Written)) return opening;

    // The titles are read ahead on other threads, in the order they are
    // needed; the lines still go out one by one in scan order.
    TitleReadAhead titles(job.folderPath, entries, stop, job.titleReading);
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const ScanEntry& entry = entries[index];
        if (StopRequested(stop)) return stopped;
        if (job.stepProgress) job.stepProgress();
        Status moved = body.MoveTo(page, kBodyPiece);
        if (!moved.Is(Success::Done)) return failed(std::move(moved.error));

        const std::size_t level = FolderLevels::LevelOf(entry);
        const std::string_view name = entry.name;
        branchHref.Pass(entry);

        if (entry.isFolder) {
            if (body.Indented()) {
                body.BeginLine(level);
                body.Add("<a href=\"");
                body.Add(branchHref.Prefix());
                body.Add("\">");
                body.Add(kFolderOpen);
                body.Add(NameLinkText(name, converter));
                body.Add(")</a>");
                body.EndLine();
            }
            continue;
        }

        // The page being replaced is not part of the contents, nor is a
        // temporary page that a killed run left behind.
        if (IsLeftOut(entry)) continue;

        const bool isHtml = IsHtmlName(name);
        if (!isHtml && job.settings.htmlOnly) continue;

        std::string_view linkOpen = kOtherFileOpen;
        bool titleFound = false;
        if (isHtml) {
            const Result<TitleOutcome> read = titles.Take(index, title);
            switch (read.outcome) {
                case TitleOutcome::Found:
                    titleFound = true;
                    break;
                case TitleOutcome::Missing:
                    linkOpen = kUnknownTitleOpen;
                    break;
                case TitleOutcome::Failed:
                    return failed(read.error);
                case TitleOutcome::Stopped:
                    return stopped;
            }
        }

        body.BeginLine(level);
        body.Add("<a href=\"");
        body.Add(branchHref.Prefix());
        body.Add(HrefPiece(name));
        body.Add("\">");
        if (titleFound) {
            body.Add(TitleLinkText(title));
        } else {
            body.Add(linkOpen);
            body.Add(NameLinkText(name, converter));
            body.Add(")");
        }
        body.Add("</a>");
        body.EndLine();
    }

    Status moved = body.MoveTo(page);
    if (!moved.Is(Success::Done)) return failed(std::move(moved.error));
    const Result<PageOutcome> closing = writeFixedLines(kLastLineBeforeBody + 1, 9);
    if (!closing.Is(PageOutcome::Written)) return closing;
    const Status committed = page.Commit();
    if (!committed.Is(Success::Done)) return failed(committed.error);
    return {PageOutcome::Written, {}};
}
