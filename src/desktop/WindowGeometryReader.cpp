#include "desktop/WindowGeometryReader.h"

#include "platform/core/MonotonicClock.h"

namespace quill {

double systemUptime() {
    // The same clock as the frame timer's timestamps.
    return MonotonicClock::now();
}

WindowGeometryReader::WindowGeometryReader(Submit submit, PointerLocation pointer)
    : submit_(std::move(submit)), pointer_(std::move(pointer)), self_(std::make_shared<WindowGeometryReader*>(this)) {}

WindowGeometryReader::~WindowGeometryReader() {
    // An answer being handed over right now may still hold the cell: it must see the reader gone.
    *self_ = nullptr;
}

void WindowGeometryReader::request() {
    if (!active_) return;
    if (inFlight_) {
        followup_ = true;
        return;
    }
    inFlight_ = true;
    const std::int64_t epoch = epoch_;
    const Point pointer = pointer_();
    std::weak_ptr<WindowGeometryReader*> weak = self_;
    submit_([weak, epoch, pointer](WindowGeometryReading reading) {
        auto self = weak.lock();
        if (!self || !*self) return;  // the reader is gone; so is whoever wanted the answer
        (*self)->answer(std::move(reading), epoch, pointer);
    });
}

void WindowGeometryReader::answer(WindowGeometryReading reading, std::int64_t epoch, Point pointer) {
    inFlight_ = false;
    if (active_ && epoch == epoch_) {
        ++generation_;
        latest = Sample{std::move(reading), generation_, pointer};
        if (onSample) {
            auto alive = self_;
            // A copy: the callback may resume or suspend, which clears latest.
            onSample(Sample(*latest));
            if (!*alive) return;  // the callback destroyed the reader
        }
    }
    if (followup_) {
        followup_ = false;
        if (active_) request();
    }
}

void WindowGeometryReader::resume() {
    ++epoch_;
    active_ = true;
    latest.reset();
    followup_ = false;
}

void WindowGeometryReader::suspend() {
    ++epoch_;
    active_ = false;
    latest.reset();
    followup_ = false;
}

}  // namespace quill
