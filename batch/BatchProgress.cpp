#include "batch/BatchProgress.h"

#include <algorithm>

#include "platform/Terminal.h"
#include "text/TerminalText.h"

namespace {

constexpr std::size_t kScanCountStep = 1000;
// The width taken when the terminal does not tell its own.
constexpr int kDefaultColumns = 80;
constexpr const char* kBarLabel = "Writing the page ";
// A bar narrower than this goes without its label, and then without itself.
constexpr std::size_t kShortestLabelledBar = 10;
constexpr std::size_t kShortestBar = 5;

std::string Bar(std::size_t width, int percent) {
    const std::size_t filled = width * static_cast<std::size_t>(percent) / 100;
    return "[" + std::string(filled, '#') + std::string(width - filled, '.') + "]";
}

// "Writing the page [####......]  40%", fitted into `columns`.
std::string BarText(std::size_t columns, int percent) {
    char figure[8];
    std::snprintf(figure, sizeof figure, " %3d%%", percent);
    const std::string label = kBarLabel;
    const std::size_t figureLength = std::char_traits<char>::length(figure);
    if (columns >= label.size() + 2 + kShortestLabelledBar + figureLength)
        return label + Bar(columns - label.size() - 2 - figureLength, percent) + figure;
    if (columns >= 2 + kShortestBar + figureLength)
        return Bar(columns - 2 - figureLength, percent) + figure;
    return figure + 1;
}

}  // namespace

std::size_t BatchProgress::UsableColumns() const {
    int columns = TerminalColumns(stream);
    if (columns <= 0) columns = kDefaultColumns;
    // The last column stays empty: a terminal that writes into it may move
    // to the next line.
    return static_cast<std::size_t>(columns - 1);
}

void BatchProgress::Draw(std::string text) {
    const std::size_t columns = UsableColumns();
    if (text.size() > columns) text.resize(columns);
    std::string line = "\r" + text;
    if (drawing == Drawing::Escapes) {
        line += "\033[K";  // clears what is left of a longer earlier text
    } else if (drawnLength > text.size()) {
        line.append(std::min(drawnLength, columns) - text.size(), ' ');
    }
    std::fputs(line.c_str(), stream);
    std::fflush(stream);
    drawnLength = text.size();
    lineDrawn = true;
}

void BatchProgress::Scanned(std::size_t entries) {
    if (drawing == Drawing::None || entries % kScanCountStep != 0) return;
    Draw("Reading folders: " + std::to_string(entries) + " entries");
}

void BatchProgress::Progressed(std::size_t done, std::size_t total) {
    if (done == 0) {
        Clear();  // the scan's count goes; the bar starts with the first entry
        return;
    }
    if (drawing == Drawing::None || total == 0) return;
    const int percent = static_cast<int>(static_cast<double>(done) / total * 100.0);
    if (percent == lastPercent) return;
    lastPercent = percent;
    Draw(BarText(UsableColumns(), percent));
}

void BatchProgress::Clear() {
    if (!lineDrawn) return;
    if (drawing == Drawing::Escapes) {
        std::fputs("\r\033[K", stream);
    } else {
        const std::size_t columns = UsableColumns();
        std::fputs(("\r" + std::string(std::min(drawnLength, columns), ' ') + "\r").c_str(),
                   stream);
    }
    std::fflush(stream);
    drawnLength = 0;
    lineDrawn = false;
}

void BatchProgress::Ended(const Result<RunOutcome>&) { Clear(); }

void BatchProgress::Omitted(const Error& omission) {
    Clear();
    ++told;
    std::fprintf(stream, "zelkat: %s\n", TerminalText(omission.text).c_str());
}
