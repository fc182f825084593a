#include "contents/ContentsPageWriter.h"

#include <string_view>

#include "contents/FolderLevels.h"
#include "contents/HtmlText.h"
#include "contents/PageBody.h"
#include "contents/PageEntries.h"
#include "contents/PageFrame.h"
#include "contents/TitleReadAhead.h"
#include "platform/Paths.h"
#include "platform/ReplacementFile.h"
#include "platform/ShiftJisConverter.h"

namespace {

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

    const ContentsSettings& settings = job.settings;
    const PageCharset charset = settings.charset;
    const PageFrame& frame = FrameOf(settings.form, charset);
    ShiftJisConverter converter;
    const std::string separator = SeparatorText(settings.separatorText, converter, charset);

    ReplacementFile page(job.folderPath, kContentsPageName, job.folder.get());
    const Status opened = page.Open();
    if (!opened.Is(Success::Done)) return failed(opened.error);

    BranchHref branchHref;
    PageBody body(settings.layout, settings.form, separator);
    std::string title;

    // The fixed lines before the body go out first; the body follows in
    // pieces, then the closing lines. The stop request is tested before
    // each fixed line.
    auto writeFixedLines = [&](const std::vector<std::string_view>& lines) -> Result<PageOutcome> {
        for (std::string_view line : lines) {
            if (StopRequested(stop)) return stopped;
            Status written = page.Append(line);
            if (!written.Is(Success::Done)) return failed(std::move(written.error));
        }
        return {PageOutcome::Written, {}};
    };
    const Result<PageOutcome> opening = writeFixedLines(frame.head);
    if (!opening.Is(PageOutcome::Written)) return opening;

    // The titles are read ahead on other threads, in the order they are
    // needed; the lines still go out one by one in scan order.
    TitleReading reading = job.titleReading;
    reading.charset = charset;
    reading.folder = job.folder;
    TitleReadAhead titles(job.folderPath, entries, stop, std::move(reading));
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
            // A folder that could not be listed has its line in every
            // layout, where its names would have been.
            if (body.Indented() || entry.unreadable) {
                body.BeginLine(level);
                body.Add("<a href=\"");
                body.Add(branchHref.Prefix());
                body.Add("\">");
                body.Add(entry.unreadable ? frame.unreadableFolderOpen : frame.folderOpen);
                body.Add(NameLinkText(name, converter, charset));
                body.Add(")</a>");
                body.EndLine();
            }
            continue;
        }

        // The page being replaced is not part of the contents, nor is a
        // temporary page that a killed run left behind.
        if (IsLeftOut(entry)) continue;

        const bool isHtml = IsHtmlName(name);
        // A name that could not be looked up may be a folder: it is listed
        // whatever the settings.
        if (!isHtml && settings.htmlOnly && !entry.unreadable) continue;

        std::string_view linkOpen = frame.otherFileOpen;
        bool titleFound = false;
        if (entry.unreadable) {
            linkOpen = frame.unreadableFileOpen;
        } else if (isHtml && entry.linkNotFollowed) {
            linkOpen = frame.unknownTitleOpen;
        } else if (isHtml) {
            const Result<TitleOutcome> read = titles.Take(index, title);
            switch (read.outcome) {
                case TitleOutcome::Found:
                    titleFound = true;
                    break;
                case TitleOutcome::Missing:
                    linkOpen = frame.unknownTitleOpen;
                    break;
                case TitleOutcome::Failed:
                    if (!job.unreadPages) return failed(read.error);
                    job.unreadPages->push_back(read.error);
                    linkOpen = frame.unreadableFileOpen;
                    break;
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
            body.Add(NameLinkText(name, converter, charset));
            body.Add(")");
        }
        body.Add("</a>");
        body.EndLine();
    }

    body.Finish();
    Status moved = body.MoveTo(page);
    if (!moved.Is(Success::Done)) return failed(std::move(moved.error));
    const Result<PageOutcome> closing = writeFixedLines(frame.tail);
    if (!closing.Is(PageOutcome::Written)) return closing;
    const Status committed = page.Commit();
    if (!committed.Is(Success::Done)) return failed(committed.error);
    return {PageOutcome::Written, {}};
}
