/*
 * Subscribes to two D-Bus signals and turns the boolean of each into `sleeping` for true or `woke`
 * for false. Both sources share these signals and no state is kept, so a screen saver followed by
 * a suspend can emit `sleeping` twice in a row.
 */
#include "platform/desktop/SleepWatcher.h"

#include <QDBusConnection>

namespace quill {

SleepWatcher::SleepWatcher(QObject* parent) : QObject(parent) {
    QDBusConnection system = QDBusConnection::systemBus();
    if (system.isConnected()) {
        // The slot is looked up by its text signature at run time, so a change to its name or
        // argument type must be repeated here.
        system.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                       SLOT(prepareForSleep(bool)));
    }
    QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected()) {
        // Any service may send this signal under the common screen-saver interface.
        session.connect(QString(), QString(), QStringLiteral("org.freedesktop.ScreenSaver"),
                        QStringLiteral("ActiveChanged"), this, SLOT(screenSaverActiveChanged(bool)));
    }
}

void SleepWatcher::prepareForSleep(bool starting) {
    if (starting) {
        Q_EMIT sleeping();
    } else {
        Q_EMIT woke();
    }
}

void SleepWatcher::screenSaverActiveChanged(bool active) {
    if (active) {
        Q_EMIT sleeping();
    } else {
        Q_EMIT woke();
    }
}

}  // namespace quill
