#pragma once
// Helpers shared by the window tests: folders on disk, drops, messages
// answered through the program's own seam, real modal windows driven from
// inside their event loop, and gates that hold the worker at a known point.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>

#include "qt/ShowMessage.h"
#include "run/ContentsRun.h"

namespace testing_support {

inline QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

inline std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

/// Writes `bytes` to `path`, creating its folders.
inline bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(bytes) == bytes.size();
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Sends a drag-enter and a drop of `urls` to `target`; true if the drag was accepted.
inline bool Drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return true;
}

/// Answers every message of the program while it lives, in place of the
/// user: notes each caption and text, and no box is shown.
class MessageCatcher {
  public:
    struct Message {
        QString caption;
        QString text;
    };

    MessageCatcher() {
        SetMessageHandler([this](const QString& caption, const QString& text) {
            shown.append({caption, text});
        });
    }
    ~MessageCatcher() { SetMessageHandler({}); }
    MessageCatcher(const MessageCatcher&) = delete;
    MessageCatcher& operator=(const MessageCatcher&) = delete;

    int Count() const { return shown.size(); }
    const Message& Last() const { return shown.last(); }

  private:
    QList<Message> shown;
};

/// Runs `step` on the next modal window, from inside its event loop; call
/// it just before the call that shows the window. The step is queued, so it
/// runs once that window's loop has begun, and waits for the window (QTRY,
/// no fixed time). The window is closed afterwards should `step` fail or
/// leave it open, so a failing test cannot hang.
inline void OnNextModal(std::function<void(QWidget*)> step) {
    QTimer::singleShot(0, [step = std::move(step)] {
        QPointer<QWidget> modal;
        [&modal] {
            QTRY_VERIFY_WITH_TIMEOUT(
                (modal = QApplication::activeModalWidget()) != nullptr && modal->isVisible(),
                20000);
        }();
        if (modal == nullptr || !modal->isVisible()) return;
        step(modal);
        if (modal == nullptr || !modal->isVisible()) return;
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
            dialog->reject();
        else
            modal->close();
    });
}

/// A one-time event between threads: set once, waited for by the other.
class Latch {
  public:
    void Set() {
        std::lock_guard<std::mutex> lock(mutex);
        set = true;
        changed.notify_all();
    }
    bool IsSet() {
        std::lock_guard<std::mutex> lock(mutex);
        return set;
    }
    /// Blocks until set (at most 60 s, so a failing test cannot hang); true when set.
    bool Wait() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [this] { return set; });
    }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool set = false;
};

/// Holds a worker thread at a point of its own until the test lets it go.
class WorkerGate {
  public:
    /// Worker side: note the arrival and wait (at most 60 s) until Open.
    void Arrive() {
        reached.Set();
        open.Wait();
    }
    bool Reached() { return reached.IsSet(); }
    void Open() { open.Set(); }
    ~WorkerGate() { Open(); }

  private:
    Latch reached;
    Latch open;
};

/// Hears a window's runs on the worker's thread (see MainWindow::WatchRunsWith):
/// the scan's count of entries found and the page's progress.
class RunWatch : public RunObserver {
  public:
    std::function<void(std::size_t found)> onScanned;
    std::function<void(std::size_t done, std::size_t total)> onProgressed;

    void Scanned(std::size_t found) override {
        if (onScanned) onScanned(found);
    }
    void Progressed(std::size_t done, std::size_t total) override {
        if (onProgressed) onProgressed(done, total);
    }
};

}  // namespace testing_support
