#include "qt/HandOverChannel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "platform/SingleInstance.h"
#include "window/SingleCopy.h"

namespace HandOverChannel {
namespace {

constexpr int kLengthBytes = 4;
// How long a sender is given to send and a listener to answer: a copy that
// takes longer has stopped taking anything.
constexpr int kAnswerMilliseconds = 15000;
// How long a sender waits for a running copy to start listening.
constexpr int kListenerWaitMilliseconds = 5000;

QByteArray Framed(const std::string& message) {
    QByteArray framed;
    const auto size = static_cast<quint32>(message.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        framed.append(static_cast<char>((size >> shift) & 0xff));
    framed.append(message.data(), static_cast<qsizetype>(message.size()));
    return framed;
}

// Is the program at the other end of `socket` this user's? The socket's
// folder is private already; this also holds where it was chosen by hand.
bool SameUser(const QLocalSocket& socket) {
    struct ucred peer = {};
    socklen_t size = sizeof peer;
    if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer,
                   &size) != 0)
        return false;
    return peer.uid == getuid();
}

// Reads one message from a connection and answers it, then closes it.
void Serve(QLocalSocket* socket, const std::function<bool(const std::string&)>& arrived) {
    auto* buffer = new QByteArray;
    QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    // A sender that sends nothing is not waited for.
    QTimer::singleShot(kAnswerMilliseconds, socket, [socket] { socket->abort(); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, arrived] {
        buffer->append(socket->readAll());
        if (buffer->size() < kLengthBytes) return;
        quint32 size = 0;
        for (int index = 0; index < kLengthBytes; ++index)
            size = (size << 8) | static_cast<unsigned char>(buffer->at(index));
        if (size > HandOver::kLongestMessage) {
            socket->abort();
            return;
        }
        if (buffer->size() < kLengthBytes + static_cast<qsizetype>(size)) return;
        const std::string message(buffer->constData() + kLengthBytes, size);
        buffer->clear();
        const bool taken = arrived(message);
        socket->write(taken ? "1" : "0");
        socket->disconnectFromServer();  // once the answer is written
    });
}

}  // namespace

QString SocketPath(const std::string& programFileName) {
    std::string folder;
    if (!SingleInstance::LockFolder(folder).Is(Success::Done)) return {};
    return QFile::decodeName(QByteArray::fromStdString(folder + "/" + programFileName + ".socket"));
}

bool Send(const std::string& programFileName, const std::string& message) {
    const QString path = SocketPath(programFileName);
    if (path.isEmpty()) return false;
    QLocalSocket socket;
    // The running copy listens once its window is made, just after it took the lock.
    const QDeadlineTimer listenerDeadline(kListenerWaitMilliseconds);
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(kAnswerMilliseconds)) break;
        const bool notYet = socket.error() == QLocalSocket::ServerNotFoundError ||
                            socket.error() == QLocalSocket::ConnectionRefusedError;
        if (!notYet || listenerDeadline.hasExpired()) return false;
        socket.abort();
        QThread::msleep(50);
    }
    socket.write(Framed(message));
    if (!socket.waitForBytesWritten(kAnswerMilliseconds)) return false;
    // The answer, or the end of the connection without one.
    while (socket.bytesAvailable() == 0)
        if (!socket.waitForReadyRead(kAnswerMilliseconds)) return false;
    return socket.read(1) == "1";
}

Listener::Listener(std::function<bool(const std::string& message)> taker)
    : arrived(std::move(taker)) {
    server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server, &QLocalServer::newConnection, this, &Listener::Accept);
}

bool Listener::Listen(const std::string& programFileName) {
    const QString path = SocketPath(programFileName);
    if (path.isEmpty()) return false;
    // Left behind by a copy that is gone: this copy holds the lock now.
    QLocalServer::removeServer(path);
    if (server.listen(path)) return true;
    std::fprintf(stderr, "zelkat: later starts cannot hand their folder over: %s\n",
                 server.errorString().toLocal8Bit().constData());
    return false;
}

void Listener::Accept() {
    while (QLocalSocket* socket = server.nextPendingConnection()) {
        if (!SameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        Serve(socket, arrived);
    }
}

}  // namespace HandOverChannel
