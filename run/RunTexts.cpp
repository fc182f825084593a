#include "run/RunTexts.h"

#include <cstdio>

namespace {

// The hundredths of a per cent that the progress text for `done` of `total`
// shows, found without formatting it: false only when the exact ratio lies
// on a rounding tie (x.xx5), which the formatting of the double decides.
// Off a tie the double is far closer to the ratio than to any rounding
// boundary, so the text shows the ratio rounded to the nearest hundredth.
bool ShownHundredths(std::size_t done, std::size_t total, std::uint64_t& hundredths) {
    const std::uint64_t doubled = static_cast<std::uint64_t>(done) * 20000;  // twice the hundredths
    const std::uint64_t halves = doubled / total;
    if (doubled % total == 0 && halves % 2 == 1) return false;
    hundredths = (halves + 1) / 2;
    return true;
}

}  // namespace

std::string ProgressText(std::size_t done, std::size_t total) {
    const long double ratio = static_cast<long double>(done) / static_cast<long double>(total);
    const double percent = static_cast<double>(ratio * 100);
    char text[128] = {};
    std::snprintf(text, sizeof text, "HTML目次ファイル生成中...\n(%3.2f%%)", percent);
    return text;
}

std::optional<std::string> ProgressTextOnce::Next(std::size_t done, std::size_t total) {
    std::string text = ProgressText(done, total);
    if (text == last) return std::nullopt;
    last = text;
    return text;
}

const char* EndingText(RunOutcome outcome) {
    return outcome == RunOutcome::PageWritten ? RunText::kDone : RunText::kFailed;
}

bool ProgressPacer::Changes(std::size_t done, std::size_t total) {
    std::uint64_t hundredths = 0;
    const bool known = ShownHundredths(done, total, hundredths);
    if (known && lastKnown && hundredths == lastHundredths) return false;
    lastKnown = known;
    lastHundredths = hundredths;
    return true;
}
