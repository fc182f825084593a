#pragma once

#include <QObject>

#include "platform/StopSignals.h"

class QSocketNotifier;

/// Tells the event loop when SIGINT, SIGTERM or SIGHUP has arrived, so the
/// window can stop its run and leave the folder as it was instead of dying
/// in the middle of writing the page. One object at a time.
class StopSignalNotifier : public QObject {
    Q_OBJECT

  public:
    explicit StopSignalNotifier(QObject* parent = nullptr);

    /// The first signal received, or 0.
    int Received() const { return stopSignals.Received(); }

  signals:
    /// Emitted on the main thread when a signal has arrived.
    void Arrived();

  private:
    StopSignals stopSignals{true};
    QSocketNotifier* notifier = nullptr;
};
