/*
 * Turns a stop signal into a Qt signal: a socket notifier watches the wake descriptor and emits
 * Arrived when Drain returns true.
 */
#include "qt/StopSignalNotifier.h"

#include <QSocketNotifier>

StopSignalNotifier::StopSignalNotifier(QObject* parent) : QObject(parent) {
    const int descriptor = stopSignals.WakeDescriptor();
    if (descriptor < 0) return;  // runs without: the flag is still set
    notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        if (stopSignals.Drain()) emit Arrived();
    });
}
