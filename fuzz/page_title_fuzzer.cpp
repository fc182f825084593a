// Fuzzes the title extraction with arbitrary page bytes: whatever a page
// holds, reading it ends with a title or none (never a failure of its own),
// the title fits the 255 bytes of the page's buffer, is whole Shift_JIS, and
// a reader reused from page to page finds what a fresh one finds.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "contents/PageTitleReader.h"
#include "contents/TagStripping.h"
#include "fuzz/FuzzCheck.h"

namespace {

// One scratch page for the whole session, rewritten for each input.
const std::string& ScratchPage() {
    static const std::string path = [] {
        // In memory where there is a tmpfs: a page is written for every input.
        const char* temp = std::getenv("TMPDIR");
        const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                   : temp && *temp               ? temp
                                                                 : "/tmp";
        std::string pattern = folder + "/zelkat-fuzz-XXXXXX.html";
        int fd = mkstemps(&pattern[0], 5);
        if (fd < 0) std::abort();
        close(fd);
        std::atexit([] { unlink(ScratchPage().c_str()); });
        return pattern;
    }();
    return path;
}

void WritePage(const uint8_t* data, size_t size) {
    int fd = open(ScratchPage().c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) std::abort();
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    close(fd);
}

// Tag stripping done the plain way, round by round: the first "<...>" and
// the first "</...>" after it go, until no "<" has a ">" after it. The
// product does the same rounds in one walk; both must agree.
std::string StripTagsRoundByRound(std::string title) {
    for (;;) {
        const size_t lt = title.find('<');
        if (lt == std::string::npos) return title;
        const size_t gt = title.find('>', lt + 1);
        if (gt == std::string::npos) return title;
        const size_t ct = title.find("</", gt + 1);
        const size_t cg = ct == std::string::npos ? ct : title.find('>', ct + 1);
        if (ct != std::string::npos && cg != std::string::npos) title.erase(ct, cg - ct + 1);
        title.erase(lt, gt - lt + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PageTitleReader reused;
    const std::atomic<bool> noStop{false};
    WritePage(data, size);

    std::string title;
    const TitleOutcome outcome = reused.Read(ScratchPage(), noStop, title).outcome;
    FUZZ_CHECK(outcome == TitleOutcome::Found || outcome == TitleOutcome::Missing,
               "a readable page fails");
    FUZZ_CHECK(title.size() <= 255, "title longer than 255 bytes");
    FUZZ_CHECK(title.find('\0') == std::string::npos, "title holds a zero byte");
    FUZZ_CHECK(fuzz::IsWholeShiftJis(title), "title is not whole Shift_JIS");

    PageTitleReader fresh;
    std::string freshTitle;
    FUZZ_CHECK(fresh.Read(ScratchPage(), noStop, freshTitle).outcome == outcome,
               "outcome depends on the page read before");
    FUZZ_CHECK(freshTitle == title, "title depends on the page read before");

    // A stop request seen before the first line always wins.
    const std::atomic<bool> stop{true};
    std::string stoppedTitle;
    FUZZ_CHECK(fresh.Read(ScratchPage(), stop, stoppedTitle).outcome == TitleOutcome::Stopped,
               "stop request ignored");

    // Tag stripping on the raw bytes, against the plain rounds.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(StripTags(raw) == StripTagsRoundByRound(raw), "StripTags differs from its rounds");
    return 0;
}
