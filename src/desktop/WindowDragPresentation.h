#pragma once

#include <map>
#include <optional>
#include <vector>

#include "platform/core/Geometry.h"
#include "snow/Ledge.h"

namespace quill {

// Predicts where a window the user drags is between window-list samples. A press on or just above a
// window's top edge anchors on that window; the next samples confirm that the window moves with the
// pointer; from then on every frame gets the offset between where the last sample saw the window
// and where the pointer's movement puts it. After the release the release point stands in for the
// pointer until the next sample catches up. World space throughout.
struct WindowDragPresentation {
    // A press anchors from this far above a window's top edge...
    static constexpr double bandAbove = 6;
    // ...to this far below it.
    static constexpr double bandBelow = 48;
    // A window whose size changes by this much is being resized, not moved.
    static constexpr double sizeTolerance = 0.5;
    // Window and pointer paths further apart than this are not one drag.
    static constexpr double tetherTolerance = 48;
    // Both window and pointer must move further than this to confirm a drag.
    static constexpr double movementThreshold = 1;
    // Offsets beyond this are not trusted until a newer sample arrives.
    static constexpr double largestOffset = 96;

    struct Anchor {
        LedgeID id = 0;
        Rect frame;          // the ledge's frame at the press
        Point pointer;       // the pointer at the press
        Rect measuredFrame;  // the frame in the latest confirming sample (the press frame until then)
        bool confirmed = false;
        bool operator==(const Anchor&) const = default;
    };

    std::optional<Anchor> anchor;
    std::optional<Point> releasedAt;

    bool operator==(const WindowDragPresentation&) const = default;

    void reset();
    // Anchors on the first window ledge (not the Dock, not a screen bottom) whose visible spans
    // hold the point's x and whose top edge lies within the band around the point.
    void begin(Point point, const std::vector<Ledge>& ledges);
    // Confirms, follows or drops the anchor with the ledges of a new sample and the pointer
    // recorded with that sample.
    void observe(const std::vector<Ledge>& ledges, Point pointer);
    void end(Point point);
    // Empty, or the anchored window's number mapped to its predicted offset.
    std::map<LedgeID, Point> offsets(Point pointer) const;
};

}  // namespace quill
