/*
 * Keeps the last due time and the next one; start() sets both, fire() moves them on, and setRate()
 * works out the next again from the last.
 */
#include "platform/core/FrameCadence.h"

#include <algorithm>
#include <cmath>

namespace quill {

namespace {

double clampedRate(double framesPerSecond) {
    // NaN would pass through clamp unchanged and make every deadline NaN.
    return std::isfinite(framesPerSecond) ? std::clamp(framesPerSecond, 1.0, 480.0) : 60.0;
}

}  // namespace

FrameCadence::FrameCadence(double framesPerSecond) : rate_(clampedRate(framesPerSecond)) {}

void FrameCadence::start(double now) {
    last_ = now;
    next_ = now + period();
}

double FrameCadence::fire(double now) {
    const double due = next_;
    last_ = due;
    next_ = due + period();
    // At 10 per second, a frame due at 5.0 but fired at 5.25 gets 5.35, not 5.1.
    if (next_ <= now) {
        // Far behind (a stalled loop, a suspended process): on from now.
        last_ = now;
        next_ = now + period();
    }
    return due;
}

void FrameCadence::setRate(double framesPerSecond, double now) {
    rate_ = clampedRate(framesPerSecond);
    next_ = std::max(last_ + period(), now);
}

}  // namespace quill
