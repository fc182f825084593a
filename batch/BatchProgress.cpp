#include "batch/BatchProgress.h"

#include <string>

namespace {

constexpr int kBarWidth = 30;
constexpr std::size_t kScanCountStep = 1000;

}  // namespace

void BatchProgress::Scanned(std::size_t entries) {
    if (!shown || entries % kScanCountStep != 0) return;
    std::fprintf(stream, "\rReading folders: %zu entries", entries);
    std::fflush(stream);
    lineDrawn = true;
}

void BatchProgress::Progressed(std::size_t done, std::size_t total) {
    if (done == 0) {
        Clear();  // the scan's count goes; the bar starts with the first entry
        return;
    }
    if (!shown || total == 0) return;
    const int percent = static_cast<int>(static_cast<double>(done) / total * 100.0);
    if (percent == lastPercent) return;
    lastPercent = percent;
    const int filled = percent * kBarWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    // "\033[K" clears what is left of a longer earlier text on the line.
    std::fprintf(stream, "\rWriting the page [%s] %3d%%\033[K", bar.c_str(), percent);
    std::fflush(stream);
    lineDrawn = true;
}

void BatchProgress::Clear() {
    if (!lineDrawn) return;
    std::fputs("\r\033[K", stream);
    std::fflush(stream);
    lineDrawn = false;
}

void BatchProgress::Ended(const Result<RunOutcome>&) { Clear(); }

void BatchProgress::Omitted(const Error& omission) {
    Clear();
    ++told;
    std::fprintf(stream, "zelkat: %s\n", omission.text.c_str());
}
