#pragma once

#include <QObject>

namespace quill {

// Reports when the machine is about to sleep and has woken (logind's PrepareForSleep on the
// system bus) and when the screen saver starts and stops (session bus). Either bus may be
// missing; then that source stays silent.
class SleepWatcher : public QObject {
    Q_OBJECT
public:
    explicit SleepWatcher(QObject* parent = nullptr);

signals:
    void sleeping();
    void woke();

private slots:
    void prepareForSleep(bool starting);
    void screenSaverActiveChanged(bool active);
};

}  // namespace quill
