/*
 * Prints the steady-clock time of the application's first paint when the environment asks for it.
 * A filter on the application object sees each event before its receiver does, so at the paint it
 * only queues a zero timer, which prints later.
 */
#include "qt/FirstPaintReport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// Watches the application's events for the first paint, and reports once the
// event loop is back, when that paint is done.
class FirstPaintWatch : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Taken off at once, so a second paint before the timer fires cannot print a second
            // line.
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::fprintf(
                    stderr, "first paint %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stderr);
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void ReportFirstPaintWhenAsked() {
    const char* asked = std::getenv("ZELKAT_REPORT_FIRST_PAINT");
    // Set but empty counts as not asked.
    if (!asked || !*asked) return;
    QCoreApplication::instance()->installEventFilter(
        new FirstPaintWatch(QCoreApplication::instance()));
}
