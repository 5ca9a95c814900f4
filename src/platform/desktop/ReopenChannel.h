#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <functional>

namespace quill {

// The hand-over between copies of the application: the running copy listens on a local socket
// that only its user can reach; a later copy connects to it and asks it to open Settings. What
// is sent is ignored: a connection is the request.
class ReopenChannel : public QObject {
    Q_OBJECT
public:
    explicit ReopenChannel(QObject* parent = nullptr);

    // The socket's path: in $XDG_RUNTIME_DIR, else in the private runtime folder Qt makes.
    static QString socketPath();

    // Listens, replacing a leftover socket of a copy that ended without removing it. Call only
    // while holding the single-instance lock. False when it cannot listen.
    bool listen(std::function<void()> onRequest);

    // Asks the running copy to reopen; false when nobody listens.
    static bool sendRequest(int timeoutMs = 1000);

private:
    QLocalServer server_;
    std::function<void()> onRequest_;
};

}  // namespace quill
