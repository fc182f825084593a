#pragma once

#include <QLocalServer>
#include <QObject>
#include <functional>
#include <string>

/// The Qt side of a second start's hand-over (see window/SingleCopy.h): a
/// local socket beside the single-instance lock, in the lock folder, which
/// only its user may use. A message goes as its length (4 bytes, most
/// significant first) and its bytes; the running copy answers with one
/// byte, '1' when it took the message, and closes.
namespace HandOverChannel {

/// The socket's path for `programFileName`, or empty when the lock folder
/// cannot be used.
QString SocketPath(const std::string& programFileName);

/// Gives `message` to the copy listening for `programFileName`; true once
/// it has taken it. A copy that holds the lock but does not listen yet is
/// waited for a few seconds.
bool Send(const std::string& programFileName, const std::string& message);

/// Listens for the messages of later starts.
class Listener : public QObject {
    Q_OBJECT

  public:
    /// Each message that a program of this user sends reaches `arrived`
    /// (on this thread), whose answer goes back to the sender.
    explicit Listener(std::function<bool(const std::string& message)> arrived);
    /// Starts listening for `programFileName` (the lock must be held, as the
    /// socket of a copy that is gone is taken over); false when it cannot.
    bool Listen(const std::string& programFileName);

  private:
    void Accept();

    QLocalServer server;
    std::function<bool(const std::string& message)> arrived;
};

}  // namespace HandOverChannel
