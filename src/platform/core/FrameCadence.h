#pragma once

namespace quill {

// The deadlines of a frame timer that keeps an exact rate: each frame is due one period after the
// previous one was due, not after it actually fired, so timer slack and rounding to whole
// milliseconds never add up. Times are seconds of one monotonic clock.
class FrameCadence {
public:
    // Frames per second, clamped to 1...480; anything not finite counts as 60.
    explicit FrameCadence(double framesPerSecond = 60);

    double rate() const { return rate_; }
    double period() const { return 1 / rate_; }

    // The first frame is due one period after `now`.
    void start(double now);
    // When the next frame is due.
    double next() const { return next_; }
    // A frame fired at `now`: returns the time it was due and moves on by one period. A frame more
    // than a period late starts the cadence afresh from `now` rather than firing the missed ones.
    double fire(double now);
    // A new rate, from the last frame that was due: a faster one can bring the next frame forward,
    // never before `now`.
    void setRate(double framesPerSecond, double now);

private:
    double rate_ = 60;
    double last_ = 0;  // when the last frame was due
    double next_ = 0;
};

}  // namespace quill
