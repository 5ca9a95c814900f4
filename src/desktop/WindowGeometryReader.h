#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "desktop/WindowListEntry.h"
#include "platform/core/Geometry.h"

namespace quill {

// The result of one window-list read.
struct WindowGeometryReading {
    // Front-most window first; std::nullopt when the list could not be read.
    std::optional<std::vector<WindowListEntry>> entries;
    // System uptime (monotonic seconds) taken immediately before the read.
    double capturedAt = 0;
    double elapsedMilliseconds = 0;
    bool operator==(const WindowGeometryReading&) const = default;
};

// Reads the window list away from the main thread, one read in flight at a time. Requests that arrive
// while a read is out collapse into one follow-up read; answers that belong to an earlier run (before
// the last resume() or suspend()) are dropped. Main thread only.
class WindowGeometryReader {
public:
    struct Sample {
        WindowGeometryReading reading;
        // Counts accepted answers, 1 for the first; never reset, so a consumer that remembers the
        // last generation it applied applies each sample once.
        std::int64_t generation = 0;
        // The pointer in world space when the read was requested, to relate it to the windows read.
        Point pointer;
        bool operator==(const Sample&) const = default;
    };

    // Must run exactly once, on the main thread.
    using Completion = std::function<void(WindowGeometryReading)>;
    // Performs one read and eventually calls the completion.
    using Submit = std::function<void(Completion)>;
    // The pointer location in world space.
    using PointerLocation = std::function<Point()>;

    // The platform decides where reads run and how the pointer is found.
    WindowGeometryReader(Submit submit, PointerLocation pointer);
    ~WindowGeometryReader();
    WindowGeometryReader(const WindowGeometryReader&) = delete;
    WindowGeometryReader& operator=(const WindowGeometryReader&) = delete;

    void request();
    void resume();
    void suspend();

    // The primary screen's top-left in root coordinates: world space is root space shifted by it.
    void setWorldOrigin(Point origin) { worldOrigin_ = origin; }
    Point worldOrigin() const { return worldOrigin_; }

    bool isActive() const { return active_; }
    bool isInFlight() const { return inFlight_; }
    bool hasFollowup() const { return followup_; }
    std::int64_t epoch() const { return epoch_; }
    std::int64_t generation() const { return generation_; }

    // Called on the main thread with every accepted sample.
    std::function<void(const Sample&)> onSample;
    // The most recent accepted sample of the current run.
    std::optional<Sample> latest;

private:
    void answer(WindowGeometryReading reading, std::int64_t epoch, Point pointer);

    Submit submit_;
    PointerLocation pointer_;
    bool active_ = false;
    bool inFlight_ = false;
    bool followup_ = false;
    std::int64_t epoch_ = 0;
    std::int64_t generation_ = 0;
    Point worldOrigin_;
    // Completions hold the reader only through this, so an answer for a destroyed reader is dropped.
    std::shared_ptr<WindowGeometryReader*> self_;
};

// Seconds of monotonic system uptime: the time base of window-list samples.
double systemUptime();

// A per-frame memo: inside a frame, the first read runs its body and every later read of the frame
// returns that result (an empty one included); outside a frame every read runs the body.
template <class T>
struct FrameSnapshot {
    bool active = false;
    bool loaded = false;
    std::optional<T> cached;

    void beginFrame() {
        active = true;
        loaded = false;
        cached.reset();
    }
    void endFrame() {
        active = false;
        loaded = false;
        cached.reset();
    }
    template <class Body>
    std::optional<T> read(Body&& body) {
        if (!active) return std::forward<Body>(body)();
        if (!loaded) {
            cached = std::forward<Body>(body)();
            loaded = true;
        }
        return cached;
    }
};

namespace GeometrySampling {
// With accumulation the Christmas stage rides on the ledge reads; without it, it keeps its own clock.
inline bool stageIsDue(bool christmas, bool accumulation, bool ledgesDue, double time, double nextStage) {
    return christmas && (accumulation ? ledgesDue : time >= nextStage);
}
}  // namespace GeometrySampling

}  // namespace quill
