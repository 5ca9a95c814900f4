#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

namespace quill {

// Calls its callback once per frame at a preferred rate, on the main thread, with the frame's
// timestamp in seconds of the media clock. Frames continue while menus are open or windows are
// dragged, since the timer runs in the main event loop.
class DisplayLink : public QObject {
    Q_OBJECT
public:
    explicit DisplayLink(std::function<void(double)> onFrame, QObject* parent = nullptr);

    // Frames per second, clamped to 1...480; takes effect at the next frame.
    void setPreferredRate(double framesPerSecond);
    double preferredRate() const { return rate_; }

    void start();
    void invalidate();
    bool isRunning() const { return timer_.isActive(); }

private:
    void fire();

    std::function<void(double)> onFrame_;
    QTimer timer_;
    double rate_ = 60;
};

}  // namespace quill
