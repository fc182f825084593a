// stop_latency: how long the main window's stop command takes, from the
// request to the idle window, on runs stopped in the middle of their work.
//
//     stop_latency TREE PAGE_FOLDER...
//
// Scenarios: TREE stopped halfway through its scan and halfway through its
// page writing; each PAGE_FOLDER (a folder holding one large page) stopped
// halfway through reading that page. Each scenario first times an unstopped
// run to find its middle, then stops five runs there. Prints one line per
// scenario: label, TAB, median milliseconds, TAB, remarks. Runs on any Qt
// platform (the benchmark uses offscreen); nothing is opened on the desktop.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "qt/DesktopServices.h"
#include "qt/MainWindow.h"
#include "run/RunTexts.h"

namespace {

constexpr int kRepeats = 5;

// What one run showed: when the scan ended (first progress text) and when
// the run was over, in ms from its start.
struct Timeline {
    double scanEnd = -1;
    double halfWritten = -1;  // progress reached 50 %
    double end = -1;
    bool succeeded = false;
};

bool IsProgress(const QString& text) { return text.contains(QLatin1String("%)")); }

double Percent(const QString& text) {
    const int open = text.lastIndexOf(QLatin1Char('('));
    return text.mid(open + 1, text.size() - open - 3).toDouble();
}

// Runs `folder` to its end on the window and notes when each phase ended.
Timeline TimeFullRun(MainWindow& window, const std::string& folder) {
    Timeline timeline;
    QElapsedTimer clock;
    QEventLoop loop;
    auto status = QObject::connect(&window, &MainWindow::StatusTextShown, [&](const QString& text) {
        if (!IsProgress(text)) return;
        if (timeline.scanEnd < 0) timeline.scanEnd = clock.nsecsElapsed() / 1e6;
        if (timeline.halfWritten < 0 && Percent(text) >= 50)
            timeline.halfWritten = clock.nsecsElapsed() / 1e6;
    });
    auto finished = QObject::connect(&window, &MainWindow::RunFinished, [&](bool succeeded) {
        timeline.end = clock.nsecsElapsed() / 1e6;
        timeline.succeeded = succeeded;
        loop.quit();
    });
    clock.start();
    window.StartFromArgument(folder);
    loop.exec();
    QObject::disconnect(status);
    QObject::disconnect(finished);
    return timeline;
}

// Starts a run, stops it with the menu command `delayMs` after its start (or,
// with `atHalf`, once the progress reaches 50 %), and returns the ms from the
// stop request until the command returned with the window idle; -1 when the
// run had ended before the stop came.
double TimeStoppedRun(MainWindow& window, const std::string& folder, double delayMs, bool atHalf,
                      QString& statusAtStop) {
    double latency = -1;
    QEventLoop loop;
    bool over = false;
    bool requested = false;
    auto stop = [&] {
        if (over || requested || !window.IsRunning()) return;
        requested = true;
        statusAtStop = window.findChild<QLabel*>(QStringLiteral("statusLabel"))->text();
        QElapsedTimer clock;
        clock.start();
        window.findChild<QAction*>(QStringLiteral("stopAction"))
            ->trigger();  // returns once the worker has ended
        if (!window.IsRunning()) latency = clock.nsecsElapsed() / 1e6;
    };
    auto status = QObject::connect(&window, &MainWindow::StatusTextShown, [&](const QString& text) {
        // Stopped from the event loop, not inside the worker's call.
        if (atHalf && IsProgress(text) && Percent(text) >= 50) QTimer::singleShot(0, &window, stop);
    });
    auto finished = QObject::connect(&window, &MainWindow::RunFinished, [&](bool) {
        over = true;
        QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    window.StartFromArgument(folder);
    if (!atHalf) QTimer::singleShot(static_cast<int>(delayMs), &window, stop);
    loop.exec();
    QObject::disconnect(status);
    QObject::disconnect(finished);
    return latency;
}

void Scenario(MainWindow& window, const char* label, const std::string& folder, bool duringScan,
              bool atHalf, double delayMs) {
    std::vector<double> latencies;
    QString statusAtStop;
    int late = 0;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        const double latency = TimeStoppedRun(window, folder, delayMs, atHalf, statusAtStop);
        const bool scanning = statusAtStop == QString::fromUtf8(RunText::kReading);
        if (latency < 0 || scanning != duringScan || window.LastRunSucceeded())
            ++late;  // the stop did not land in the phase it is meant for
        else
            latencies.push_back(latency);
    }
    if (latencies.empty()) {
        std::printf("%s\t-1\tno run was stopped in that phase\n", label);
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf("%s\t%.1f\t[worst %.1f, %zu runs%s]\n", label, latencies[latencies.size() / 2],
                latencies.back(), latencies.size(),
                late ? ", some runs ended before the stop" : "");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: stop_latency TREE [PAGE_FOLDER...]\n");
        return 2;
    }
    QApplication application(argc, argv);
    DesktopServices::SetUrlOpener([](const QUrl&) {});
    MainWindow window;
    window.show();

    const std::string tree = argv[1];
    const Timeline full = TimeFullRun(window, tree);
    if (!full.succeeded || full.scanEnd < 0) {
        std::fprintf(stderr, "stop_latency: the unstopped run of %s failed\n", tree.c_str());
        return 1;
    }
    const std::string treeLabel = "window, stop, middle of the scan of " + tree;
    Scenario(window, treeLabel.c_str(), tree, true, false, full.scanEnd / 2);
    const std::string writeLabel = "window, stop, middle of the page writing of " + tree;
    Scenario(window, writeLabel.c_str(), tree, false, true, 0);

    for (int index = 2; index < argc; ++index) {
        const std::string folder = argv[index];
        const Timeline page = TimeFullRun(window, folder);
        if (page.scanEnd < 0) {
            std::fprintf(stderr, "stop_latency: the unstopped run of %s failed\n", folder.c_str());
            return 1;
        }
        const std::string label = "window, stop, middle of the large page in " + folder;
        Scenario(window, label.c_str(), folder, false, false,
                 page.scanEnd + (page.end - page.scanEnd) / 2);
    }
    return 0;
}
