#pragma once

#include <optional>

#include "snow/Ledge.h"

namespace quill {

// A clump of powder that has left a ledge: shed from a dragged window, lifted by a gust, or
// pushed off by a vehicle. Its path follows from the release point and its age alone.
struct PowderSpill {
    static constexpr double duration = 0.94;
    static constexpr double draggedDuration = 1.15;
    static constexpr double splashDuration = 0.22;

    LedgeID source = 0;
    Point origin;
    double sourceEdge = 0;  // y of the source ledge's top edge
    double drift = 0;       // horizontal speed at release
    double width = 0;
    double mass = 0;  // points of snow carried
    bool windborne = false;
    bool dragged = false;
    bool softPowder = false;
    double dragSpeed = 0;
    double age = 0;  // since release, or since impact once there is one
    std::optional<Point> impact;
    std::optional<Point> landingPoint;
    double landingAge = 0;

    bool operator==(const PowderSpill&) const = default;

    double lifetime() const;
    // The point on the flight path at `age`, or the impact point.
    Point position() const;
    // The flight path at any age t (no impact considered).
    Point pathPoint(double t) const;
    // 0 at 145 pt/s or slower, 1 at 1000 pt/s or faster.
    double dragEnergy() const;
};

}  // namespace quill
