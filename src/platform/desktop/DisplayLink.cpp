#include "platform/desktop/DisplayLink.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/desktop/MediaClock.h"

namespace quill {

DisplayLink::DisplayLink(std::function<void(double)> onFrame, QObject* parent)
    : QObject(parent), onFrame_(std::move(onFrame)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &DisplayLink::fire);
}

void DisplayLink::setPreferredRate(double framesPerSecond) {
    cadence_.setRate(framesPerSecond, mediaTime());
    if (timer_.isActive()) schedule();
}

void DisplayLink::start() {
    cadence_.start(mediaTime());
    schedule();
}

void DisplayLink::invalidate() { timer_.stop(); }

void DisplayLink::schedule() {
    // The timer counts whole milliseconds: rounded to the nearest, each frame fires within half a
    // millisecond of its deadline, and the deadlines themselves never drift.
    const double wait = (cadence_.next() - mediaTime()) * 1000;
    const auto milliseconds = static_cast<int>(std::lround(std::clamp(wait, 0.0, 1000.0)));
    timer_.start(std::chrono::milliseconds(milliseconds));
}

void DisplayLink::fire() {
    const double due = cadence_.fire(mediaTime());
    schedule();
    if (onFrame_) onFrame_(due);
}

}  // namespace quill
