#include "contents/ContentsPageWriter.h"

#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string_view>

#include "contents/HtmlText.h"
#include "contents/PageTitle.h"
#include "platform/LongPath.h"
#include "platform/ShiftJisConverter.h"

namespace {

// The name CreateTemporary gives a page while it is being written:
// "." + zel_index.html + "." + six letters or digits.
bool IsTemporaryPageName(std::string_view name) {
    const std::string prefix = std::string(".") + kContentsPageName + ".";
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) return false;
    for (char c : name.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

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

std::string JoinPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

std::string SystemReason(int error) { return std::strerror(error); }

// The extension test of the page: the text from the name's last "." on
// must be ".html", ".htm" or ".shtml", byte for byte (so case-sensitive).
bool IsHtmlName(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string_view extension = std::string_view(name).substr(dot);
    return extension == ".html" || extension == ".htm" || extension == ".shtml";
}

// The folders on the branch that leads to the current entry. Slot L holds the
// name of the folder at level L; an empty slot ends every walk over them.
// Grows with the tree, so there is no depth limit.
class LevelNames {
  public:
    explicit LevelNames(const std::string& folder) : folderPath(folder), slots(1) {}

    /// Level bookkeeping for an entry at `level`: when it does not go deeper
    /// than the previous entry, the slots from `level` on are cleared.
    void Enter(std::size_t level) {
        if (level <= previousLevel && slots.size() > level) {
            slots.resize(level);
            cacheValid = false;
        }
        previousLevel = level;
    }

    void SetFolder(std::size_t level, const std::string& name) {
        if (slots.size() <= level) slots.resize(level + 1);
        slots[level] = name;
        cacheValid = false;
    }

    /// The href of the branch: each folder name encoded and followed by "/".
    const std::string& HrefPrefix() {
        Refresh();
        return hrefPrefix;
    }

    /// The file-system path of the branch's innermost folder.
    const std::string& FolderPath() {
        Refresh();
        return branchPath;
    }

  private:
    void Refresh() {
        if (cacheValid) return;
        hrefPrefix.clear();
        branchPath = folderPath;
        for (std::size_t slot = 1; slot < slots.size() && !slots[slot].empty(); ++slot) {
            hrefPrefix += HrefPiece(slots[slot]);
            hrefPrefix += '/';
            branchPath = JoinPath(branchPath, slots[slot]);
        }
        cacheValid = true;
    }

    const std::string& folderPath;
    std::vector<std::string> slots;  // slot 0 stands for the chosen folder
    std::size_t previousLevel = 1;
    bool cacheValid = false;
    std::string hrefPrefix;
    std::string branchPath;
};

// The new page while it is being written: a hidden temporary file in the
// chosen folder that replaces zel_index.html only once it is complete, so a
// failed or stopped run leaves an earlier page exactly as it was.
class ReplacementFile {
  public:
    ReplacementFile(const std::string& chosenFolder, const std::string& page)
        : folderPath(chosenFolder), pagePath(page) {}
    ~ReplacementFile() { Abandon(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool Open(std::string& error) {
        folder = OpenLongPath(folderPath, O_RDONLY | O_DIRECTORY);
        if (folder < 0) {
            error = "cannot open folder " + folderPath + ": " + SystemReason(errno);
            return false;
        }
        if (!ExistingPageReplaceable(error)) return false;
        return CreateTemporary(error);
    }

    bool Append(std::string_view data) {
        if (failedErrno != 0) return false;
        if (buffer.size() + data.size() > kBufferSize) {
            if (!Flush()) return false;
            if (data.size() >= kBufferSize) return WriteAll(data);
        }
        buffer.append(data.data(), data.size());
        return true;
    }

    /// Puts the complete page in place of zel_index.html.
    bool Commit(std::string& error) {
        if (!Flush()) {
            error = "cannot write " + pagePath + ": " + SystemReason(failedErrno);
            return false;
        }
        const int fd = file;
        file = -1;
        if (close(fd) != 0) {
            error = "cannot write " + pagePath + ": " + SystemReason(errno);
            return false;
        }
        if (renameat(folder, temporaryName.c_str(), folder, kContentsPageName) != 0) {
            error = "cannot replace " + pagePath + ": " + SystemReason(errno);
            return false;
        }
        temporaryName.clear();
        return true;
    }

    std::string WriteError() const {
        return "cannot write " + pagePath + ": " + SystemReason(failedErrno);
    }

    /// Removes the temporary file; nothing else is touched.
    void Abandon() {
        if (file >= 0) close(file);
        file = -1;
        if (!temporaryName.empty()) unlinkat(folder, temporaryName.c_str(), 0);
        temporaryName.clear();
        if (folder >= 0) close(folder);
        folder = -1;
    }

  private:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    // An existing page must be a file that this user may overwrite; otherwise
    // the run fails before any work, as overwriting it in place would.
    bool ExistingPageReplaceable(std::string& error) {
        struct stat info;
        if (fstatat(folder, kContentsPageName, &info, 0) != 0) return true;
        if (S_ISDIR(info.st_mode)) {
            error = "cannot replace " + pagePath + ": " + SystemReason(EISDIR);
            return false;
        }
        if (faccessat(folder, kContentsPageName, W_OK, AT_EACCESS) != 0 &&
            (errno == EACCES || errno == EPERM || errno == EROFS)) {
            error = "cannot replace " + pagePath + ": " + SystemReason(errno);
            return false;
        }
        return true;
    }

    bool CreateTemporary(std::string& error) {
        static const char kLetters[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::mt19937_64 random(
            static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 20) ^
            (static_cast<uint64_t>(getpid()) << 40) ^ reinterpret_cast<uintptr_t>(this));
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = std::string(".") + kContentsPageName + ".";
            for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
            // 0666 lets the umask decide the mode, as for any new file.
            const int fd = openat(folder, name.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd >= 0) {
                file = fd;
                temporaryName = std::move(name);
                return true;
            }
            if (errno != EEXIST) break;
        }
        error = "cannot create a file in " + folderPath + ": " + SystemReason(errno);
        return false;
    }

    bool Flush() {
        if (failedErrno != 0) return false;
        const bool written = WriteAll(buffer);
        buffer.clear();
        return written;
    }

    bool WriteAll(std::string_view data) {
        while (!data.empty()) {
            const ssize_t n = write(file, data.data(), data.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                failedErrno = errno;
                return false;
            }
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    const std::string& folderPath;
    const std::string& pagePath;
    int folder = -1;
    int file = -1;
    std::string temporaryName;
    std::string buffer;
    int failedErrno = 0;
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
    /// bytes. False when the page could not take it.
    bool MoveTo(ReplacementFile& page, std::size_t atLeast = 0) {
        if (text.size() < atLeast) return true;
        const bool written = page.Append(text);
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

unsigned char WriteContentsPage(const ContentsPageJob& job, ContentsPageOutcome& outcome) {
    static const std::vector<clCompositionFolder> kNoEntries;
    static const std::atomic<bool> kNeverStop{false};
    const std::vector<clCompositionFolder>& entries = job.entries ? *job.entries : kNoEntries;
    const std::atomic<bool>& stop = job.stop ? *job.stop : kNeverStop;

    ShiftJisConverter converter;
    outcome.stopped = false;
    outcome.error.clear();
    outcome.separator = SeparatorText(job.settings.separatorText, converter);
    outcome.outputPath = JoinPath(job.folderPath, kContentsPageName);

    ReplacementFile page(job.folderPath, outcome.outputPath);
    if (!page.Open(outcome.error)) return 0;

    PageTitleReader titles;
    LevelNames levelNames(job.folderPath);
    PageBody body(job.settings.layout, outcome.separator);
    std::string title;
    std::string titleError;

    // The fixed lines before the body go out first; the body follows in
    // pieces, then the closing lines. The stop request is tested before
    // each fixed line.
    auto writeFixedLines = [&](int first, int last) {
        for (int line = first; line <= last; ++line) {
            if (StopRequested(stop)) {
                outcome.stopped = true;
                outcome.error = "stopped";
                return false;
            }
            if (!page.Append(kFixedLines[line - 1])) {
                outcome.error = page.WriteError();
                return false;
            }
        }
        return true;
    };
    if (!writeFixedLines(1, kLastLineBeforeBody)) return 0;

    for (const clCompositionFolder& entry : entries) {
        if (StopRequested(stop)) {
            outcome.stopped = true;
            outcome.error = "stopped";
            return 0;
        }
        if (job.stepProgress) job.stepProgress();
        if (!body.MoveTo(page, kBodyPiece)) {
            outcome.error = page.WriteError();
            return 0;
        }

        // Level 0 never comes from a scan; it is taken as level 1 so that the
        // chosen folder keeps its slot.
        const std::size_t level = entry.GetLevel() == 0 ? 1 : entry.GetLevel();
        const std::string& name = entry.Name();
        levelNames.Enter(level);

        if (entry.GetKind() == KIND_FOLDER) {
            levelNames.SetFolder(level, name);
            if (body.Indented()) {
                body.BeginLine(level);
                body.Add("<a href=\"");
                body.Add(levelNames.HrefPrefix());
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
        if (level == 1 && (name == kContentsPageName || IsTemporaryPageName(name))) continue;

        const bool isHtml = IsHtmlName(name);
        if (!isHtml && job.settings.htmlOnly) continue;

        std::string_view linkOpen = kOtherFileOpen;
        bool titleFound = false;
        if (isHtml) {
            titleError.clear();
            const std::string path = JoinPath(levelNames.FolderPath(), name);
            switch (titles.ExtractPageTitle(path, stop, title, &titleError)) {
                case TITLE_FOUND:
                    titleFound = true;
                    break;
                case TITLE_MISSING:
                    linkOpen = kUnknownTitleOpen;
                    break;
                case TITLE_OPEN_FAILED:
                    outcome.error = titleError.empty() ? "cannot read " + path : titleError;
                    return 0;
                case TITLE_STOPPED:
                    outcome.stopped = true;
                    outcome.error = "stopped";
                    return 0;
            }
        }

        body.BeginLine(level);
        body.Add("<a href=\"");
        body.Add(levelNames.HrefPrefix());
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

    if (!body.MoveTo(page)) {
        outcome.error = page.WriteError();
        return 0;
    }
    if (!writeFixedLines(kLastLineBeforeBody + 1, 9)) return 0;
    if (!page.Commit(outcome.error)) return 0;
    return 1;
}
