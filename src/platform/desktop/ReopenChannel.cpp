#include "platform/desktop/ReopenChannel.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>

namespace quill {

namespace {
constexpr auto socketName = "quillmere-reopen";
}

ReopenChannel::ReopenChannel(QObject* parent) : QObject(parent) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            // Whatever the peer writes is dropped; the socket closes itself.
            connect(socket, &QLocalSocket::readyRead, socket, [socket] { socket->readAll(); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (onRequest_) onRequest_();
        }
    });
}

QString ReopenChannel::socketPath() {
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists()) {
        // Qt creates this folder private to the user (0700) when it is missing.
        dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    return QDir(dir).filePath(QString::fromLatin1(socketName));
}

bool ReopenChannel::listen(std::function<void()> onRequest) {
    onRequest_ = std::move(onRequest);
    const QString path = socketPath();
    if (!server_.listen(path)) {
        // A copy that crashed leaves its socket behind; we hold the lock, so it is stale.
        QLocalServer::removeServer(path);
        if (!server_.listen(path)) return false;
    }
    ::chmod(QFile::encodeName(server_.fullServerName()).constData(), S_IRUSR | S_IWUSR);
    return true;
}

bool ReopenChannel::sendRequest(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write("reopen\n", 7);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

}  // namespace quill
