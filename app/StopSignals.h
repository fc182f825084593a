#pragma once

#include <QObject>

class QSocketNotifier;

/// Turns SIGINT, SIGTERM and SIGHUP into a signal of the event loop, so the
/// window can stop its run and leave the folder as it was instead of dying
/// in the middle of writing the page. The previous handlers come back when
/// the object goes away. One object at a time.
class StopSignals : public QObject {
    Q_OBJECT

  public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    /// The first signal received, or 0.
    int Received() const { return received; }

  signals:
    /// Emitted on the main thread for each signal that arrives.
    void Arrived(int signalNumber);

  private:
    void Drain();

    QSocketNotifier* notifier = nullptr;
    int received = 0;
};
