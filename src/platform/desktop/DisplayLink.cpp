#include "platform/desktop/DisplayLink.h"

#include <algorithm>
#include <cmath>

#include "platform/desktop/MediaClock.h"

namespace quill {

DisplayLink::DisplayLink(std::function<void(double)> onFrame, QObject* parent)
    : QObject(parent), onFrame_(std::move(onFrame)) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DisplayLink::fire);
    setPreferredRate(60);
}

void DisplayLink::setPreferredRate(double framesPerSecond) {
    rate_ = std::isfinite(framesPerSecond) ? std::clamp(framesPerSecond, 1.0, 480.0) : 60.0;
    timer_.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / rate_))));
}

void DisplayLink::start() { timer_.start(); }

void DisplayLink::invalidate() { timer_.stop(); }

void DisplayLink::fire() {
    if (onFrame_) onFrame_(mediaTime());
}

}  // namespace quill
