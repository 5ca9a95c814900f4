#include "platform/desktop/ReopenChannel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>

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

bool ReopenChannel::isPrivateFolder(const QString& folder) {
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString ReopenChannel::socketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(u'/') && isPrivateFolder(runtime)) {
        return QDir(runtime).filePath(QString::fromLatin1(socketName));
    }
    // Our own folder: made private here, and trusted only if it still is (someone else may have
    // made it first, or loosened it).
    const QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("quillmere-%1").arg(::geteuid()));
    ::mkdir(QFile::encodeName(own).constData(), S_IRWXU);
    struct stat st {};
    if (!isPrivateFolder(own) || ::lstat(QFile::encodeName(own).constData(), &st) != 0 ||
        (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return {};
    }
    return QDir(own).filePath(QString::fromLatin1(socketName));
}

bool ReopenChannel::listen(std::function<void()> onRequest) {
    onRequest_ = std::move(onRequest);
    const QString path = socketPath();
    if (path.isEmpty()) return false;
    // Checked first: listening with access options binds elsewhere and renames over the name,
    // which would silently replace whatever is there.
    const QByteArray name = QFile::encodeName(path);
    if (struct stat st{}; ::lstat(name.constData(), &st) == 0) {
        // A copy that crashed leaves its socket behind; we hold the lock, so it is stale. Anything
        // else at the name is not ours to delete.
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid() || ::unlink(name.constData()) != 0) return false;
    }
    if (!server_.listen(path)) return false;
    ::chmod(QFile::encodeName(server_.fullServerName()).constData(), S_IRUSR | S_IWUSR);
    return true;
}

bool ReopenChannel::sendRequest(int timeoutMs) {
    const QString path = socketPath();
    if (path.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write("reopen\n", 7);
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

}  // namespace quill
