#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "platform/core/FrameCadence.h"

namespace quill {

// Calls its callback once per frame at a preferred rate, on the main thread, with the time the
// frame was due in seconds of the media clock. Frames keep an exact cadence on absolute deadlines;
// they continue while menus are open or windows are dragged, since the timer runs in the main
// event loop.
class DisplayLink : public QObject {
    Q_OBJECT
public:
    explicit DisplayLink(std::function<void(double)> onFrame, QObject* parent = nullptr);

    // Frames per second, clamped to 1...480; a faster rate brings the next frame forward at once.
    void setPreferredRate(double framesPerSecond);
    double preferredRate() const { return cadence_.rate(); }

    void start();
    void invalidate();
    bool isRunning() const { return timer_.isActive(); }

private:
    void fire();
    // Waits for the next deadline.
    void schedule();

    std::function<void(double)> onFrame_;
    QTimer timer_;
    FrameCadence cadence_;
};

}  // namespace quill
