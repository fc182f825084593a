#pragma once
// Helpers shared by the window tests: folders on disk, drops, modal windows
// answered from a timer, real modal windows driven from inside their event
// loop, and a gate that holds the worker at a known point.

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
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

namespace testing_support {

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

/// Watches for modal windows and answers each with `answer` (by default it
/// notes a message box's caption and text and closes it).
class ModalAnswerer {
  public:
    using Answer = std::function<void(QWidget*)>;

    explicit ModalAnswerer(Answer answerWith = {}) : answer(std::move(answerWith)) {
        QObject::connect(&timer, &QTimer::timeout, [this] { Poll(); });
        timer.start(10);
    }

    int Count() const { return count; }
    QString LastCaption() const { return caption; }
    QString LastText() const { return text; }

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        ++count;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            caption = box->windowTitle();
            text = box->text();
        }
        if (answer) {
            answer(modal);
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    }

    Answer answer;
    QTimer timer;
    int count = 0;
    QString caption;
    QString text;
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

/// Holds a worker thread at a point of its own until the test lets it go.
class WorkerGate {
  public:
    /// Worker side: note the arrival and wait (at most 60 s, so a failing
    /// test cannot hang) until Open.
    void Arrive() {
        std::unique_lock<std::mutex> lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(60), [this] { return open; });
    }
    bool Reached() {
        std::lock_guard<std::mutex> lock(mutex);
        return reached;
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    ~WorkerGate() { Open(); }

  private:
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    bool open = false;
};

}  // namespace testing_support
