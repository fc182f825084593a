// Fuzzes the title extraction with arbitrary page bytes: whatever a page
// holds, reading it ends with a title or none (never a failure of its own),
// the title fits the 255 bytes of the page's buffer, is whole Shift_JIS, and
// a reader reused from page to page finds what a fresh one finds, however
// the page's bytes come in.
#include <atomic>
#include <cstdint>
#include <string>

#include "contents/PageTitleReader.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/MemoryPage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PageTitleReader reused;
    const std::atomic<bool> noStop{false};
    const std::string raw(reinterpret_cast<const char*>(data), size);

    // The page is read from memory, as it would be from a file.
    std::string title;
    MemoryPage page(raw);
    const TitleOutcome outcome = reused.Read(page, noStop, title).outcome;
    FUZZ_CHECK(outcome == TitleOutcome::Found || outcome == TitleOutcome::Missing,
               "a readable page fails");
    FUZZ_CHECK(title.size() <= 255, "title longer than 255 bytes");
    FUZZ_CHECK(title.find('\0') == std::string::npos, "title holds a zero byte");
    FUZZ_CHECK(fuzz::IsWholeShiftJis(title), "title is not whole Shift_JIS");

    // A fresh reader, fed in small pieces, finds the same.
    PageTitleReader fresh;
    std::string freshTitle;
    MemoryPage again(raw);
    again.SetLargestRead(1 + size % 7);
    FUZZ_CHECK(fresh.Read(again, noStop, freshTitle).outcome == outcome,
               "outcome depends on the page read before");
    FUZZ_CHECK(freshTitle == title, "title depends on the page read before");

    // A stop request seen before the first line always wins.
    const std::atomic<bool> stop{true};
    std::string stoppedTitle;
    MemoryPage stopped(raw);
    FUZZ_CHECK(fresh.Read(stopped, stop, stoppedTitle).outcome == TitleOutcome::Stopped,
               "stop request ignored");
    return 0;
}
