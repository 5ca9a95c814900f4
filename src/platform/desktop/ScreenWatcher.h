#pragma once

#include <QObject>
#include <QTimer>

class QScreen;

namespace quill {

// One `changed` signal for a burst of screen changes (added, removed, moved, resized, another
// primary): a monitor being plugged in reports many small changes within a moment.
class ScreenWatcher : public QObject {
    Q_OBJECT
public:
    explicit ScreenWatcher(QObject* parent = nullptr);

    static constexpr int coalesceMs = 250;

signals:
    void changed();

private:
    void watch(QScreen* screen);
    void schedule();

    QTimer timer_;
};

}  // namespace quill
