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

    // The socket's path: in $XDG_RUNTIME_DIR when that folder is the user's own and nobody else
    // can write to it, else in a folder of ours under the temporary folder, created 0700 and
    // checked the same way. Empty when neither can be trusted: another user who can create or
    // replace entries there could take the name and swallow the hand-over.
    static QString socketPath();

    // Whether `folder` is a real folder (not a link) owned by this user that no one else may
    // write to.
    static bool isPrivateFolder(const QString& folder);

    // Listens, replacing a leftover socket of a copy that ended without removing it (only a
    // socket of this user; any other file at the name is left alone and nothing listens). Call
    // only while holding the single-instance lock. False when it cannot listen.
    bool listen(std::function<void()> onRequest);

    // Asks the running copy to reopen; false when nobody listens.
    static bool sendRequest(int timeoutMs = 1000);

private:
    QLocalServer server_;
    std::function<void()> onRequest_;
};

}  // namespace quill
